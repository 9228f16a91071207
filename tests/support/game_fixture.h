// Engine state for the game tests: a register file, and a game folder to load data files from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "packfixture.h"
#include "testsupport.h"

// Gives the engine a register file of 512 zeroed registers owned by this object, and takes it
// back when it goes away.
struct GameRegisters {
    std::vector<int32_t> registers = std::vector<int32_t>(512, 0);
    GameRegisters();
    ~GameRegisters();
    GameRegisters(const GameRegisters &) = delete;
    GameRegisters &operator=(const GameRegisters &) = delete;
};

// The newest on-screen message.
std::string LastMessage();
// Whether one of the on-screen messages posted since the engine was reset (Posted_Messages) is
// `text`.
bool Has_Message(const std::string &text);

struct LevelTile;

// Whether the tile is the bad tile as the engine starts with it: the 8 x 8 checker of 2 x 2
// squares, index 255 at the top left and 0 beside it, drawn whole, with no frames of its own.
::testing::AssertionResult Is_Bad_Tile_Start(const LevelTile &tile);

// A game folder made the working folder, with a register file, for the data-file loaders.
class GameFileTest : public ::testing::Test, protected GameRegisters {
protected:
    GameFolderFixture fx;
    void SetUp() override { fx.Enter(); }
    // Writes a file with save (magic included) beside the game folder and returns its bytes.
    std::string SavedBy(const std::function<void(uint8_t no_magic, FILE *file)> &save, const std::string &name) const;
    // Writes "state.bin" in the game folder: "xyz", then the file by save without its magic, as save
    // states embed it after other data. Returns the bytes of "state.bin".
    std::string EmbeddedBy(const std::function<void(uint8_t no_magic, FILE *file)> &save) const;
};
