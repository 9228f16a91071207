/*
 * Writes a small game's definition files into folder/name, then changes into that folder so the
 * engine can blank its tile set and level, let a caller's callback change them, and save them as
 * the engine would. Afterwards it resets every engine state and returns to the previous working
 * folder. Use_Objects_Folder edits the game.def this writes, so it only works after
 * Write_Test_Game has run and while game.def still holds the field. The script text from Functions
 * becomes the end of game.def.
 */
#include "base/sys.h"
#include "test_game.h"

#include "files/files.h"
#include "game/game.h"
#include "script/script.h"
#include "testsupport.h"

#include <filesystem>
#include <unistd.h>

namespace {

// Game function 0, every act's initial function: loads the tile set and the level, counts its
// runs, shows a message and starts function 1. Function 1 counts level frames.
std::string Functions(const std::string &act_lines)
{
    // act_lines are spliced in just before function 0's "# End", so they run after the function's
    // own lines and before function 1's definition.
    return "Functions: 2\n"
           "#34: 0\n"
           "#33: 1\n"
           "#53: R1: 1: R1\n"
           "#1520: 2\n"
           "#30: 1\n" +
           act_lines +
           "# End\n"
           "@Top\n"
           "#53: R2: 1: R2\n"
           "#79\n"
           "#847: @Top\n"
           "# End\n";
}

std::string Act_Entry()
{
    return "Init: g0\nFonts: NONE\nMusic: NONE\nSounds: NONE\nObject types: NONE\nStatus objects: 0\n"
           "Act functions: 0\nAct function files: 0\nBoundary events: 0\n";
}

} // namespace

bool Use_Objects_Folder(const std::string &game)
{
    std::string def = ReadFileText(game + "/game.def");
    const std::string field = "Object types: NONE\n";
    const size_t at = def.find(field);
    // With no such field the file is left as it was, so a second call returns false.
    if (at == std::string::npos)
        return false;
    TempDir files;
    files.path = game;
    files.Write("game.def", def.erase(at, field.size()));
    // The destructor removes only a non-empty path, so clearing it keeps the game folder.
    files.path.clear();
    return true;
}

std::string Write_Test_Game(const std::string &folder, const std::string &name, const std::string &act_lines,
                            const std::function<void()> &make_level)
{
    const std::string root = folder + "/" + name;
    std::filesystem::create_directories(root);
    TempDir files;
    files.path = root;
    files.Write("ver", "Title: Frame test\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n");
    files.Write("keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Jump\nKey: 30\n");
    // The "Registers: 4", "Variables: 0", "Characters: 0" and "Object types: NONE" lines are found
    // and replaced by exact text elsewhere, so changing their wording makes those edits fail.
    files.Write("game.def", std::string("Zone: 0\nAct: 0\nP1: 0\nP2: 0\nRegisters: 4\nFonts: NONE\n"
                                        "Texts: 3\nText: tiles.til\nText: level.lev\nText: ") +
                                TEST_GAME_MESSAGE +
                                "\nMusic: NONE\nEffects: NONE\nConstants: 0\nVariables: 0\n"
                                "Character functions: NONE\nCharacters: 0\nObject types: NONE\n"
                                "Status objects: 0\n" + Functions(act_lines));
    files.Write("zone00/zone.def", "Fonts: NONE\nTexts: 0\nMusic: NONE\nSounds: NONE\nObject types: NONE\n"
                                   "Status objects: 0\nFunctions: 0\nActs: 2\n" +
                                       Act_Entry() + Act_Entry() + "Debug objects: 0\n");
    files.path.clear(); // the folder stays

    // The tile set and the level as the engine writes them, from inside the game folder.
    char here[4096];
    // When getcwd fails the reset below still runs, but the process stays in the game folder.
    const bool back = getcwd(here, sizeof here) != nullptr;
    // If the change into root fails, no tile set or level is written, yet the definition files
    // remain.
    if (SysChangeFolder(root.c_str())) {
        SetGameFolder(root.c_str());
        InitRam();
        Blankify_Tiles();
        Blankify_Level();
        if (make_level)
            make_level();
        Save_Tiles("tiles.til");
        Save_Level("level.lev");
    }
    Reset_Engine_State();
    // When the way back fails, the game folder setting is cleared rather than left pointing at
    // root.
    if (back && !SysChangeFolder(here))
        SetGameFolder("");
    return root;
}
