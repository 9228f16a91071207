// A game folder for the tests of the game, zone and act loaders: a fresh engine (registers with
// their start values, the player slots) and the game's files written as name/text pairs.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "packfixture.h"

using Files = std::map<std::string, std::string>;

class GameFolderTest : public ::testing::Test {
protected:
    GameFolderFixture fx;
    // The fixture's folder made the game's, with fresh registers and players.
    void SetUp() override;

    // Makes the folder the game's, with fresh registers.
    static void Begin(const GameFolderFixture &folder);
    static void Write(const GameFolderFixture &folder, const Files &files)
    {
        for (const auto &[name, text] : files)
            folder.Write(name, text);
    }
};

// A font file of type 4 (eleven glyphs), each glyph one pixel of a 22 x 1 image.
std::string DigitsFont(const std::string &image);
