// The macOS program's start-up folder, its frame driver and frame timer on the stand-in's clock,
// and the per-frame folds of the keyboard and the mouse. No window: the main view, where one is
// needed, has none.
#include "cocoa_fixture.h"
#include "testsupport.h"

#include "base/sys.h"
#include "game/flow/flow.h"
#include "game/start/start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace CocoaGL;

// ---------------------------------------------------------------------------
// Start-up's folder.
// ---------------------------------------------------------------------------

TEST_F(CocoaFixture, TheProgramsFolderComesFromItsPath)
{
    const std::pair<const char *, const char *> cases[] = {
        {"YARV", "."},
        {"/a/b/YARV", "/a/b"},
        {"C:/a/b/YARV", "/a/b"},
        {"C:\\a\\b\\YARV", "\\a\\b"},
        {"a\\b/YARV", "a\\b"},
        {"/YARV", ""},
        {"C:/YARV", ""},
        {"C:YARV", "."},
    };
    for (auto [path, folder] : cases)
        EXPECT_EQ(Program_Folder(path), folder) << path;
}

// The installation folder is three above the program's: an empty folder cannot be entered, so
// "/YARV" counts from the current folder; "data" is a folder or a link to one where it stands.
TEST_F(CocoaFixture, TheInstallationFolderHoldsData)
{
    TempDir top;
    std::filesystem::create_directories(top.Sub("install/YARV.app/Contents/MacOS"));
    std::filesystem::create_directories(top.Sub("install/data"));
    std::filesystem::create_directories(top.Sub("x/y/z/w"));
    std::filesystem::create_directories(top.Sub("elsewhere/data"));
    std::filesystem::create_directory_symlink(top.Sub("elsewhere/data"), top.Sub("x/data"));
    std::filesystem::create_directories(top.Sub("nodata/YARV.app/Contents/MacOS"));
    struct Case {
        std::string start, program, installation;
        bool data;
    };
    const Case cases[] = {
        {top.path, top.Sub("install/YARV.app/Contents/MacOS/YARV"), top.Sub("install"), true},
        {top.Sub("install/YARV.app/Contents/MacOS"), "YARV", top.Sub("install"), true},
        {top.Sub("x/y/z/w"), "/YARV", top.Sub("x"), true},
        {top.path, top.Sub("nodata/YARV.app/Contents/MacOS/YARV"), top.Sub("nodata"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_TRUE(SysChangeFolder(c.start.c_str()));
        EXPECT_EQ(Enter_Installation_Folder(c.program.c_str()), c.data);
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(c.installation));
    }
}

// ---------------------------------------------------------------------------
// The window's size per draw mode.
// ---------------------------------------------------------------------------

TEST_F(CocoaFixture, EachDrawModeHasItsWindowSize)
{
    struct Case {
        std::vector<int32_t> modes;
        int single_w, single_h, double_w, double_h;
    };
    const Case cases[] = {
        {{0, 1, 20}, 320, 240, 640, 480},
        {{5, 25}, 424, 240, 848, 480},
        {{6, 26}, 848, 480, 848, 480},
        {{2, 3, 4, 7, 27, -1}, 640, 480, 640, 480},
    };
    for (const Case &c : cases)
        for (int32_t mode : c.modes) {
            int w, h;
            Mode_Window_Size(mode, 0, &w, &h);
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.single_w, c.single_h)) << mode;
            Mode_Window_Size(mode, 1, &w, &h);
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.double_w, c.double_h)) << mode;
        }
}

// A requested mode resizes the main view by the table; a mode the engine drops still sizes it to
// the current mode.
TEST_F(CocoaEngine, ARequestedDrawModeResizesTheMainView)
{
    BasicOpenGLView *view = Main_View();
    struct Case {
        int32_t request;
        uint8_t doubled;
        int32_t mode;        // what the engine runs after it
        uint32_t width, height;
    };
    const Case cases[] = {
        {5, 0, 5, 424, 240}, {6, 0, 6, 848, 480},   {0, 1, 0, 640, 480},
        {25, 1, 25, 848, 480}, {2, 0, 2, 640, 480}, {7, 0, 2, 640, 480},
        {5, 1, 5, 848, 480}, {-1, 0, 5, 424, 240},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request << ", double " << int(c.doubled));
        videodouble = c.doubled;
        NewMode = c.request;
        view->Width = view->Height = 0;
        E02MainLoop();
        EXPECT_EQ(Registers[REG_DRAW_MODE], c.mode);
        EXPECT_EQ(NewMode, c.mode);
        EXPECT_EQ(view->Width, c.width);
        EXPECT_EQ(view->Height, c.height);
        EXPECT_EQ(view->ID, MAIN_WINDOW);
        EXPECT_EQ(view->TitleHeight, TITLE_HEIGHT);
        EXPECT_GE(view->DrawWidth, c.width);
        EXPECT_GE(view->DrawHeight, c.height);
    }
    view->release();
}

// ---------------------------------------------------------------------------
// The frame driver: the pause branch, the frame rate.
// ---------------------------------------------------------------------------

// MainLoop counts its frames in register 55.
int32_t Frames() { return Registers[REG_FRAME_COUNTER]; }

TEST_F(CocoaEngine, APauseOfFourRunsThreeFramesThenHolds)
{
    Registers[REG_GAME_PAUSE] = 4;
    PalFade = 0;
    std::vector<int32_t> ran;
    for (int tick = 0; tick < 6; tick++) {
        const int32_t before = Frames();
        E02MainLoop();
        ran.push_back(Frames() - before);
    }
    EXPECT_EQ(ran, (std::vector<int32_t>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 1);
}

TEST_F(CocoaEngine, CtrlSpaceStepsOneFramePerPressAndCtrlNineUnpauses)
{
    constexpr int CTRL = 29, SPACE = 57, NINE = 10;
    Registers[REG_GAME_PAUSE] = 1;
    raw_keys[CTRL] = 1;
    // Per tick: the keys down besides Ctrl, and whether a frame ran.
    struct Tick {
        std::vector<int> down;
        int32_t ran;
    };
    const Tick ticks[] = {
        {{}, 0},      {{SPACE}, 1}, {{SPACE}, 0},   // held on: one press
        {{}, 0},      {{SPACE}, 1}, {{}, 0},
        {{NINE}, 0},                                 // unpauses at the end of its tick
        {{}, 1},      {{}, 1},
    };
    int n = 0;
    for (const Tick &t : ticks) {
        SCOPED_TRACE(n++);
        raw_keys[SPACE] = raw_keys[NINE] = 0;
        for (int k : t.down)
            raw_keys[k] = 1;
        const int32_t before = Frames();
        E02MainLoop();
        EXPECT_EQ(Frames() - before, t.ran);
    }
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 0);
}

// A pause asked for during a freezing fade waits for the fade's end: ordinary frames until then.
TEST_F(CocoaEngine, APauseDuringAFreezingFadeWaitsForItsEnd)
{
    const uint8_t dim[3] = {1, 1, 1}, bright[3] = {200, 100, 50};
    for (uint8_t bank : {0, 1}) {
        SetPalettePtr(bank);
        for (int i = 0; i < PALETTE_REGISTERS; i++)
            Set_Palette_Register(i, bank ? dim : bright);
    }
    Registers[REG_PALETTE_BANK] = 0;
    SetPalettePtr(0);
    PalFade = 2;
    Registers[REG_GAME_PAUSE] = 1;
    int ticks = 0;
    while (PalFade > 0 && ticks < 200) {
        const int32_t before = Frames();
        E02MainLoop();
        ASSERT_EQ(Frames() - before, 1) << "tick " << ticks;
        ticks++;
    }
    EXPECT_GT(ticks, 2);
    EXPECT_LE(PalFade, 0);
    const int32_t before = Frames();
    E02MainLoop();
    EXPECT_EQ(Frames(), before) << "paused once the fade is over";
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 1);
}

TEST_F(CocoaEngine, TheFrameThatClearsGameRunningEndsTheProcessWith0)
{
    GameRunning = 0;
    EXPECT_EXIT(E02MainLoop(), testing::ExitedWithCode(0), "");
}

// The frame rate changes hands once a second of the stand-in's clock: frames 1/64 s apart.
TEST_F(CocoaEngine, TheFrameRateIsHandedOverOnceASecond)
{
    StandIn_Fake_Clock(1024.0);
    std::vector<int> hand_overs;
    std::vector<uint16_t> rates;
    double last = -1;
    for (int frame = 0; frame < 200; frame++) {
        E02MainLoop();
        if (FPS_Hand_Over != last) {
            hand_overs.push_back(frame);
            rates.push_back(curfps);
            last = FPS_Hand_Over;
        }
        StandIn_Advance_Clock(1.0 / 64);
    }
    EXPECT_EQ(hand_overs, (std::vector<int>{0, 64, 128, 192}));
    EXPECT_EQ(rates, (std::vector<uint16_t>{0, 64, 64, 64}));
}

// ---------------------------------------------------------------------------
// The stand-in's run loop and timers.
// ---------------------------------------------------------------------------

std::vector<std::string> Fired;

// A timer's target that notes its name when a timer fires.
class Recorder : public NSObject {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void fired(NSTimer *) { Fired.push_back(name_); }

private:
    std::string name_;
};

TEST_F(CocoaFixture, TimersFireOnceEachInTheOrderOfTheirDates)
{
    Fired.clear();
    StandIn_Fake_Clock(10.0);
    NSRunLoop *loop = NSRunLoop::currentRunLoop();
    struct Plan {
        const char *name;
        double interval;
        uint8_t modes;
    };
    // C is due with B and added after it; D is in both modes; E only in the event-tracking mode.
    const Plan plans[] = {{"A", 0.3, NSDefaultRunLoopMode},
                          {"B", 0.1, NSDefaultRunLoopMode},
                          {"C", 0.1, NSDefaultRunLoopMode},
                          {"D", 0.2, NSDefaultRunLoopMode | NSEventTrackingRunLoopMode},
                          {"E", 0.05, NSEventTrackingRunLoopMode},
                          {"F", 0.15, NSDefaultRunLoopMode}};
    std::vector<Recorder *> targets;
    std::vector<NSTimer *> timers;
    for (const Plan &p : plans) {
        Recorder *target = new Recorder(p.name);
        targets.push_back(target);
        NSTimer *timer = NSTimer::timerWithTimeInterval_target_selector_userInfo_repeats(
            p.interval, target, TIMER_SELECTOR(Recorder, fired), nullptr, false);
        timers.push_back(timer);
        for (NSRunLoopMode mode : {NSDefaultRunLoopMode, NSEventTrackingRunLoopMode})
            if (p.modes & mode)
                loop->addTimer_forMode(timer, mode);
        EXPECT_EQ(target->retainCount(), 2u) << "the timer holds its target";
    }
    timers[5]->invalidate();   // F never fires
    EXPECT_EQ(targets[5]->retainCount(), 1u);
    loop->runUntilDate(11.0);
    EXPECT_EQ(Fired, (std::vector<std::string>{"B", "C", "D", "A"}));
    EXPECT_EQ(StandIn_Timer_Count(), 1u) << "E waits for its mode";
    EXPECT_EQ(StandIn_Autoreleased_Count(), 0u);
    loop->runMode_beforeDate(NSEventTrackingRunLoopMode, 12.0);
    EXPECT_EQ(Fired.back(), "E");
    EXPECT_EQ(Fired.size(), 5u);
    EXPECT_EQ(StandIn_Timer_Count(), 0u);
    for (Recorder *target : targets) {
        EXPECT_EQ(target->retainCount(), 1u) << "a fired timer lets its target go";
        target->release();
    }
}

// ---------------------------------------------------------------------------
// The frame timer.
// ---------------------------------------------------------------------------

std::vector<double> Tick_Times;
int Lock_Off_After = -1;

// The key reader of every frame: the tick's time, then a frame that takes 5 ms.
void Timed_Frame_Keys()
{
    Tick_Times.push_back(CFAbsoluteTimeGetCurrent());
    if (int(Tick_Times.size()) == Lock_Off_After)
        Registers[REG_FRAME_LOCK] = 0;
    Check_Keys();
    StandIn_Advance_Clock(0.005);
}

std::vector<double> Gaps()
{
    std::vector<double> gaps;
    for (size_t i = 1; i < Tick_Times.size(); i++)
        gaps.push_back(Tick_Times[i] - Tick_Times[i - 1]);
    return gaps;
}

TEST_F(CocoaEngine, EachTickArmsTheNextAfterItsFrame)
{
    Tick_Times.clear();
    Lock_Off_After = 5;
    Registers[REG_FRAME_LOCK] = 1;
    FrontEnd.ReadKeys = Timed_Frame_Keys;
    StandIn_Fake_Clock(100.0);
    BasicOpenGLView *view = Main_View();
    NSRunLoop::currentRunLoop()->runUntilDate(100.25);
    ASSERT_GE(Tick_Times.size(), 8u);
    EXPECT_NEAR(Tick_Times[0], 100.01666, 1e-9) << "the first tick, 0.01666 s after the view was made";
    const std::vector<double> gaps = Gaps();
    for (size_t i = 0; i < gaps.size(); i++) {
        // The fifth frame turns the lock off: the ticks after it come 0.00001 s after each frame.
        const double expected = i < 4 ? 0.02166 : 0.00501;
        EXPECT_NEAR(gaps[i], expected, 1e-9) << "gap " << i;
    }

    // A closed window's view arms nothing: its chain ends at the next tick.
    view->ID = CLOSED_WINDOW;
    const size_t ticks = Tick_Times.size();
    NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.1);
    EXPECT_EQ(Tick_Times.size(), ticks);
    EXPECT_EQ(StandIn_Timer_Count(), 0u);
    view->release();
}

// ---------------------------------------------------------------------------
// The keyboard fold.
// ---------------------------------------------------------------------------

// A key held from frame 1: the frames whose repeat plane (2) is set.
TEST_F(CocoaEngine, AHeldKeyRepeatsByRegisters245And246)
{
    constexpr int A = 30;
    struct Case {
        int32_t delay, interval;
        int frames;
        std::vector<int> pulses;
    };
    const Case cases[] = {
        {30, 7, 50, {1, 31, 38, 45}},
        {1, 7, 20, {1, 2, 9, 16}},
        {0, 7, 260, {1, 257}},
        {256 + 30, 256 + 2, 40, {1, 31, 33, 35, 37, 39}},   // only their low 8 bits count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay);
        memset(key_table, 0, KEY_PLANE_BYTES);
        Registers[245] = c.delay;
        Registers[246] = c.interval;
        raw_keys[A] = 1;
        std::vector<int> pulses;
        for (int frame = 1; frame <= c.frames; frame++) {
            Check_Keys();
            if (key_table[256 + A])
                pulses.push_back(frame);
            EXPECT_EQ(key_table[A], frame == 1 ? 1 : 0) << "pressed plane, frame " << frame;
            EXPECT_EQ(key_table[128 + A], 1) << "held plane, frame " << frame;
        }
        EXPECT_EQ(pulses, c.pulses);
        raw_keys[A] = 0;
    }
}

TEST_F(CocoaEngine, AReleaseKeepsTheCountdown)
{
    constexpr int Z = 44;
    Registers[245] = 30;
    raw_keys[Z] = 1;
    for (int frame = 0; frame < 5; frame++)
        Check_Keys();
    const uint8_t countdown = key_table[384 + Z];
    EXPECT_EQ(countdown, 26);
    raw_keys[Z] = 0;
    Check_Keys();
    EXPECT_EQ(key_table[Z] | key_table[128 + Z] | key_table[256 + Z], 0);
    EXPECT_EQ(key_table[384 + Z], countdown);
    // Down and up between two frames: nothing.
    raw_keys[Z] = 1;
    raw_keys[Z] = 0;
    Check_Keys();
    EXPECT_EQ(key_table[Z], 0);
}

// One wheel event is a press of slot 126 or 127 that lasts one frame.
TEST_F(CocoaEngine, AScrollFlagIsAOneFramePress)
{
    struct Case {
        uint8_t *flag;
        int slot;
    };
    const Case cases[] = {{&ScrollUpRaw, 126}, {&ScrollDownRaw, 127}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        *c.flag = 1;
        Check_Keys();
        EXPECT_EQ(key_table[c.slot], 1);
        EXPECT_EQ(key_table[128 + c.slot], 1);
        EXPECT_EQ(key_table[256 + c.slot], 1);
        EXPECT_EQ(*c.flag, 0) << "cleared by the fold";
        Check_Keys();
        EXPECT_EQ(key_table[c.slot] | key_table[128 + c.slot] | key_table[256 + c.slot], 0);
    }
}

// The keys the fold processes, in the order this platform lists them, are the front ends' set.
TEST(CocoaKeys, TheFoldedCodesAreTheFrontEndsCodes)
{
    const std::vector<uint8_t> listed = {
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47,
        17, 45, 21, 44, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 77, 75, 72, 80, 28, 15, 57, 29,
        56, 1,  42, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 14, 73, 81, 71, 79, 82, 83,
        41, 12, 13, 26, 27, 43, 39, 40, 51, 52, 53, 126, 127};
    EXPECT_EQ(listed.size(), FRONT_END_KEY_CODES);
    EXPECT_EQ(std::set<uint8_t>(listed.begin(), listed.end()),
              std::set<uint8_t>(Front_End_Key_Codes, Front_End_Key_Codes + FRONT_END_KEY_CODES));
}

// ---------------------------------------------------------------------------
// The mouse fold.
// ---------------------------------------------------------------------------

TEST_F(CocoaEngine, AClickShowsInItsFrameOnly)
{
    struct Case {
        int *button, *holding, *clicked;
    };
    const Case cases[] = {
        {&left_mouse_button, &Holding_Left_Mouse_Button, &Clicked_Left_Mouse_Button},
        {&right_mouse_button, &Holding_Right_Mouse_Button, &Clicked_Right_Mouse_Button},
        {&middle_mouse_button, &Holding_Middle_Mouse_Button, &Clicked_Middle_Mouse_Button},
    };
    for (const Case &c : cases) {
        // Per frame: the button, then the holding and clicked values after the fold.
        const int frames[][3] = {{1, 1, 1}, {1, 1, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}};
        for (const auto &f : frames) {
            *c.button = f[0];
            Mouse_Check();
            EXPECT_EQ(*c.holding, f[1]);
            EXPECT_EQ(*c.clicked, f[2]);
        }
    }
}

TEST_F(CocoaEngine, ThePointerIsKeptInsideTheViewAtTheFold)
{
    Registers[REG_VIEW_WIDTH] = 320;
    Registers[REG_VIEW_HEIGHT] = 240;
    const int cases[][4] = {{-5, 400, 0, 239}, {10, 20, 10, 20}, {320, -1, 319, 0}, {319, 239, 319, 239}};
    for (const auto &c : cases) {
        main_mouse_x = c[0];
        main_mouse_y = c[1];
        Mouse_Check();
        EXPECT_EQ(mouse_x, c[2]);
        EXPECT_EQ(mouse_y, c[3]);
        EXPECT_EQ(main_mouse_x, c[0]) << "the recorded position stays";
    }
}

} // namespace
