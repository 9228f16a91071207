// The YARV program as a process on a virtual X server of each test's own: linked into a folder laid
// out as its application package beside a copy of the build's data folder and a small game, and
// started from another folder.
#include "program_runner.h"
#include "testsupport.h"
#include "x_readback.h"
#include "x_windows.h"
#include "xvfb_server.h"

#include "game/frame/frame.h"
#include "game/start/start.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class YarvProgramTest : public ProgramOnXvfb {
public:
    void SetUp() override
    {
        ProgramOnXvfb::SetUp();
        std::filesystem::create_directories(run.Sub("YARV.app/Contents/MacOS"));
        std::filesystem::create_symlink(YARV_PROGRAM, Program());
        std::filesystem::create_directories(run.Sub("elsewhere"));
    }

    std::string Program() const { return run.Sub("YARV.app/Contents/MacOS/YARV"); }

    // The program started in "elsewhere" on the game with this frame function ("-game game").
    std::unique_ptr<ProgramProcess> Start_Game(const std::string &frame_function)
    {
        if (!std::filesystem::exists(run.Sub("data")))
            Copy_Data_Folder(YARV_RUN_FOLDER "/data", run);
        Write_Still_Game(run, frame_function);
        return std::make_unique<ProgramProcess>(Program(), run.Sub("elsewhere"), server.Display(),
                                                std::vector<std::string>{"-game", "game"});
    }

    // The main window once it shows; 0 when the program ends first.
    Window Main_Window(ProgramProcess &program)
    {
        Window window = 0;
        Eventually([&] {
            return !program.Running() || (window = Find_Titled(display, Product_Title)) != 0;
        });
        return window;
    }
};

// The window keeps the product's title (the game names itself before the window exists) and
// comes to show exactly the frame the engine draws for the same game without a window.
TEST_F(YarvProgramTest, TheWindowShowsTheGamesFrame)
{
    const std::unique_ptr<ProgramProcess> program = Start_Game(Still_Picture);
    const Window window = Main_Window(*program);
    ASSERT_NE(window, 0u) << program->Errors();
    Headless_Level_Frame();
    std::string difference = "no 320x240 window";
    const bool same = Eventually([&] {
        XWindowAttributes a;
        WindowPicture picture;
        if (!XGetWindowAttributes(display, window, &a) || a.width != 320 || a.height != 240 ||
            !Read_Window(display, window, 320, 240, &picture))
            return false;
        difference = Compare_With_Reference(picture, 0, 0);
        return difference.empty();
    });
    EXPECT_TRUE(same) << difference;
    EXPECT_TRUE(program->Running());
}

// The game's exit instruction and the window manager's close each end it with 0, quietly.
TEST_F(YarvProgramTest, TheScriptsEndAndTheWindowsCloseExitWith0)
{
    struct Case {
        const char *name;
        std::string frame_function;
        bool close;
    };
    const Case cases[] = {
        {"the script's end", "#1554\n", false},
        {"the window's close", Still_Picture, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ProgramProcess> program = Start_Game(c.frame_function);
        if (c.close) {
            const Window window = Main_Window(*program);
            ASSERT_NE(window, 0u) << program->Errors();
            Close_Window(display, window);
        }
        EXPECT_EQ(program->Wait(), 0);
        EXPECT_EQ(program->Errors(), "");
    }
}

// Started where no "data" folder is three folders above it: the message, the folder it looked in,
// status 1, and no window ever.
TEST_F(YarvProgramTest, WithoutDataItSaysWhereAndFails)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    run.Write("data", "not a folder");
    ProgramProcess program(Program(), run.Sub("elsewhere"), server.Display(), {});
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_EQ(program.Errors(), std::string(Data_Missing_Text) +
                                    std::filesystem::canonical(run.path).string());
    XSync(display, False);
    bool mapped = false;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        mapped = mapped || event.type == MapNotify;
    }
    EXPECT_FALSE(mapped);
}

// A game that asks for draw mode 5 gets a window of its size.
TEST_F(YarvProgramTest, DrawModeFiveGetsAWideWindow)
{
    const std::unique_ptr<ProgramProcess> program = Start_Game("#1258: 5\n" + std::string(Still_Picture));
    const Window window = Main_Window(*program);
    ASSERT_NE(window, 0u) << program->Errors();
    EXPECT_TRUE(Eventually([&] {
        XWindowAttributes a;
        return XGetWindowAttributes(display, window, &a) && a.width == 424 && a.height == 240;
    }));
    Close_Window(display, window);
    EXPECT_EQ(program->Wait(), 0);
}

} // namespace
