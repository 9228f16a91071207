// A small game written by the tests and the benchmarks: definition files, a zone with two acts, a
// tile set and a level made with Save_Tiles and Save_Level.
#pragma once

#include <functional>
#include <string>

// Game register numbers the game's scripts write (register 256 + n).
constexpr int TEST_GAME_ACT_RUNS = 1;   // how often an act's initial function ran
constexpr int TEST_GAME_FRAMES = 2;     // level frames counted by the game's frame counter
// The message the act's initial function shows.
constexpr const char *TEST_GAME_MESSAGE = "Level ready";

// Writes the game into folder/name (the folder becomes the program folder of a headless run) and
// returns the game folder's path; `act_lines` (script lines) run at the end of every act's initial
// function; `make_level`, when given, changes the blank tile set and level before they are saved.
// Leaves every engine state as Reset_Engine_State does.
std::string Write_Test_Game(const std::string &folder, const std::string &name = "game",
                            const std::string &act_lines = "", const std::function<void()> &make_level = {});

// With "objects/types.lst" the game definition has no object-file field: takes it out of the test
// game's definition; false when it holds none.
bool Use_Objects_Folder(const std::string &game);
