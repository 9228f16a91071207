/*
 * Backs the game fixtures: a register file lent to the engine, lookups among posted messages,
 * writers that run a save function into a file and return its bytes, and a check of the engine's
 * starting bad tile.
 */
#include "game_fixture.h"

#include "base/base.h"
#include "game/game.h"
#include "base/messagecount.h"
#include "script/script.h"
#include "sound/sound.h"

#include <algorithm>

GameRegisters::GameRegisters()
{
    Registers = registers.data();
}

GameRegisters::~GameRegisters()
{
    // Clears the engine's pointer only while it still points here, leaving alone one that the test
    // set in between.
    if (Registers == registers.data())
        Registers = nullptr;
}

std::string LastMessage()
{
    return MessageStrings[MESSAGE_LINES - 1];
}

bool Has_Message(const std::string &text)
{
    const std::vector<std::string> lines = Posted_Messages();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

std::string GameFileTest::SavedBy(const std::function<void(uint8_t no_magic, FILE *file)> &save, const std::string &name) const
{
    std::string path = fx.root.Sub(name);
    FILE *f = fopen(path.c_str(), "wb");
    // save gets 0, so it writes its magic; the file is closed before reading it back, so every
    // byte is flushed.
    save(0, f);
    fclose(f);
    return ReadFileText(path);
}

std::string GameFileTest::EmbeddedBy(const std::function<void(uint8_t no_magic, FILE *file)> &save) const
{
    FILE *f = fopen((fx.game + "/state.bin").c_str(), "wb");
    fputs("xyz", f);
    save(1, f);
    fclose(f);
    return ReadFileText(fx.game + "/state.bin");
}

::testing::AssertionResult Is_Bad_Tile_Start(const LevelTile &tile)
{
    if (!tile.current)
        return ::testing::AssertionFailure() << "no frame to show";
    for (int i = 0; i < 64; i++) {
        const int row = i / 8, column = i % 8;
        // Pixel i is row i / 8, column i % 8; for example, (0,0) wants 255, (2,0) wants 0 and
        // (2,2) wants 255.
        const uint8_t want = (row / 2 + column / 2) % 2 == 0 ? 255 : 0;
        if (tile.current[i] != want)
            return ::testing::AssertionFailure()
                   << "pixel " << column << ", " << row << " is " << int(tile.current[i]);
    }
    if (tile.pixels || tile.frame_count || tile.opaque != 1)
        return ::testing::AssertionFailure()
               << "frames " << int(tile.frame_count) << ", opaque " << int(tile.opaque);
    return ::testing::AssertionSuccess();
}
