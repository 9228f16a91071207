#include "base/sys.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool SysGetWorkingFolder(char *buffer, size_t size)
{
    if (getcwd(buffer, size))
        return true;
    if (size)
        buffer[0] = 0;
    return false;
}

bool SysChangeFolder(const char *path)
{
    return chdir(path) == 0;
}

bool SysIsPlainFile(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SysRegularFileSize(FILE *file, uint64_t *size)
{
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return false;
    *size = (uint64_t)st.st_size;
    return true;
}

FILE *SysOpenFile(const char *path, const char *mode)
{
    return fopen(path, mode);
}

void SysExit(int status)
{
    exit(status);
}
