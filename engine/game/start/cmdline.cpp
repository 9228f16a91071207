// The command line: options are recorded here and carried out by the start-up and the game load.
#include "base/base.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game/start/start.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int CMDLN_Position;

void CMDLN_Error(const char *text)
{
    printf("\n%s\n", text);
    fflush(stdout);
    FatalExit(1);
}

namespace {

const char *const Uninterpretable = "Command-line has uninterpretable errors";

// A "-game" name names one folder or entry beside the program: never a path out of its folder.
bool One_Path_Component(const char *name)
{
    const size_t length = strlen(name);
    if (length == 0 || length >= sizeof CMDLN_GameName)
        return false;
    if (strpbrk(name, "/\\:"))
        return false;
    return strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

// A number word as the definition files read numbers; the word itself is left alone.
int32_t Number_Word(const char *word)
{
    char text[64];
    snprintf(text, sizeof text, "%s", word);
    return GetStringValue(text);
}

bool Exists_As(const std::string &path, std::filesystem::file_type type)
{
    std::error_code error;
    return std::filesystem::status(path, error).type() == type;
}

// Whether the folder beside the program holds the "ver" a game's load reads: a regular file opened
// beneath the folder, as every file of a game is (a link out of it, or a special file, is none).
bool Holds_Ver(const char *name)
{
    char here[PATH_MAX];
    if (!SysGetWorkingFolder(here, sizeof here))
        return false;
    const std::string folder = std::string(here) + "/" + name;
    uint64_t size = 0;
    const int fd = SysOpenFileBeneath(folder.c_str(), "ver", &size);
    SysClose(fd);
    return fd >= 0;
}

// "-game NAME": a folder holding "ver" is taken with the name word examined next, like any word
// that is no option; otherwise the installed-game entry "gdf/NAME.gdf" must exist.
void Game_Option(int argc, char **argv)
{
    if (CMDLN_Position + 1 >= argc)
        CMDLN_Error(Uninterpretable);
    const char *name = argv[CMDLN_Position + 1];
    if (!One_Path_Component(name))
        CMDLN_Error(Uninterpretable);
    snprintf(CMDLN_GameName, sizeof CMDLN_GameName, "%s", name);
    if (Holds_Ver(name)) {
        CMDLN_Position += 1;
        return;
    }
    CMDLN_Position += 2;
    if (!Exists_As("gdf/" + std::string(name) + ".gdf", std::filesystem::file_type::regular)) {
        char folder[256];
        SysGetWorkingFolder(folder, sizeof folder);
        char text[512];
        snprintf(text, sizeof text, "Cannot open Game \"%s/%s\"", folder, name);
        CMDLN_Error(text);
    }
}

// "-warp ZONE ACT P1 P2 MODE": a zone word that begins with a letter names the zone.
void Warp_Option(int argc, char **argv)
{
    if (CMDLN_Position + 5 >= argc)
        CMDLN_Error(Uninterpretable);
    char **word = argv + CMDLN_Position + 1;
    free(CMDLN_Warp_ZoneName);
    CMDLN_Warp_ZoneName = nullptr;
    if (isalpha((unsigned char)word[0][0])) {
        CMDLN_Warp = 2;
        CMDLN_Warp_ZoneName = CopyText(word[0]);
    } else {
        CMDLN_Warp = 1;
        CMDLN_Warp_Zone = uint8_t(Number_Word(word[0]));
    }
    CMDLN_Warp_Act = uint8_t(Number_Word(word[1]));
    CMDLN_Warp_P1 = uint8_t(Number_Word(word[2]));
    CMDLN_Warp_P2 = uint8_t(Number_Word(word[3]));
    CMDLN_Warp_PlayMode = uint8_t(Number_Word(word[4]));
    CMDLN_Position += 6;
}

// "-regs N" and N pairs "REGISTER VALUE"; "U" before a register number names a game register.
void Regs_Option(int argc, char **argv)
{
    if (CMDLN_Position + 1 >= argc)
        CMDLN_Error(Uninterpretable);
    const int32_t count = Number_Word(argv[CMDLN_Position + 1]);
    if (count < 0 || count > 0xFFFF - CMDLN_NumRegs || count > (argc - CMDLN_Position - 2) / 2)
        CMDLN_Error(Uninterpretable);
    CMDLN_Position += 2;
    for (int32_t i = 0; i < count; i++, CMDLN_Position += 2) {
        const char *reg = argv[CMDLN_Position];
        const uint8_t game = reg[0] == 'U';
        Add_Register_Preset(game, Number_Word(reg + game), Number_Word(argv[CMDLN_Position + 1]));
    }
}

} // namespace

void Parse_Command_Line(int argc, char **argv)
{
    while (CMDLN_Position < argc) {
        const char *word = argv[CMDLN_Position];
        if (strcmp(word, "-nomusic") == 0) {
            PauseMusic = 1;
            CMDLN_Position++;
        } else if (strcmp(word, "-game") == 0) {
            Game_Option(argc, argv);
        } else if (strcmp(word, "-warp") == 0) {
            Warp_Option(argc, argv);
        } else if (strcmp(word, "-regs") == 0) {
            Regs_Option(argc, argv);
        } else {
            CMDLN_Position++;   // "-pack", the program's path and every other word
        }
    }
}
