// A game with what a state file holds, for the state file tests and the benchmark (which link the
// sprite writer of tools/demoart): the test game
// with two planes of coloured tiles drawn by their plane objects, boxes of the game's own type
// stepping by their mover scripts, both players on a character of one definition file with their
// mover and drawer objects, game registers and player variables with names, and (unless asked
// not to) a "ptrs.def" naming a register and a player variable of each kind.
#pragma once

#include "box_objects.h"
#include "deffile_fixture.h"
#include "demoart.h"
#include "test_game.h"
#include "testsupport.h"

#include <cstdlib>
#include <string>
#include <vector>

// Game registers by name ("vars.lst"): R1 and R2 are the test game's own counters.
enum StateGameRegister : int {
    SG_SPARE = 256,
    SG_RUNS,
    SG_FRAMES,
    SG_BOSS,  // listed: an object handle
    SG_HERO,  // listed: a player handle
    SG_OTHER, // not listed
    SG_PLAIN, // not listed
    SG_NONE,  // listed with the objects in the second game below
    SG_REGISTERS_END,
};
// Game player variables by name ("chars/vars.lst"), as indices into a slot's variables.
constexpr int SG_TARGET = 39; // listed: an object handle
constexpr int SG_BUDDY = 40;  // listed: a player handle
// The box type's colour, and the colours of the planes' tiles (tile t has colour t).
constexpr uint8_t SG_BOX_INK = BOX_INK;
constexpr int SG_TILE_COLOURS = 6;
// The level runs from this frame on (the 16-frame sound wait, then the act's initial function).
constexpr int SG_LEVEL_FRAME = 17;

namespace state_game {

inline std::string Hero_Sprite()
{
    SpriteArt art;
    art.width = 2;
    art.height = 2;
    art.pixels.assign(4, 5);
    std::string bytes;
    if (!Pack_Sprite_File({art}, bytes).empty())
        abort();
    return bytes;
}

// Plane 0 (flat) shows tile c % 6 + 1 in column c of its top 20 rows; plane 1 (behind it) tile 6 in
// every third column of rows 2 to 14. The rows below stay empty, where the message bands go.
inline void Make_Level()
{
    for (int t = 1; t <= SG_TILE_COLOURS; t++) {
        LevelTiles[t].frame_count = 1;
        for (int i = 0; i < 64; i++)
            LevelTiles[t].pixels[i] = uint8_t(t);
    }
    TilePlane &front = Tile_Plane[0];
    Switch_Plane_Type(&front, 0);
    for (uint32_t r = 0; r < 20 && r < front.height; r++)
        for (uint32_t c = 0; c < front.width; c++)
            front.map[c + front.row_offsets[r]] = uint16_t(c % 3 == 0 ? 0 : c % SG_TILE_COLOURS + 1);
    TilePlane &back = Tile_Plane[1];
    for (uint32_t r = 2; r < 15 && r < back.height; r++)
        for (uint32_t c = 0; c < back.width; c += 3)
            back.map[c + back.row_offsets[r]] = SG_TILE_COLOURS;
}

inline void Replace(std::string &text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        abort();
    text.replace(at, from.size(), to);
}

} // namespace state_game

// Writes the game into folder/name and returns its folder. `boxes` boxes start in a grid, each
// stepping right by one pixel a frame.
inline std::string Write_State_Game(const std::string &folder, int boxes = 40, bool ptrs = true,
                                    const std::string &name = "game")
{
    using namespace state_game;
    std::string act = "#36: 9993: 0: 0: 100: 0: 0: 0\n"
                      "#36: 9999: 0: 0: 10: 0: 0: 2: 1: 1\n"
                      "#36: 9999: 0: 0: 20: 0: 0: 2: 0: 1\n"
                      "#36: 9996: 0: 0: 30: 0: 0: 1: 0\n#36: 9996: 0: 0: 30: 0: 0: 1: 1\n"
                      "#36: 9997: 0: 0: 5: 0: 0: 1: 0\n#36: 9997: 0: 0: 5: 0: 0: 1: 1\n";
    for (int b = 0; b < boxes; b++)
        act += "#36: Box: " + std::to_string(8 + 12 * (b % 24)) + ": " + std::to_string(4 + 6 * (b / 24 % 30)) +
               ": " + std::to_string(1 + b % 4) + ": 0: 0: 0\n";
    const std::string game = Write_Test_Game(folder, name, act, Make_Level);
    std::string def = ReadFileText(game + "/game.def");
    // The names give the counts of registers and player variables: their fields go.
    Replace(def, "Registers: 4\n", "");
    Replace(def, "Variables: 0\n", "");
    Replace(def, "Characters: 0\n", "Characters: 1\nC: hero.def\n");
    TempDir files;
    files.path = game;
    files.Write("game.def", def);
    files.Write("vars.lst", DefValues({"spare", "runs", "frames", "boss", "hero", "other", "plain", "none"}));
    files.Write("chars/vars.lst", DefValues({"target", "buddy"}));
    files.Write("alias.def", "Files: 1\nFile: names.def\n");
    files.Write("names.def", "Name: far\nValue: 5000\n");
    if (ptrs)
        files.Write("ptrs.def", "Registers with objects: 2\nName: boss\nName: far\n"
                                "Registers with players: 1\nName: hero\n"
                                "Variables with objects: 1\nName: target\n"
                                "Variables with players: 1\nName: buddy\n");
    // The character: one frame, nine constants (the first its init function), no sounds or modes,
    // one animation (its own function 1, standing still).
    files.Write("hero.spr", Hero_Sprite());
    files.Write("hero.def", DefValues({"hero.spr", "f0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "f1"}) +
                                "Functions: 2\n@Wait\n#79\n#847: @Wait\n# End\n@Still\n#79\n#847: @Still\n# End\n");
    // The box, stepping a pixel a frame.
    Write_Box_Objects(files, 1);
    files.path.clear();
    if (!Use_Objects_Folder(game))
        abort();
    return game;
}
