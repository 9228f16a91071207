// An objects folder with one object type, "Box" (type 1; type 0 is no live object's): a sprite of
// BOX_WIDTH x BOX_HEIGHT pixels of BOX_INK, a mover script stepping value 1 (its x) each frame and
// a drawer script drawing it, for the tests that spawn and run such an object.
#pragma once

#include "deffile_fixture.h"
#include "demoart.h"
#include "testsupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

constexpr uint8_t BOX_INK = 7;
constexpr int32_t BOX_WIDTH = 4, BOX_HEIGHT = 3;

// The box sprite: one frame of BOX_WIDTH x BOX_HEIGHT pixels of BOX_INK.
inline std::string Box_Sprite()
{
    SpriteArt art;
    art.width = BOX_WIDTH;
    art.height = BOX_HEIGHT;
    art.pixels.assign(size_t(BOX_WIDTH * BOX_HEIGHT), BOX_INK);
    std::string bytes;
    if (!Pack_Sprite_File({art}, bytes).empty())
        abort();
    return bytes;
}

// Writes the objects folder beneath `game` (the folder `game.path` names), the mover stepping the
// box `step` pixels a frame. Each script is a loop of one step a frame (#79 ends the frame, #847
// jumps back).
inline void Write_Box_Objects(TempDir &game, int step)
{
    game.Write("objects/box.spr", Box_Sprite());
    game.Write("objects/sprites.lst", DefPairs({{"BoxArt", "box.spr"}}));
    game.Write("objects/walk.txt",
               ".Alias PosX O 1\n@Top\n#139: 6\n~Eval PosX += " + std::to_string(step) + "\n#79\n#847: @Top\n");
    game.Write("objects/paint.txt", "@Top\n#1408: 0: 0: 0: 0: 0\n#79\n#847: @Top\n");
    game.Write("objects/funcmove.lst", DefPairs({{"Walk", "walk.txt"}}));
    game.Write("objects/funcdraw.lst", DefPairs({{"Paint", "paint.txt"}}));
    // Priority, no spawn strings, always active, no flags; mover and drawer scripts; one set.
    game.Write("objects/box.def", DefValues({"5", "0", "1", "none", "0", "Walk", "0", "Paint", "0", "65535", "0",
                                             "65535", "0", "65535", "0", "65535", "1", "BoxArt", "0", "0", "0", "0"}));
    game.Write("objects/types.lst", DefPairs({{"Unused", "box.def"}, {"Box", "box.def"}}));
}
