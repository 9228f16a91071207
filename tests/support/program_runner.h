// One of the project's programs as a process on a test's own X server: started in a folder with
// SDL's dummy audio, its standard error kept in a file; and the small game the process tests run,
// beside a copy of the build's data folder.
#pragma once

#include "testsupport.h"
#include "xvfb_server.h"

// The test framework before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The bound of every wait for a program (its start, a frame, its end): under the sanitizers on a
// loaded machine a start can take many seconds. A wait ends as soon as what it waits for shows.
constexpr std::chrono::milliseconds PROGRAM_LIMIT = std::chrono::seconds(60);

class ProgramProcess {
public:
    // Runs `program` (also its argv[0]) with `args` in `folder` on `display`; `env` is set after
    // the defaults.
    ProgramProcess(const std::string &program, const std::string &folder, const std::string &display,
                   std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    // The exit status once the program has ended within the time, else -1.
    int Wait(std::chrono::milliseconds limit = PROGRAM_LIMIT);
    // An end seen here is kept for Wait.
    bool Running();
    std::string Errors() const { return ReadFileText(errors_); }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::string errors_;
};

// Waits until the test holds or the time is up.
bool Eventually(const std::function<bool()> &test,
                std::chrono::milliseconds limit = PROGRAM_LIMIT);

// The title of the game Write_Still_Game writes, as its "ver" file gives it.
constexpr const char *STILL_GAME_TITLE = "Window test";
// "game/" of the folder: one zone and act whose act function starts function 1, the frame
// function given.
void Write_Still_Game(const TempDir &run, const std::string &frame_function);
// A frame function that draws the same picture every level frame: two rectangles and a line in
// colours of the global palette.
extern const char *const Still_Picture;
// The build's data folder copied into the folder as "data".
void Copy_Data_Folder(const std::string &data, const TempDir &run);

// A process test: a virtual X server of the test's own, a run folder and a connection to the
// server (whose errors are ignored: the program's windows come and go while they are looked for).
class ProgramOnXvfb : public testing::Test {
public:
    XvfbServer server{24};
    TempDir run;
    Display *display = nullptr;

    void SetUp() override;
    void TearDown() override;
    // The frame the level of the game in "game/" draws, worked out headless: the render buffer
    // and palette then hold it (Compare_With_Reference).
    void Headless_Level_Frame();
};
