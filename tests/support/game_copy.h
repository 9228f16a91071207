// A built game (the run folder's) copied into a program folder of its own, for tests that run it
// headless: the engine and the headless runner may write into the game folder.
#pragma once

#include "testsupport.h"

#include <filesystem>
#include <stdexcept>
#include <string>

struct GameCopy {
    TempDir dir;
    std::string game;
    std::filesystem::path data; // the engine's data folder of the build
    // `built` is the game folder in the run folder; the engine's data folder comes along when it
    // was built beside it.
    explicit GameCopy(const std::filesystem::path &built)
        : game(dir.path + "/" + built.filename().string()), data(built.parent_path() / "data")
    {
        std::filesystem::copy(built, game, std::filesystem::copy_options::recursive);
        if (std::filesystem::exists(data))
            std::filesystem::copy(data, dir.path + "/data", std::filesystem::copy_options::recursive);
    }
};

// A stand-in or a fault ends the process through the fatal hook: installed by a test that runs a
// whole game, it ends the test instead.
[[noreturn]] inline void Throw_Fatal(int status)
{
    throw std::runtime_error("fatal exit with status " + std::to_string(status) + " (a stand-in or a fault)");
}
