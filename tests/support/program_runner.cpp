/*
 * Starts a program as a child process, kept in a ProgramProcess until its destructor kills and
 * reaps it, and writes a small game folder for it to run. Wait and Running poll the child and keep
 * its status once it has ended. Eventually polls a test until it holds or the time runs out.
 * ProgramOnXvfb connects to the test's own X server before each test and closes the connection
 * after it.
 */
#include "program_runner.h"

#include "child_wait.h"

#include "game/frame/frame.h"
#include "script/script.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ProgramProcess::ProgramProcess(const std::string &program, const std::string &folder,
                               const std::string &display, std::vector<std::string> args,
                               std::vector<std::pair<std::string, std::string>> env)
    : errors_(folder + "/stderr.txt")
{
    // The parent returns at once with the child's pid, or -1 if the fork failed; only the child
    // runs the setup below.
    pid_ = fork();
    if (pid_ != 0)
        return;
    // Exit status 126 marks a folder the child could not enter, and 127 below marks a failed
    // execv.
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_WINDOWID");
    for (const auto &[name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    Child_Output_To(errors_);
    // `args` is the child's own by-value copy, so the data() pointers stay valid until execv.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

ProgramProcess::~ProgramProcess()
{
    // Only a child that was started and not yet seen ending is killed; waitpid then reaps it.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(errors_.c_str());
}

int ProgramProcess::Wait(std::chrono::milliseconds limit)
{
    // Once `ended_` is true, the kept status is returned without waiting again.
    if (!ended_)
        status_ = Wait_For_Child(pid_, ended_, limit);
    return status_;
}

bool ProgramProcess::Running()
{
    // A zero limit makes Wait a single poll, and -1 means the child has not ended yet.
    return Wait(std::chrono::milliseconds(0)) == -1;
}

bool Eventually(const std::function<bool()> &test, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The test runs every 50 ms; with a zero limit it never runs and the result is false.
    while (std::chrono::steady_clock::now() < end) {
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Write_Still_Game(const TempDir &run, const std::string &frame_function)
{
    run.Write("game/ver", std::string("Title: ") + STILL_GAME_TITLE +
                              "\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n");
    run.Write("game/keymap.def", "Maps: 0\nEntries: 0\nKeys: 0\n");
    run.Write("game/game.def",
              "Zone: 0\nAct: 0\nP1: 0\nP2: 0\nRegisters: 4\nFonts: NONE\nTexts: 0\nMusic: NONE\n"
              "Effects: NONE\nConstants: 0\nVariables: 0\nCharacter functions: NONE\nCharacters: 0\n"
              "Object types: NONE\nStatus objects: 0\n"
              "Functions: 2\n"
              "#30: 1\n# End\n" +
                  frame_function + "# End\n");
    run.Write("game/zone00/zone.def",
              "Fonts: NONE\nTexts: 0\nMusic: NONE\nSounds: NONE\nObject types: NONE\nStatus objects: 0\n"
              "Functions: 0\nActs: 1\n"
              "Init: g0\nFonts: NONE\nMusic: NONE\nSounds: NONE\nObject types: NONE\nStatus objects: 0\n"
              "Act functions: 0\nAct function files: 0\nBoundary events: 0\n"
              "Debug objects: 0\n");
}

const char *const Still_Picture = "@Top\n"
                                  "#1566: 10: 20: 100: 80: 70\n"
                                  "#1566: 150: 30: 300: 200: 130\n"
                                  "#1565: 0: 239: 319: 0: 250\n"
                                  "#79\n"
                                  "#847: @Top\n";

void Copy_Data_Folder(const std::string &data, const TempDir &run)
{
    // std::filesystem::copy throws if the data folder is missing or cannot be copied.
    std::filesystem::copy(data, run.Sub("data"), std::filesystem::copy_options::recursive);
}

void ProgramOnXvfb::SetUp()
{
    // The handler returns 0 for every X error.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    // An empty display name means the server did not start, and the assert ends SetUp.
    ASSERT_FALSE(server.Display().empty()) << "no X server";
    display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);
}

void ProgramOnXvfb::TearDown()
{
    if (display)
        XCloseDisplay(display);
}

void ProgramOnXvfb::Headless_Level_Frame()
{
    ASSERT_TRUE(Headless_Start(run.Sub("game").c_str()));
    // After 40 frames the level must have reached state 1.
    for (int frame = 0; frame < 40; frame++)
        Run_Frame();
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
}
