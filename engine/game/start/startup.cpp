// The engine's start-up: every engine-wide table, the folders, the first draw mode and palette,
// and the choice of the first screen.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "net/net.h"
#include "objects/objects.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

const char *const Product_Title = "Marblekite Game Engine";
const char *const Data_Missing_Text = "Data files not found.\nPlease make sure the game is installed "
                                      "fully and properly, and run it from its own folder.\n";

bool Data_Folder_Present()
{
    // Tested where it stands: entering it and going back up would land elsewhere through a link.
    struct stat info;
    return stat("data", &info) == 0 && S_ISDIR(info.st_mode);
}

uint8_t Load_Program_Icon(bool (*set_icon)(const uint8_t *bytes, size_t size))
{
    const auto icon_from = [set_icon](const char *root) {
        std::string bytes;
        return SysLoadFileBeneath(root, "icon/icon.ico", bytes, MAX_ICON_BYTES) == SysLoad::Loaded &&
               set_icon(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    };
    char here[4096];
    if (SysGetWorkingFolder(here, sizeof here) && icon_from(here))
        return 1;
    // The engine's own icon by the path the engine recorded, not by a guess of where "data" lies.
    icon_from(DataFolder);
    return 0;
}

namespace {

constexpr uint8_t KEY_F8 = 66;

// The working folder as an absolute path with "/" separators and no trailing "/".
void Record_Working_Folder(char (&folder)[256])
{
    if (!SysGetWorkingFolder(folder, sizeof folder))
        folder[0] = 0;
    for (char *c = folder; *c; c++)
        if (*c == '\\')
            *c = '/';
    size_t n = strlen(folder);
    while (n > 1 && folder[n - 1] == '/')
        folder[--n] = 0;
}

// Program folder, its "data" folder, and the game folder named by GameName ("data" at start).
void Record_Folders()
{
    snprintf(GameName, sizeof GameName, "data");
    MainDrive = 0;
    Record_Working_Folder(MainFolder);
    if (SysChangeFolder("data"))
        Record_Working_Folder(DataFolder);
    else
        snprintf(DataFolder, sizeof DataFolder, "%.250s/data", MainFolder);
    SysChangeFolder(MainFolder);
    if (SysChangeFolder(GameName))
        SetGameFolder(".");
    else
        SetGameFolder(DataFolder);
    SysChangeFolder(MainFolder);
}

bool Main_Folder_Has(const char *relative, std::filesystem::file_type type)
{
    std::error_code error;
    return std::filesystem::status(std::string(MainFolder) + "/" + relative, error).type() == type;
}

// The game asked for, in the order of precedence; false when there is none.
bool Open_First_Game()
{
    if (CMDLN_GameName[0]) {
        char name[sizeof CMDLN_GameName];
        memcpy(name, CMDLN_GameName, sizeof name);
        Read_Ver_File(name);
        CMDLN_GameName[0] = 0;
        return true;
    }
    if (Main_Folder_Has("gdf/default.gdf", std::filesystem::file_type::regular)) {
        Read_Game_Info("default.gdf");
        return true;
    }
    if (Main_Folder_Has("game", std::filesystem::file_type::directory)) {
        Read_Ver_File("game");
        return true;
    }
    return false;
}

} // namespace

int Go_GameFolder()
{
    return packchdir("/");
}

void Enter_Game_Selection()
{
    SysChangeFolder(DataFolder);
    Read_Font_File("fonts.def", 0);
    SysChangeFolder(MainFolder);
    Game_Mode = 128;
    Registers[REG_LEVEL_STATE] = 1;
}

void Initialize_Everything()
{
    // Every hook the lower layers call upward comes from Install_Engine: without it a script, a
    // loader or a behaviour would reach a stand-in, so the program stops here and says why.
    if (!Engine_Installed) {
        fputs("The engine is not installed: the program must call Install_Engine before start-up\n", stderr);
        FatalExit(1);
    }
    InitRam();
    rns = uint32_t(FrontEnd.Clock());
    InitBlend();
    Init_Bytemult();

    free(key_table);
    Total_Keys = KEY_PLANE_BYTES;
    key_table = (uint8_t *)CheckedZalloc(Total_Keys, 1, "the key table");

    Record_Folders();
    Read_Net_Settings();

    // The audio side at rest (no output runs yet), and the default sound from the data folder.
    ClearSound();
    SndChannels[0].frames_left = 0;
    Load_SFX();

    Set_Draw_Mode(0);
    target_fps = 60;
    PCX_Delete(&temppic);
    PCX_Init(&temppic);
    Blankify_Tiles();
    Blankify_Level();
    Init_Players();

    Registers[REG_PALETTE_BANK] = 0;
    SetPalettePtr(0);
    Initialize_Art();

    for (FuncStruct *scheduler : {&GameFuncStruct, &Screen_Effect_FuncStruct}) {
        CurrFuncStruct = scheduler;
        Func_DestroyFuncStruct();
        Func_InitFuncStruct();
        scheduler->HandlerTable = Default_Game_Handlers;
    }
    Init_GObject_Funcs();
    Init_Object_Pointers();
    FrontEnd.ReadKeys();

    if (key_table[128 + KEY_F8] || !Open_First_Game()) {
        Enter_Game_Selection();
        return;
    }
    // The openers' answer only fills the message list: the game is read whatever it was.
    Read_Game_File();
    FrontEnd.SetTitle(GameFullName);
    if (Game_Mode != 128)
        Initialize_Art();
}
