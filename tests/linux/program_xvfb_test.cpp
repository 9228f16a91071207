// The YARVlin program as a process on a virtual X server of each test's own: started outside its
// folder, on a small game beside a copy of the build's data folder, and ended by the user (Escape,
// File > Exit, the window manager's close) or by the game's script.
#include <gtest/gtest.h>

#include "program_runner.h"
#include "testsupport.h"
#include "x_readback.h"
#include "x_windows.h"
#include "xvfb_server.h"

#include "linux/front.h"
#include "linux/main.h"

#include "game/frame/frame.h"
#include "script/script.h"
#include "game/start/start.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char *GAME_TITLE = STILL_GAME_TITLE;

// YARVlin started in a folder with extra environment.
class Program : public ProgramProcess {
public:
    Program(const std::string &folder, const std::string &display, std::vector<std::string> args,
            std::vector<std::pair<std::string, std::string>> env = {})
        : ProgramProcess(YARVLIN_PROGRAM, folder, display, std::move(args), std::move(env))
    {
    }
};

// How many menus of the program are shown: GTK's menus are override-redirect windows at the top
// level.
unsigned Menus_Shown(Display *display)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    unsigned shown = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes a;
            shown += XGetWindowAttributes(display, children[i], &a) && a.override_redirect &&
                     a.map_state == IsViewable;
        }
    if (children)
        XFree(children);
    return shown;
}

class ProgramTest : public ProgramOnXvfb {
public:

    // The program started beside a copy of the build's data folder on the game with this frame
    // function.
    std::unique_ptr<Program> Start_Game(const std::string &frame_function,
                                        std::vector<std::pair<std::string, std::string>> env = {})
    {
        if (!std::filesystem::exists(run.Sub("data")))
            Copy_Data_Folder(YARV_RUN_FOLDER "/data", run);
        Write_Still_Game(run, frame_function);
        return std::make_unique<Program>(run.path, server.Display(), std::vector<std::string>{"-game", "game"},
                                         std::move(env));
    }

    // The shell window once it shows the game's title; 0 when the program ends first.
    Window Game_Window(Program &program)
    {
        Window window = 0;
        Eventually([&] { return !program.Running() || (window = Find_Titled(display, GAME_TITLE)) != 0; });
        return window;
    }

    // Whether the window's socket comes to show that frame at this size and scaling; the first
    // difference goes to *difference.
    bool Shows_Frame(Window window, int width, int height, int scaling, std::string *difference)
    {
        WindowPicture picture;
        *difference = "no " + std::to_string(width) + "x" + std::to_string(height) + " window";
        return Eventually([&] {
            const Window socket = Find_Sized(display, window, width, height);
            if (!socket || !Read_Window(display, socket, width, height, &picture))
                return false;
            *difference = Compare_With_Reference(picture, 0, scaling);
            return difference->empty();
        });
    }

    // Presses a key (with a modifier held first when given), the window focused, keeps it down
    // while `seen` waits for its effect and releases it; what `seen` found. The engine reads keys
    // once a frame, so only a key still down when a frame comes is sure to be seen.
    bool Hold_Until(Window window, KeySym key, KeySym modifier, const std::function<bool()> &seen)
    {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        const KeyCode m = modifier == NoSymbol ? 0 : XKeysymToKeycode(display, modifier);
        const KeyCode k = XKeysymToKeycode(display, key);
        if (m)
            XTestFakeKeyEvent(display, m, True, CurrentTime);
        XTestFakeKeyEvent(display, k, True, CurrentTime);
        XSync(display, False);
        const bool result = seen();
        XTestFakeKeyEvent(display, k, False, CurrentTime);
        if (m)
            XTestFakeKeyEvent(display, m, False, CurrentTime);
        XSync(display, False);
        return result;
    }

    // A key of the menus, which act on the press.
    void Key(Window window, KeySym key, KeySym modifier = NoSymbol)
    {
        Hold_Until(window, key, modifier, [] { return true; });
    }

    // Whether that many menus come to show.
    bool Menus_Come(unsigned count)
    {
        return Eventually([&] { return Menus_Shown(display) == count; });
    }

    // The window manager's close.
    void Close(Window window) { Close_Window(display, window); }
};

TEST_F(ProgramTest, StartedWhereNoDataFolderIsItSaysSoAndFails)
{
    run.Write("game/ver", "Title: x\n");   // a "data" file is no data folder either
    run.Write("data", "not a folder");
    Program program(run.path, server.Display(), {});
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_EQ(program.Errors(), Data_Missing_Text);
}

// The game's window shows the game's title and, once its level runs, exactly the frame the
// engine draws for the same game without a window.
TEST_F(ProgramTest, TheWindowShowsTheGamesFrame)
{
    const std::unique_ptr<Program> program = Start_Game(Still_Picture);
    const Window window = Game_Window(*program);
    ASSERT_NE(window, 0u) << program->Errors();

    // The same game headless, well past the frame its level starts on.
    ASSERT_TRUE(Headless_Start(run.Sub("game").c_str()));
    for (int frame = 0; frame < 40; frame++)
        Run_Frame();
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
    // The colours are those of the data folder's global palette (its last entry white).
    EXPECT_EQ(std::vector<int>(GetPalEntries + 3 * 255, GetPalEntries + 3 * 256), (std::vector<int>{255, 255, 255}));
    WindowPicture picture;
    std::string difference = "no 320x240 window";
    const bool same = Eventually([&] {
        const Window socket = Find_Sized(display, window, 320, 240);
        if (!socket || !Read_Window(display, socket, 320, 240, &picture))
            return false;
        difference = Compare_With_Reference(picture, 0, 0);
        return difference.empty();
    });
    EXPECT_TRUE(same) << difference;
    // The frame is the game's picture, not a blank one: its background, two rectangles, a line.
    std::set<std::tuple<int, int, int>> colours;
    for (const Rgb &c : picture.pixels)
        colours.insert({c.r, c.g, c.b});
    EXPECT_EQ(colours.size(), 4u);
}

// Escape held, the window manager's close and File > Exit (Alt+F opens the menu, X chooses Exit)
// each end the program with 0 and nothing on standard error.
TEST_F(ProgramTest, EveryUsersEndExitsWith0)
{
    struct Case {
        const char *name;
        void (*end)(ProgramTest &test, Window window, Program &program);
    };
    const Case cases[] = {
        // held until the program has gone: a frame of a busy machine may come late
        {"Escape",
         [](ProgramTest &t, Window w, Program &p) {
             t.Hold_Until(w, XK_Escape, NoSymbol, [&] { return p.Wait() != -1; });
         }},
        {"the window's close", [](ProgramTest &t, Window w, Program &) { t.Close(w); }},
        {"File > Exit",
         [](ProgramTest &t, Window w, Program &) {
             t.Key(w, XK_f, XK_Alt_L);
             ASSERT_TRUE(t.Menus_Come(1)) << "Alt+F shows the File menu";
             t.Key(w, XK_x);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Program> program = Start_Game(Still_Picture);
        const Window window = Game_Window(*program);
        ASSERT_NE(window, 0u) << program->Errors();
        c.end(*this, window, *program);
        EXPECT_EQ(program->Wait(), 0);
        EXPECT_EQ(program->Errors(), "");
    }
}

// Audio output that cannot be opened ends the program after the engine's start-up, with the
// message and 255.
TEST_F(ProgramTest, AudioThatCannotOpenEndsItWith255)
{
    const std::unique_ptr<Program> program = Start_Game(Still_Picture, {{"SDL_AUDIODRIVER", "nosuch"}});
    EXPECT_EQ(program->Wait(), 255);
    EXPECT_EQ(program->Errors(), "Couldn't start mixer!\n");
}

// The game's script ends the program on its first level frame, with no key and no window event.
TEST_F(ProgramTest, TheScriptsEndOfTheProgramEndsItWith0)
{
    const std::unique_ptr<Program> program = Start_Game("#1554\n");
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(program->Errors(), "");
}

// Video > Windowed Size > Double (chosen with the keyboard) shows the game's frame doubled in a
// 640 x 480 socket.
TEST_F(ProgramTest, DoubleDoublesThePicture)
{
    const std::unique_ptr<Program> program = Start_Game(Still_Picture);
    const Window window = Game_Window(*program);
    ASSERT_NE(window, 0u) << program->Errors();
    Headless_Level_Frame();
    std::string difference;
    ASSERT_TRUE(Shows_Frame(window, 320, 240, 0, &difference)) << difference;

    Key(window, XK_v, XK_Alt_L);
    ASSERT_TRUE(Menus_Come(1)) << "Alt+V shows the Video menu";
    Key(window, XK_s);
    ASSERT_TRUE(Menus_Come(2)) << "S shows the Windowed Size menu";
    Key(window, XK_d);
    EXPECT_TRUE(Shows_Frame(window, 640, 480, 1, &difference)) << difference;
    Close(window);
    EXPECT_EQ(program->Wait(), 0);
}

// Keys of the menus against the engine's: F10 is the engine's alone (its frame-rate flag, which
// this game's frame draws as a rectangle of colour 0 or 1), and Escape pressed to close an open
// menu closes it and nothing else.
TEST_F(ProgramTest, F10AndEscapeWithMenus)
{
    // Held keys send one press each: a repeat would be another press.
    XAutoRepeatOff(display);
    // The still picture, first a rectangle in colour r10 = frame-rate flag (register 248, bit 0),
    // then one in colour 1 while F10 (scan code 68) is held.
    const std::string body = std::string(Still_Picture).substr(std::string("@Top\n").size());
    const std::unique_ptr<Program> program =
        Start_Game("@Top\n#474: r10: r248: 1\n#1566: 200: 200: 240: 230: r10\n"
                   "#323: 196: 1\n#1566: 250: 200: 290: 230: 1\n~EndIf\n" + body);
    const Window window = Game_Window(*program);
    ASSERT_NE(window, 0u) << program->Errors();
    Headless_Level_Frame();
    std::string difference;
    ASSERT_TRUE(Shows_Frame(window, 320, 240, 0, &difference)) << difference;

    constexpr uint8_t SCAN_F10 = 68;
    for (int press = 1; press <= 2; press++) {
        SCOPED_TRACE(press);
        // The headless frame with F10 held flips the flag as the program should.
        Null_Queue_Keys({SCAN_F10});
        Run_Frame();
        EXPECT_TRUE(Hold_Until(window, XK_F10, NoSymbol,
                               [&] { return Shows_Frame(window, 320, 240, 0, &difference); }))
            << difference;
        EXPECT_EQ(Menus_Shown(display), 0u) << "F10 opened a menu";
        // A frame with F10 up: only then does the next press count again.
        Run_Frame();
        EXPECT_TRUE(Shows_Frame(window, 320, 240, 0, &difference)) << difference;
    }

    Key(window, XK_f, XK_Alt_L);
    ASSERT_TRUE(Menus_Come(1)) << "Alt+F shows the File menu";
    EXPECT_TRUE(Hold_Until(window, XK_Escape, NoSymbol, [&] { return Menus_Come(0); }))
        << "Escape closes the menu";
    // A few frames later the program still runs and shows its frame.
    EXPECT_TRUE(Shows_Frame(window, 320, 240, 0, &difference)) << difference;
    EXPECT_TRUE(program->Running());
    XAutoRepeatOn(display);
    Close(window);
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(program->Errors(), "");
}

// A key pressed as soon as the program's window maps, and held, reaches the game's first level
// frame: the game ends the program when it finds Space held. The one top-level window the program
// maps is its shell: a window of SDL's own shown at start-up would take the focus and the key.
TEST_F(ProgramTest, AKeyHeldFromStartUpReachesTheGame)
{
    // A held key sends one press: a repeat would be another chance for a lost key.
    XAutoRepeatOff(display);
    // Every top-level window mapped is reported to this connection, however briefly it shows.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::vector<Window> mapped;
    const auto take_maps = [&] {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                mapped.push_back(event.xmap.window);
        }
    };
    const std::unique_ptr<Program> program = Start_Game("@Top\n#323: 185: 1\n#1554\n~EndIf\n#79\n#847: @Top\n");
    ASSERT_TRUE(Eventually([&] { take_maps(); return !mapped.empty() || !program->Running(); }));
    ASSERT_FALSE(mapped.empty()) << "the program ended before its window mapped: " << program->Errors();
    const Window window = mapped.front();
    // No window manager gives the focus: the test does, once the window can take it.
    ASSERT_TRUE(Eventually([&] {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        Window focus;
        int revert;
        XGetInputFocus(display, &focus, &revert);
        return focus == window;
    })) << "the window never took the focus";
    const KeyCode space = XKeysymToKeycode(display, XK_space);
    XTestFakeKeyEvent(display, space, True, CurrentTime);
    XSync(display, False);
    const int status = program->Wait();
    XTestFakeKeyEvent(display, space, False, CurrentTime);
    XAutoRepeatOn(display);
    XSync(display, False);
    EXPECT_EQ(status, 0) << "the game never saw Space held: " << program->Errors();
    take_maps();
    EXPECT_EQ(mapped.size(), 1u) << "the program mapped more than its shell window";
}

} // namespace
