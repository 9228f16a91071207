#include "base/base.h"
#include "base/sys.h"

#include <cstdio>
#include <cstring>

char MainFolder[256];
char DataFolder[256];
char GameFolder[256];

uint8_t CMDLN_vmode = 2;
char GameName[512];
char GameFullName[64];
uint8_t MainDrive;
char CMDLN_GameName[50];
std::atomic<uint8_t> PauseMusic{0};
std::atomic<uint8_t> PauseSFX{0};

void SetGameFolder(const char *path)
{
    // Even under the same name the folder may be another one now: its descriptor is taken anew.
    SysForgetRoot();
    if (!SysRealPath(path, GameFolder, sizeof GameFolder))
        snprintf(GameFolder, sizeof GameFolder, "%s", path);
    for (char *c = GameFolder; *c; c++)
        if (*c == '\\')
            *c = '/';
    size_t n = strlen(GameFolder);
    while (n > 1 && GameFolder[n - 1] == '/')
        GameFolder[--n] = 0;
}
