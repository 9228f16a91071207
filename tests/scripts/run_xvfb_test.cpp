// The run command, scripts/run.sh, as a process: without a display it only says so; on a virtual X
// server of the test's own it starts the program of this build (YARV_BUILD_DIR, so that the test
// does not make the optimised build) on the demo, whose window shows moving pictures until Escape.
#include "child_wait.h"
#include "testsupport.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include "x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The demo's title posts five on-screen messages; the program writes each to standard error too.
constexpr const char *TITLE_MESSAGES = "MARBLEKITE GAME ENGINE - YARV DEMO\nENTER OR SPACE FOR THE LEVEL\n"
                                       "F5 F6 FRAME SKIP  F7 FRAME LOCK\nF10 FRAME RATE  ESC QUIT\n"
                                       "ARROWS SCROLL  SPACE DRAINS THE WATER\n";

using namespace std::chrono_literals;

constexpr const char *DEMO_TITLE = "Marblekite Demo";

// scripts/run.sh started from the source folder with the display (none when empty), the build
// folder to use and SDL's dummy audio (or no audio driver chosen), and the words given to it;
// standard output and standard error kept in files. With `build` the script checks, configures and
// builds this build folder as it does its own before it starts the program.
class RunScript {
public:
    RunScript(const std::string &display, const TempDir &dir, bool dummy_audio = true,
              std::vector<std::string> words = {}, bool build = false)
        : errors_(dir.Sub("stderr.txt")), output_(dir.Sub("stdout.txt"))
    {
        pid_ = fork();
        if (pid_ != 0)
            return;
        if (chdir(YARV_SOURCE_DIR) != 0)
            _exit(126);
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        if (build) {
            unsetenv("YARV_BUILD_DIR");
            setenv("YARV_RUN_BUILD", YARV_BUILD_DIR, 1);
        } else {
            setenv("YARV_BUILD_DIR", YARV_BUILD_DIR, 1);
        }
        if (dummy_audio)
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        unsetenv("SDL_WINDOWID");
        Child_Output_To(errors_, output_);
        std::vector<char *> argv{const_cast<char *>("bash"), const_cast<char *>("scripts/run.sh")};
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        execvp("bash", argv.data());
        _exit(127);
    }
    ~RunScript()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status once it ended within the time, else -1.
    int Wait(std::chrono::milliseconds limit) { return Wait_For_Child(pid_, ended_, limit); }
    std::string Errors() const { return ReadFileText(errors_); }
    std::string Output() const { return ReadFileText(output_); }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string errors_, output_;
};

TEST(RunScript, WithoutADisplayItGivesAHintAndStatus1)
{
    TempDir dir;
    RunScript run("", dir);
    EXPECT_EQ(run.Wait(10s), 1);
    const std::string errors = run.Errors();
    EXPECT_EQ(errors.rfind("run.sh: no DISPLAY", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one line";
}

#ifdef YARV_HAVE_PROGRAM
// The window's pixels as the screen shows them (taken from the root window, so that the SDL
// surface inside it is part of the picture).
std::vector<uint32_t> Grab(Display *display, Window window)
{
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<uint32_t> pixels;
    for (int row = 0; row < attributes.height; row++)
        for (int column = 0; column < attributes.width; column++)
            pixels.push_back(uint32_t(XGetPixel(image, column, row)));
    XDestroyImage(image);
    return pixels;
}

// The demo's window (a window of that title) once it shows, else 0.
Window Demo_Window(Display *display, const char *title = DEMO_TITLE)
{
    Window window = 0;
    for (auto end = std::chrono::steady_clock::now() + 60s; !window && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(100ms);
        window = Find_Titled(display, title);
    }
    return window;
}

// Whether the window comes to show a frame (more than one colour) and then a different one: the
// title's stripes drift (and in the level the water line moves).
void Expect_Moving_Pictures(Display *display, Window window)
{
    const auto grab_until = [&](auto done) {
        std::vector<uint32_t> picture = Grab(display, window);
        for (auto end = std::chrono::steady_clock::now() + 60s; !done(picture) && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            picture = Grab(display, window);
        }
        return picture;
    };
    const std::vector<uint32_t> first = grab_until([](const std::vector<uint32_t> &p) {
        return std::find_if(p.begin(), p.end(), [&](uint32_t c) { return c != p.front(); }) != p.end();
    });
    ASSERT_FALSE(first.empty());
    const std::vector<uint32_t> second = grab_until([&](const std::vector<uint32_t> &p) { return p != first; });
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
}

// Escape is seen only when a frame finds it held: it is kept down until the program has gone (a
// short press can fall between two frames of a busy machine). The run's exit status.
int Escape_Ends(Display *display, Window window, RunScript &run)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XSync(display, False);
    const int status = run.Wait(60s);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    XSync(display, False);
    return status;
}

TEST(RunScript, DemoWindowMovesAndEscapeEndsIt)
{
    XvfbServer server(24);
    ASSERT_FALSE(server.Display().empty());
    TempDir dir;
    RunScript run(server.Display(), dir);
    Display *display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);

    const Window window = Demo_Window(display);
    ASSERT_NE(window, Window(0)) << "no window named \"" << DEMO_TITLE << "\"; the script's errors: " << run.Errors();

    Expect_Moving_Pictures(display, window);
    // On a busy machine the window's pictures can already change before the game's first frame
    // (the window drawn, then the empty surface), and Escape held then ends the program before the
    // title has run: Escape waits until the title's messages show that it has started.
    for (auto end = std::chrono::steady_clock::now() + 60s;
         run.Errors() != TITLE_MESSAGES && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);

    EXPECT_EQ(Escape_Ends(display, window, run), 0);
    EXPECT_EQ(run.Errors(), TITLE_MESSAGES) << "the title's on-screen messages, also on standard error";
    XCloseDisplay(display);
}

// "run.sh YARV" starts the macOS program on its stand-in platform on the demo: its window (the
// product's title: the demo names itself before the window exists) moves until it is closed.
TEST(RunScript, YARVShowsTheDemoUntilItsWindowCloses)
{
    XvfbServer server(24);
    ASSERT_FALSE(server.Display().empty());
    TempDir dir;
    RunScript run(server.Display(), dir, true, {"YARV"});
    Display *display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);

    const Window window = Demo_Window(display, "Marblekite Game Engine");
    ASSERT_NE(window, Window(0)) << "no YARV window; the script's errors: " << run.Errors();
    Expect_Moving_Pictures(display, window);
    Close_Window(display, window);
    EXPECT_EQ(run.Wait(60s), 0);
    EXPECT_EQ(run.Errors(), TITLE_MESSAGES) << "the title's on-screen messages, also on standard error";
    XCloseDisplay(display);
}

// With no audio driver chosen, on a machine where no sound device opens, the script says so in
// one line and either program runs the demo without sound: nothing else on standard error (no
// errors of the sound library, no "Couldn't start mixer!" or "Audio output unavailable").
struct SilentCase {
    const char *program;
    std::vector<std::string> words;
    const char *title;
};

TEST(RunScript, WithoutASoundDeviceTheDemoRunsSilently)
{
    const std::string check = std::string(YARVSOUNDCHECK) + " >/dev/null 2>&1";
    unsetenv("SDL_AUDIODRIVER");   // the check asks as the script does
    if (std::system(check.c_str()) == 0)
        GTEST_SKIP() << "a sound device opens on this machine";
    const SilentCase cases[] = {{"YARVlin", {}, DEMO_TITLE}, {"YARV", {"YARV"}, "Marblekite Game Engine"}};
    for (const SilentCase &c : cases) {
        SCOPED_TRACE(c.program);
        XvfbServer server(24);
        ASSERT_FALSE(server.Display().empty());
        TempDir dir;
        RunScript run(server.Display(), dir, false, c.words);
        Display *display = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(display, nullptr);

        const Window window = Demo_Window(display, c.title);
        ASSERT_NE(window, Window(0)) << "no window named \"" << c.title << "\"; the script's errors: " << run.Errors();
        EXPECT_EQ(Escape_Ends(display, window, run), 0);
        // Then the title's messages, as far as the title came before Escape.
        const std::string errors = run.Errors(), said = "run.sh: no sound device opens: running without sound\n";
        ASSERT_EQ(errors.compare(0, said.size(), said), 0) << errors;
        EXPECT_EQ(std::string(TITLE_MESSAGES).compare(0, errors.size() - said.size(), errors, said.size()), 0) << errors;
        XCloseDisplay(display);
    }
}

// A second start with nothing changed, here on this build folder (built with everything the
// command builds): nothing is configured, the build is Ninja's and has nothing to do, and the
// window opens.
TEST(RunScript, ASecondStartRebuildsNothing)
{
    XvfbServer server(24);
    ASSERT_FALSE(server.Display().empty());
    TempDir dir;
    RunScript run(server.Display(), dir, true, {}, true);
    Display *display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);

    const Window window = Demo_Window(display);
    ASSERT_NE(window, Window(0)) << "no window; the script's output: " << run.Output() << run.Errors();
    EXPECT_EQ(Escape_Ends(display, window, run), 0);
    const std::string output = run.Output();
    EXPECT_NE(output.find("ninja: no work to do."), std::string::npos) << output;
    EXPECT_EQ(output.find("-- Configuring"), std::string::npos) << output;
    EXPECT_NE(ReadFileText(std::string(YARV_BUILD_DIR) + "/CMakeCache.txt").find("\nCMAKE_GENERATOR:INTERNAL=Ninja\n"),
              std::string::npos);
    XCloseDisplay(display);
}
// "run.sh --select" opens on the selection screen (the engine's own window title); Enter on the
// main menu shows the installed games and Enter again starts the demo, the only game listed first.
TEST(RunScript, SelectOpensTheSelectionScreenAndStartsTheDemo)
{
    XvfbServer server(24);
    ASSERT_FALSE(server.Display().empty());
    TempDir dir;
    RunScript run(server.Display(), dir, true, {"--select"});
    Display *display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);

    const Window screen = Demo_Window(display, "Marblekite Game Engine");
    ASSERT_NE(screen, Window(0)) << "no selection screen; the script's errors: " << run.Errors();
    // Focus is given only to a window that shows.
    XWindowAttributes attributes{};
    for (auto end = std::chrono::steady_clock::now() + 60s;
         (!XGetWindowAttributes(display, screen, &attributes) || attributes.map_state != IsViewable) &&
         std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    XSetInputFocus(display, screen, RevertToParent, CurrentTime);
    const KeyCode enter = XKeysymToKeycode(display, XK_Return);
    Window demo = 0;
    // Each press is held long enough for a frame to see it, and let go before the next.
    for (auto end = std::chrono::steady_clock::now() + 60s; !demo && std::chrono::steady_clock::now() < end;) {
        XTestFakeKeyEvent(display, enter, True, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(300ms);
        XTestFakeKeyEvent(display, enter, False, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(300ms);
        demo = Find_Titled(display, DEMO_TITLE);
    }
    ASSERT_NE(demo, Window(0)) << "the demo did not start; the script's errors: " << run.Errors();
    EXPECT_EQ(Escape_Ends(display, demo, run), 0);
    XCloseDisplay(display);
}
#endif

} // namespace
