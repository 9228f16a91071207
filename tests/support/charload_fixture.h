// The character loaders' tests: a game folder with the built-in player constants and variables,
// the player slots sized for them, and key maps of 12 entries (36 flags per map, three maps) that
// the key rules of mode files are checked against.
#pragma once

#include "brask/brask.h"
#include "files/files.h"
#include "game_fixture.h"
#include "script/script.h"

class CharacterLoadTest : public GameFileTest {
protected:
    void SetUp() override
    {
        GameFileTest::SetUp();
        NumPlayerConstants = NUM_BUILTIN_PLAYER_CONSTANTS;
        NumPlayerVars = NUM_BUILTIN_PLAYER_VARS;
        Allocate_Players();
        Registers[REG_KEY_MAP_ENTRIES] = 12;
        Num_KeyFlags_In_Map = 36;
        Total_Keys = 512 + 3 * 36;
    }
};
