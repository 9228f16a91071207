#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "Scrollers/Scrollers.h"
#include "base/base.h"
#include "base/frontend.h"
#include "brask/brask.h"
#include "compile_fixture.h"
#include "fatal_pattern.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "net/screen/screen.h"
#include "game/start/start.h"
#include "net/net.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include "character_fixture.h"
#include "objects/passes/passes.h"
#include "script/instructions/handlers.h"
#include "script_fixture.h"
#include "statdef_fixture.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Game register n.
constexpr uint32_t G = NUM_RESERVED_REGISTERS;

// Instruction names for the sources below, as a game's alias file gives them.
void AddInstructionAliases()
{
    const std::pair<const char *, int32_t> names[] = {
        {"Set", 45}, {"Add", 53}, {"EndFrame", 79}, {"GoTo", 847}, {"Call_Function", 30},
    };
    for (auto [name, id] : names)
        AddAlias(name, id, 255, 0);
}

// A level running in draw mode 0 on the null front end, with the register defaults, a key table,
// the object table, bounds at their targets, and up to four game functions compiled from source.
class FrameLoop : public ::testing::Test {
protected:
    Compiler compiler;

    void SetUp() override
    {
        InitRam();
        Num_Registers = 16;
        Resize_Registers();
        Total_Keys = KEY_PLANE_BYTES;
        key_table = (uint8_t *)CheckedZalloc(Total_Keys, 1, "keys");
        Install_Null_Front_End();
        Set_Draw_Mode(0);
        Init_Object_Pointers();
        GameFuncStruct.HandlerTable = GameFuncs.data();
        AddInstructionAliases();
        for (uint32_t bound = REG_LEFT_BOUND_P0; bound <= REG_BOTTOM_BOUND_P1; bound++)
            Registers[bound] = Registers[bound + 8];
        Registers[REG_LEVEL_STATE] = 1;
    }
    void TearDown() override { GameFuncData = FuncMeta{}; }

    // Makes the sources game functions 0, 1, ...
    void Functions(const std::vector<std::string> &sources)
    {
        for (size_t i = 0; i < sources.size(); i++)
            compiler.Compile(sources[i], uint16_t(i));
        GameFuncData = FuncMeta{};
        GameFuncData.Game_Count = GameFuncData.Total_Count = 4;
        GameFuncData.Entries = compiler.entries;
        Freshen_Game_Func_Pointers();
    }
    bool Drawing() const
    {
        return Blitters.Draw_Sprite == Real_Blitters.Draw_Sprite &&
               Blitters.Draw_Layer_Flat == Real_Blitters.Draw_Layer_Flat;
    }
};

// ---------------------------------------------------------------------------
// Frame skipping.
// ---------------------------------------------------------------------------

TEST_F(FrameLoop, FrameSkipDrawsAndPresentsOneFrameInNPlusOne)
{
    struct Case {
        int32_t skip;
        const char *drawn; // per frame: D drawn and presented, - skipped
    } cases[] = {{0, "DDDDDD"}, {1, "-D-D-D"}, {2, "--D--D"}, {-1, "-D-D-D"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.skip);
        Restore_Draw_Entries();
        Registers[REG_FRAME_SKIP] = c.skip;
        Registers[REG_FRAME_SKIP_PHASE] = 0;
        std::string drawn;
        for (int frame = 0; frame < 6; frame++) {
            const uint32_t presented = Null_Frames_Presented;
            const int32_t autoscroll = bgautoscroll;
            MainLoop();
            EXPECT_EQ(bgautoscroll, autoscroll + 1) << "the level runs on every frame";
            const bool shown = Null_Frames_Presented == presented + 1;
            EXPECT_EQ(shown, Drawing()) << "frame " << frame;
            drawn += shown ? 'D' : '-';
        }
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST_F(FrameLoop, SkippedEntriesAcrossAZeroSkipAndAPause)
{
    // A script setting the skip to 0 leaves the entries as the last frame left them.
    Registers[REG_FRAME_SKIP] = 1;
    MainLoop();
    ASSERT_FALSE(Drawing());
    Registers[REG_FRAME_SKIP] = 0;
    MainLoop();
    MainLoop();
    EXPECT_FALSE(Drawing());

    // A pause that starts on a skipped frame shows its frame drawn and presented.
    Registers[REG_FRAME_SKIP] = 2;
    Registers[REG_FRAME_SKIP_PHASE] = 1;
    Registers[REG_GAME_PAUSE] = 1;
    const uint32_t presented = Null_Frames_Presented;
    const int32_t autoscroll = bgautoscroll;
    Run_Frame();
    EXPECT_TRUE(Drawing());
    EXPECT_EQ(Registers[REG_FRAME_SKIP_PHASE], 0);
    EXPECT_EQ(Null_Frames_Presented, presented + 1);
    EXPECT_EQ(bgautoscroll, autoscroll) << "a paused frame runs no level";

    // Register 253 above 1 steps one level frame and counts down.
    Registers[REG_GAME_PAUSE] = 3;
    Run_Frame();
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 2);
    EXPECT_EQ(bgautoscroll, autoscroll + 1);
}

// ---------------------------------------------------------------------------
// Fades.
// ---------------------------------------------------------------------------

TEST_F(FrameLoop, FreezingFadeStopsTheLevelUntilBothBanksAreDone)
{
    // Bank 1 is one step from black, bank 0 many: the fade ends only with bank 0.
    const uint8_t dim[3] = {1, 1, 1}, bright[3] = {200, 100, 50};
    for (uint8_t bank : {0, 1}) {
        SetPalettePtr(bank);
        for (int i = 0; i < PALETTE_REGISTERS; i++)
            Set_Palette_Register(i, bank ? dim : bright);
    }
    struct Case {
        int8_t fade;
        bool level_runs;
    } cases[] = {{2, false}, {-2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.fade));
        for (uint8_t bank : {0, 1}) {
            SetPalettePtr(bank);
            for (int i = 0; i < PALETTE_REGISTERS; i++)
                Set_Palette_Register(i, bank ? dim : bright);
        }
        PalFade = c.fade;
        int frames = 0;
        const int32_t autoscroll = bgautoscroll;
        while (PalFade != 0 && frames < 100) {
            MainLoop();
            frames++;
        }
        EXPECT_GT(frames, 2);
        EXPECT_LT(frames, 100);
        EXPECT_EQ(bgautoscroll - autoscroll, c.level_runs ? frames : 0);
        for (uint8_t bank : {0, 1}) {
            uint8_t colour[3];
            SetPalettePtr(bank);
            Get_Palette_Register(300, colour);
            EXPECT_EQ(colour[0] | colour[1] | colour[2], 0) << "bank " << int(bank);
        }
        MainLoop();
        EXPECT_EQ(bgautoscroll - autoscroll, (c.level_runs ? frames : 0) + 1) << "the level runs again";
    }
}

// ---------------------------------------------------------------------------
// Screen shake.
// ---------------------------------------------------------------------------

TEST_F(FrameLoop, ShakeRunsDownToZero)
{
    struct Case {
        int32_t shake;
        std::vector<int32_t> camera; // shake of the camera in each frame
    } cases[] = {{5, {5, -5, 4, -4, 3, -3, 2, -2, 1, -1, 0, 0}}, {3, {3, -3, 2, -2, 1, -1, 0, 0}}};
    for (const Case &c : cases) {
        Registers[REG_SHAKE_X] = c.shake;
        Registers[REG_SHAKE_Y] = -c.shake;
        Registers[REG_VIEW_X_P1] = 100;
        Registers[REG_VIEW_Y_P1] = 50;
        std::vector<int32_t> seen;
        for (size_t frame = 0; frame < c.camera.size(); frame++) {
            MainLoop();
            seen.push_back(Registers[REG_CAMERA_X] - 100);
        }
        EXPECT_EQ(seen, c.camera);
        EXPECT_EQ(Registers[REG_SHAKE_Y], 0);
    }
}

// ---------------------------------------------------------------------------
// Messages.
// ---------------------------------------------------------------------------

TEST_F(FrameLoop, MessagesShowOnlyTheLinesInsideTheView)
{
    Set_Draw_Mode(1);
    ASSERT_EQ(Registers[REG_VIEW_HEIGHT], 224);
    ASSERT_EQ(Registers[REG_BUFFER_WIDTH], 320);
    for (int i = 0; i < MESSAGE_LINES; i++) {
        snprintf(MessageStrings[i], MESSAGE_LENGTH, "%s", i == 46 ? std::string(53, 'x').c_str() : "ab");
        MessageTimer[i] = 5;
    }
    memset(double_buffer, 0x77, BufferSize);
    DrawMessages();
    for (int i = 0; i < MESSAGE_LINES; i++)
        EXPECT_EQ(MessageTimer[i], 4) << "line " << i << " runs down, shown or not";

    auto pixel = [](int x, int y) { return double_buffer[y * 320 + x]; };
    // Line 47: rows 214-221, 16 pixels wide.
    EXPECT_EQ(pixel(0, 214), 0);
    EXPECT_EQ(pixel(15, 221), 0);
    EXPECT_EQ(pixel(16, 214), 0x77);
    EXPECT_EQ(pixel(0, 222), 0x77);
    EXPECT_EQ(pixel(0, 213), 0x77);
    // Line 46: 53 characters, cut to the view's width.
    EXPECT_EQ(pixel(319, 204), 0);
    EXPECT_EQ(pixel(319, 211), 0);
    EXPECT_EQ(pixel(0, 212), 0x77);
    // Line 26 is the first inside the view (row 4); line 25 would start above it.
    EXPECT_EQ(pixel(0, 4), 0);
    EXPECT_EQ(pixel(0, 3), 0x77);
    EXPECT_EQ(pixel(0, 0), 0x77);

    // A line whose timer ran out draws nothing.
    MessageTimer[47] = 0;
    memset(double_buffer, 0x77, BufferSize);
    DrawMessages();
    EXPECT_EQ(pixel(0, 214), 0x77);
    EXPECT_EQ(MessageTimer[47], 0);
}

TEST_F(FrameLoop, MessageBandIsColourZeroAt32Bits)
{
    BitFlag = 32;
    Set_Draw_Mode(25);
    ASSERT_EQ(ColorMode, 1);
    const uint8_t red[3] = {255, 0, 0};
    Set_Palette_Register(0, red);
    AddMessage("abc");
    const int32_t y = 10 * 47 + Registers[REG_VIEW_HEIGHT] - 480;
    uint32_t *pixels = reinterpret_cast<uint32_t *>(double_buffer);
    std::fill(pixels, pixels + BufferSize / 4, 0x12345678u);
    DrawMessages();
    const int32_t pitch = Registers[REG_BUFFER_WIDTH];
    EXPECT_EQ(pixels[y * pitch + 23], LongPal[0]);
    EXPECT_NE(LongPal[0], 0x12345678u);
    EXPECT_EQ(pixels[y * pitch + 24], 0x12345678u);
}

// ---------------------------------------------------------------------------
// Camera placement.
// ---------------------------------------------------------------------------

TEST_F(FrameLoop, CameraPlacementClampsToTheBoundsUnlessTheLevelWraps)
{
    int32_t vars[NUM_BUILTIN_PLAYER_VARS] = {};
    Players[1].Vars = vars;
    struct Case {
        int32_t view_x, pan, left, right, wrap;
        int32_t expected;
    } cases[] = {
        {100, 10, 0, 1000, 0, 110},    // inside
        {-50, 0, 0, 1000, 0, 0},       // left of the left bound
        {900, 0, 0, 1000, 0, 680},     // right edge past the right bound (view 320)
        {500, 0, 600, 700, 0, 380},    // both broken: the right bound wins
        {-50, 0, 0, 1000, 1, -50},     // wrapping: no clamp
    };
    for (const Case &c : cases) {
        vars[Player_VPX] = c.view_x;
        vars[Player_VP_XPan] = c.pan;
        vars[Player_VPY] = 1000;
        Registers[REG_LEFT_BOUND_P1] = c.left;
        Registers[REG_RIGHT_BOUND_P1] = c.right;
        Registers[REG_WRAP_X_ON_P1] = c.wrap;
        Registers[REG_TOP_BOUND_P1] = 0;
        Registers[REG_BOTTOM_BOUND_P1] = 500;
        Registers[REG_CURRENT_PLAYER] = 1;
        Place_Camera();
        EXPECT_EQ(Registers[REG_VIEW_X_P1], c.expected) << c.view_x << " in " << c.left << "-" << c.right;
        EXPECT_EQ(Registers[REG_VIEW_Y_P1], 500 - Registers[REG_VIEW_HEIGHT]);
    }
    Players[1].Vars = nullptr;
}

// ---------------------------------------------------------------------------
// Views.
// ---------------------------------------------------------------------------

TEST_F(FrameLoop, SecondViewFollowsTheFirstByTheBuffersPixelSize)
{
    struct Case {
        int mode;
        uint8_t bitflag;
        size_t view_bytes;
    } cases[] = {{2, 32, 76800}, {2, 8, 76800}, {26, 32, 101760 * 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        BitFlag = c.bitflag;
        Set_Draw_Mode(c.mode);
        Play_Type = 2;
        EXPECT_EQ(Second_View_Offset(), c.view_bytes);
        uint8_t *first = double_buffer;
        DrawScreens();
        EXPECT_EQ(double_buffer, first);
        EXPECT_EQ(Registers[REG_PALETTE_BANK], 1);
    }
}

// ---------------------------------------------------------------------------
// Levels.
// ---------------------------------------------------------------------------

TEST_F(FrameLoop, LevelChangeWaitsSixteenFramesThenLoadsOnce)
{
    // Function 0, the act's initial function, counts its runs in G1 and starts function 1,
    // which counts level frames in G2.
    Functions({"#Add: R1: 1: R1\n#Call_Function: 1\n",
               "@Top\n#Add: R2: 1: R2\n#EndFrame\n#GoTo: @Top\n"});
    ActInitInitFunc = 0;
    // Zone and act already loaded: nothing to read.
    Registers[REG_ZONE_TO_RUN] = Registers[REG_ZONE_LOADED] = 2;
    Registers[REG_ACT_TO_RUN] = Registers[REG_ACT_LOADED] = 1;
    Registers[REG_LEVEL_STATE] = 0;
    Registers[REG_WRAP_X_ON_P0] = 1;
    std::string trace;
    for (int frame = 1; frame <= 19; frame++) {
        Registers[REG_DISPLAY_FLAGS] |= 2;
        MainLoop();
        if (!(Registers[REG_DISPLAY_FLAGS] & 2))
            trace += 'S'; // silence asked for
        trace += char('0' + Registers[G + 1]);
        trace += char('0' + Registers[G + 2]);
        trace += ' ';
    }
    std::string expected = "S00 ";
    for (int frame = 2; frame <= 16; frame++)
        expected += "00 ";
    // The act's function starts function 1 in the same pass; the level runs from frame 18.
    expected += "11 12 13 ";
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
    EXPECT_EQ(Registers[REG_WRAP_X_ON_P0], 0);
    EXPECT_EQ(Game_Mode, 0);
}

TEST_F(FrameLoop, InitLevelPlacesViewsAndJumpsTheBoundsToTheirTargets)
{
    int32_t vars[2][NUM_BUILTIN_PLAYER_VARS] = {};
    vars[0][Player_X_Pos] = 1100;
    vars[0][Player_Y_Pos] = 101;
    vars[0][Player_Flags] = 1 << 4; // the camera follows player 0 only
    vars[1][Player_X_Pos] = 50;
    for (uint32_t p : {0u, 1u}) {
        Players[p].Vars = vars[p];
        Players[p].Type = uint8_t(3 + p);
        Players[p].Active = 1;
    }
    Registers[REG_ZONE_TO_RUN] = Registers[REG_ZONE_LOADED] = 2;
    Registers[REG_ACT_TO_RUN] = Registers[REG_ACT_LOADED] = 1;
    Registers[REG_TARGET_LEFT_P0] = 0;
    Registers[REG_TARGET_RIGHT_P0] = 1200;
    Registers[REG_TARGET_TOP_P0] = 0;
    Registers[REG_TARGET_BOTTOM_P0] = 1000;
    Registers[REG_TARGET_RIGHT_P1] = 777;
    Registers[REG_VIEW_X_P1] = 5;
    Registers[REG_LEVEL_STATE] = 0;
    Init_Level();

    EXPECT_EQ(vars[0][Player_VPX], 1100 - 160);
    EXPECT_EQ(vars[0][Player_VPY], 101 - 120);
    EXPECT_EQ(Registers[REG_VIEW_X_P0], 1200 - 320) << "clamped to the right bound";
    EXPECT_EQ(Registers[REG_VIEW_Y_P0], 0) << "clamped to the top bound";
    EXPECT_EQ(Registers[REG_VIEW_X_P1], 5) << "player 1's camera does not follow";
    for (uint32_t bound = REG_LEFT_BOUND_P0; bound <= REG_BOTTOM_BOUND_P1; bound++)
        EXPECT_EQ(Registers[bound], Registers[bound + 8]) << "register " << bound;
    for (uint32_t p : {0u, 1u}) {
        EXPECT_EQ(Players[p].Active, 0);
        EXPECT_EQ(vars[p][Player_Type], int32_t(3 + p));
        EXPECT_EQ(vars[p][Player_Curr_Boundary], 65535);
        Players[p].Vars = nullptr;
    }
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
}

// Level start runs the Before function of each active player's movement mode once, in the
// player's scripts with the player loop; the game functions' loop is back afterwards.
TEST_F(FrameLoop, InitLevelRunsTheModesBeforeFunctionOfActivePlayers)
{
    CharacterWorld characters;
    characters.functions.Add("before0", {{CHR_TRACE, 1}});
    characters.functions.Add("after0", {{CHR_TRACE, 2}});
    characters.functions.Add("before1", {{CHR_TRACE, 3}});
    HandBuiltCharacter &chr = characters.Character();
    chr.Mode(0, 1);
    chr.Mode(2, 1);
    characters.Install();
    for (PlayerSlot &slot : Players) {
        slot.Type = 0;
        characters.Attach(slot);
    }
    Players[0].Vars[Player_Movement_Mode] = 1;
    // The act's initial function marks slot 0 active, as spawning its player object does.
    constexpr int32_t MARK_ACTIVE = 1002;
    GameFuncs[MARK_ACTIVE] = [] { Players[0].Active = 1; };
    HandBuiltFunctions act;
    act.Add("act", {{MARK_ACTIVE}});
    GameFuncData.Entries = act.Entries();
    GameFuncData.Game_Count = GameFuncData.Total_Count = act.Count();
    ActInitInitFunc = 0;
    Registers[REG_ZONE_TO_RUN] = Registers[REG_ZONE_LOADED] = 2;
    Registers[REG_ACT_TO_RUN] = Registers[REG_ACT_LOADED] = 1;
    Registers[REG_LEVEL_STATE] = 0;
    Init_Level();
    EXPECT_EQ(Character_Log(), "30P");
    EXPECT_EQ(GameFuncs[28], Func_Loop);
}

TEST_F(FrameLoop, SoundWaitModeReturnsToTheLevel)
{
    Game_Mode = 1;
    for (int frame = 0; frame < 16; frame++) {
        MainLoop();
        EXPECT_EQ(Game_Mode, 1) << frame;
    }
    MainLoop();
    EXPECT_EQ(Game_Mode, 0);
    EXPECT_EQ(soundwaitcount, 0);
}

TEST_F(FrameLoop, QueuedFunctionRunsBeforeTheGamesOwnPass)
{
    // Function 1 (queued, as the tracker's event) sets G3 from its parameter; function 0, in the
    // game's scheduler, copies G3 into G4 each frame.
    Functions({"@Top\n#Add: R3: 0: R4\n#EndFrame\n#GoTo: @Top\n", "#Add: r10: 0: R3\n"});
    CurrFuncStruct = &GameFuncStruct;
    Func_CallFunction(0);
    Queue_Game_Function(1, 42);
    Registers[REG_TRACKER_EVENT] = 0;
    MainLoop();
    EXPECT_EQ(Registers[G + 4], 42);
}

TEST_F(FrameLoop, PausedFramesRunThePauseFunctionUntilCtrlNine)
{
    // Function 0 counts paused frames in G1; the level's frames count in bgautoscroll.
    Functions({"#Add: R1: 1: R1\n"});
    PauseFunc = 0;
    Registers[REG_GAME_PAUSE] = 1;
    NewMode = 1;
    const int32_t autoscroll = bgautoscroll;
    Null_Queue_Keys({});
    Null_Queue_Keys({});
    Null_Queue_Keys({29, 10});
    Null_Queue_Keys({});
    for (int frame = 0; frame < 4; frame++)
        Run_Frame();
    EXPECT_EQ(Registers[REG_DRAW_MODE], 1) << "the requested draw mode comes first";
    EXPECT_EQ(Registers[G + 1], 3);
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 0);
    EXPECT_EQ(bgautoscroll, autoscroll + 1);
}

// The pause status object's moves and draws in the paused frames.
int Pause_Moves = 0;
int Pause_Draws = 0;

void Count_Move()
{
    Pause_Moves++;
    Move_Titlecard();
}

void Count_Draw()
{
    Pause_Draws++;
}

TEST_F(FrameLoop, APauseStatusObjectShowsUntilItsScriptUnpauses)
{
    // Its script yields once, then unpauses the game and destroys the status object.
    Stat_Banks(1);
    StatusObjectDef &def = Make_Stat_Def(0, {.scripts = 1});
    Set_Stat_Script(def, 0, {{79}, {45, int32_t(REG_GAME_PAUSE), 0}, {0}});
    Pause_Moves = Pause_Draws = 0;
    Move_Calls.Move_Titlecard = Count_Move;
    Draw_Calls.Draw_Titlecard = Count_Draw;
    int32_t pause[8] = {1398, 0};
    ThisFunc = pause;
    Func_PauseGame_StatObj();
    ASSERT_NE(PauseObject, nullptr);
    ObjectRecord *menu = PauseObject;
    for (int frame = 0; frame < 3; frame++) {
        Null_Queue_Keys({});
        Run_Frame();
    }
    EXPECT_EQ(Pause_Moves, 2);
    EXPECT_EQ(Pause_Draws, 1) << "drawn in the first paused frame, gone in the second";
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 0);
    EXPECT_EQ(Stat_Object_Of(menu), nullptr);
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);

    // Paused again: the menu that destroyed itself is not moved again.
    Registers[REG_GAME_PAUSE] = 1;
    Null_Queue_Keys({});
    Run_Frame();
    EXPECT_EQ(Pause_Moves, 2);

    // A pause whose spawn was refused shows nothing.
    pause[1] = 7;
    ThisFunc = pause;
    Func_PauseGame_StatObj();
    EXPECT_EQ(PauseObject, nullptr);
    Null_Queue_Keys({});
    Run_Frame();
    EXPECT_EQ(Pause_Moves + Pause_Draws, 3);
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 1);
}

// ---------------------------------------------------------------------------
// Modes and volumes.
// ---------------------------------------------------------------------------

// Mode 128 runs the selection screen on a cleared buffer: its first frame leaves the start state
// for the main menu.
TEST_F(FrameLoop, SelectionModeRunsTheSelectionScreen)
{
    memset(double_buffer, 7, BufferSize);
    Game_Mode = 128;
    DBTabSelection = -2;
    MainLoop();
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_EQ(DBTabSelection, -5);
    EXPECT_EQ(std::count(double_buffer, double_buffer + BufferSize, 7), 0);
}

// Mode 129 runs the downloader on a cleared buffer: a list with nothing left to do ends in the
// frame, back to the installed games.
TEST_F(FrameLoop, DownloadModeRunsTheDownloaderAndReturnsToTheSelection)
{
    Net_Repository_Host = NET_NO_HOST;
    memset(double_buffer, 7, BufferSize);
    Game_Mode = 129;
    MainLoop();
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(DBTabSelectOld, -1);
    const std::vector<std::string> posted = Posted_Messages();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "Download Complete!"), posted.end());
    EXPECT_EQ(std::count(double_buffer, double_buffer + BufferSize, 7), 0);
}

TEST_F(FrameLoop, VolumesSlideOnOddFrames)
{
    musvol = 10;
    mustarg = 13;
    sfxvol = 40;
    sfxtarg = 38;
    Registers[REG_FRAME_COUNTER] = 0;
    std::vector<int> music, effects;
    for (int frame = 0; frame < 8; frame++) {
        MainLoop();
        music.push_back(musvol);
        effects.push_back(sfxvol);
    }
    EXPECT_EQ(music, (std::vector<int>{10, 11, 11, 12, 12, 13, 13, 13}));
    EXPECT_EQ(effects, (std::vector<int>{40, 39, 39, 38, 38, 38, 38, 38}));
    EXPECT_EQ(Registers[REG_FRAME_COUNTER], 8);
}

// A script sets the music volume at once, then fades it: one unit every second frame to the target.
TEST_F(FrameLoop, AScriptsFadeRaisesTheMusicVolumeEverySecondFrame)
{
    ScriptWorld::Run(Func_SetMusicVol, {1405, 40});
    ScriptWorld::Run(Func_FadeMusic, {1403, 60});
    EXPECT_EQ(musvol, 40);
    Registers[REG_FRAME_COUNTER] = 0;
    std::vector<int> music;
    for (int frame = 0; frame < 44; frame++) {
        MainLoop();
        music.push_back(musvol);
    }
    for (int frame = 0; frame < 44; frame++)
        ASSERT_EQ(music[frame], std::min(60, 40 + (frame + 1) / 2)) << "frame " << frame;
}

TEST_F(FrameLoop, AfterAJingleBothVolumesRiseFromZero)
{
    const auto frames = [](uint32_t count, int8_t value) {
        SoundSample s;
        s.data = (int8_t *)malloc(2 * count);
        memset(s.data, value, 2 * count);
        s.length = count;
        s.rate = 44100;
        return s;
    };
    Music.resize(1);
    Music[0].type = 0;
    Music[0].first = frames(4, -10);
    NumMusics = 1;
    SoundSample music = frames(8, 10);
    Play_Music(&music);
    Run_Frame();
    Play_Sound_Overpower(0);
    Run_Frame();
    // The jingle ends within a frame's sound, and the mixer sets both volumes to 0.
    std::vector<int16_t> sound(2 * 735);
    Headless_Render_Audio(sound.data(), 735);
    EXPECT_EQ(sound[0], -640);
    ASSERT_EQ(musvol, 0);
    ASSERT_EQ(sfxvol, 0);
    Registers[REG_FRAME_COUNTER] = 0;
    std::vector<int> music_volumes, effect_volumes;
    for (int frame = 0; frame < 130; frame++) {
        MainLoop();
        music_volumes.push_back(musvol);
        effect_volumes.push_back(sfxvol);
    }
    // One unit every second frame, back to the targets.
    for (int frame = 0; frame < 130; frame++) {
        ASSERT_EQ(music_volumes[frame], std::min(64, (frame + 1) / 2)) << "frame " << frame;
        ASSERT_EQ(effect_volumes[frame], music_volumes[frame]) << "frame " << frame;
    }
    Free_Sound_Sample(music);
}

TEST_F(FrameLoop, CtrlOEndsTheFrameAtOnce)
{
    NoPack = 1;
    key_table[128 + 29] = key_table[128 + 24] = 1;
    const int32_t autoscroll = bgautoscroll;
    MainLoop();
    EXPECT_EQ(bgautoscroll, autoscroll);
    EXPECT_EQ(Registers[REG_FRAME_COUNTER], 0);
}

} // namespace
