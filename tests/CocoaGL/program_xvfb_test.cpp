// The YARV program as a process on a virtual X server of each test's own: linked into a folder laid
// out as its application package beside a copy of the build's data folder and a small game, and
// started from another folder.
#include "program_runner.h"
#include "soundart.h"
#include "testsupport.h"
#include "x_keys.h"
#include "x_readback.h"
#include "x_windows.h"
#include "xvfb_server.h"

#include "game/frame/frame.h"
#include "game/start/start.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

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

    // The program started in "elsewhere" on the game with this frame function ("-game game"),
    // with the environment's additions.
    std::unique_ptr<ProgramProcess> Start_Game(
        const std::string &frame_function,
        std::vector<std::pair<std::string, std::string>> env = {})
    {
        if (!std::filesystem::exists(run.Sub("data")))
            Copy_Data_Folder(YARV_RUN_FOLDER "/data", run);
        Write_Still_Game(run, frame_function);
        return std::make_unique<ProgramProcess>(Program(), run.Sub("elsewhere"), server.Display(),
                                                std::vector<std::string>{"-game", "game"},
                                                std::move(env));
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

    // The main window once it shows the level's frame (the game runs its frames) and has the
    // keyboard; 0 when the program ends first.
    Window Running_Window(ProgramProcess &program)
    {
        Headless_Level_Frame();
        const Window window = Main_Window(program);
        WindowPicture picture;
        if (!window || !Eventually([&] {
                return !program.Running() ||
                       (Read_Window(display, window, 320, 240, &picture) &&
                        Compare_With_Reference(picture, 0, 0).empty() &&
                        Take_Focus(display, window));
            }))
            return 0;
        return program.Running() ? window : 0;
    }
};

// The still picture, and the end of the program in the frames in which scan code 30 (A) is down.
std::string Ends_On_A()
{
    return "@Top\n#323: 158: 1\n#1554\n~EndIf\n" + std::string(Still_Picture).substr(5);
}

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

// As in the Linux program, every message the game posts on screen also reaches standard error, one
// line each.
TEST_F(YarvProgramTest, TheGamesMessagesReachStandardError)
{
    Copy_Data_Folder(YARV_RUN_FOLDER "/data", run);
    Write_Still_Game(run, "#1520: 0\n" + std::string(Still_Picture));
    std::string def = ReadFileText(run.Sub("game/game.def"));
    const std::string none = "Texts: 0\n";
    ASSERT_NE(def.find(none), std::string::npos);
    def.replace(def.find(none), none.size(), "Texts: 1\nText: HELLO FROM THE GAME\n");
    run.Write("game/game.def", def);
    ProgramProcess program(Program(), run.Sub("elsewhere"), server.Display(), {"-game", "game"});
    const Window window = Main_Window(program);
    ASSERT_NE(window, 0u) << program.Errors();
    EXPECT_TRUE(Eventually([&] { return program.Errors() == "HELLO FROM THE GAME\n"; })) << program.Errors();
    Close_Window(display, window);
    EXPECT_EQ(program.Wait(), 0);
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

// Keys reach the game by their scan codes: B held leaves it running, A ends it; Esc held ends it
// through the engine's hot key.
TEST_F(YarvProgramTest, KeysReachTheGame)
{
    {
        const std::unique_ptr<ProgramProcess> program = Start_Game(Ends_On_A());
        const Window window = Running_Window(*program);
        ASSERT_NE(window, 0u) << program->Errors();
        Fake_Keys(display, {XK_b}, true);
        EXPECT_EQ(program->Wait(std::chrono::milliseconds(1500)), -1) << "ended while B was held";
        Fake_Keys(display, {XK_b}, false);
        // Held until the game has seen it: the engine reads the keys once a frame.
        Fake_Keys(display, {XK_a}, true);
        EXPECT_EQ(program->Wait(), 0) << program->Errors();
        Fake_Keys(display, {XK_a}, false);
    }
    {
        const std::unique_ptr<ProgramProcess> program = Start_Game(Still_Picture);
        ASSERT_NE(Running_Window(*program), 0u) << program->Errors();
        Fake_Keys(display, {XK_Escape}, true);
        EXPECT_EQ(program->Wait(), 0) << program->Errors();
        Fake_Keys(display, {XK_Escape}, false);
    }
}

// F4 is full screen's key: the window over the whole screen, then back; Command+Q quits.
TEST_F(YarvProgramTest, F4TogglesFullScreenAndSuperQQuits)
{
    const std::unique_ptr<ProgramProcess> program = Start_Game(Still_Picture);
    const Window window = Running_Window(*program);
    ASSERT_NE(window, 0u) << program->Errors();
    ScreenPlace windowed, place;
    ASSERT_TRUE(Window_Place(display, window, &windowed));
    struct Step {
        const char *name;
        int width, height;
    };
    // Back from full screen, the picture is 424 wide whatever the draw mode.
    const Step steps[] = {{"full screen", 1280, 1024}, {"the window", 424, 240}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        Type_Keys(display, {XK_F4});
        EXPECT_TRUE(Eventually([&] {
            return Window_Place(display, window, &place) && place.width == s.width &&
                   place.height == s.height;
        })) << place.width << "x" << place.height;
        if (s.width == 1280)
            EXPECT_EQ(std::make_pair(place.x, place.y), std::make_pair(0, 0));
        else
            EXPECT_EQ(std::make_pair(place.x, place.y), std::make_pair(windowed.x, windowed.y));
    }
    Type_Keys(display, {XK_Super_L, XK_q});
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(program->Errors(), "");
}

// A game that plays an effect every frame while SDL's audio thread mixes them, then ends itself
// after 300 frames: status 0 and nothing on standard error (the sanitizers' reports go there),
// the unit stopped by the exit step before the engine's state goes.
TEST_F(YarvProgramTest, TheGamesSoundPlaysUntilTheScriptEndsIt)
{
    Copy_Data_Folder(YARV_RUN_FOLDER "/data", run);
    Write_Still_Game(run, "@Top\n#40: Beep: 0\n#1030: 1: R1\n#75: R1: 300\n#1554\n~EndIf\n" +
                              std::string(Still_Picture).substr(5));
    // A short tone, named for the script in a listing, which takes the definition's place.
    std::vector<int32_t> tone;
    for (int i = 0; i < 2205; i++)
        tone.push_back(128 + ((i / 25) % 2 ? 60 : -60));
    run.Write("game/beep.wav", Wave_File_Bytes(WaveFormat{1, 8, 22050}, tone));
    run.Write("game/sfx.lst", "Names: Beep\nFiles: 0\nFile: beep.wav\n");
    std::string def = ReadFileText(run.Sub("game/game.def"));
    const std::string none = "Effects: NONE\n";
    ASSERT_NE(def.find(none), std::string::npos);
    run.Write("game/game.def", def.erase(def.find(none), none.size()));
    ProgramProcess program(Program(), run.Sub("elsewhere"), server.Display(), {"-game", "game"});
    EXPECT_EQ(program.Wait(), 0) << program.Errors();
    EXPECT_EQ(program.Errors(), "");
}

// Audio output that cannot be opened: the game runs silent in its window, one line on standard
// error says why, and the window's close ends it with 0.
TEST_F(YarvProgramTest, WithoutAudioTheGameRunsSilent)
{
    const std::unique_ptr<ProgramProcess> program =
        Start_Game(Still_Picture, {{"SDL_AUDIODRIVER", "nosuch"}});
    const Window window = Running_Window(*program);
    ASSERT_NE(window, 0u) << program->Errors();
    const std::string errors = program->Errors();
    EXPECT_EQ(errors.rfind("Audio output unavailable: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    Close_Window(display, window);
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(program->Errors(), errors);
}

// The application package declares the engine's version, which the about panel shows.
TEST(YarvPackage, TheBundleDeclaresTheEngineVersion)
{
    const std::string plist = ReadFileText(YARV_RUN_FOLDER "/YARV.app/Contents/Info.plist");
    EXPECT_NE(plist.find("<key>CFBundleName</key>\n\t<string>YARV</string>"), std::string::npos);
    EXPECT_NE(plist.find("<key>CFBundleShortVersionString</key>\n\t<string>" +
                         std::to_string(ENGINE_VERSION) + "</string>"),
              std::string::npos)
        << plist;
}

} // namespace
