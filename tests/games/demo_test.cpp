// The demo game as built (DEMO_GAME, the run folder's "demo") run headless for a few hundred frames
// with a fixed key script: what must hold whatever its art looks like.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "net/net.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "objects/spawn/objfile.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "game_copy.h"
#include "testsupport.h"
#include "packbuild.h"
#include "base/sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Key codes of the hot keys and the demo's keys the script presses.
constexpr uint8_t KEY_ESC = 1, KEY_F5 = 63, KEY_F6 = 64, KEY_F7 = 65, KEY_F10 = 68;
constexpr uint8_t KEY_ENTER = 28, KEY_SPACE = 57, KEY_RIGHT = 77, KEY_DOWN = 80, KEY_UP = 72;
// The title would show for 240 frames after its 16-frame load wait; Enter at frame TITLE_ENDED
// ends it early, and the level runs from LEVEL_RUNNING on.
constexpr int TITLE_ENDED = 170;
constexpr int LEVEL_RUNNING = 250;
// In the level: Right held, then Down held, then Space twice.
constexpr int RIGHT_FROM = 260, RIGHT_TO = 309, DOWN_FROM = 320, DOWN_TO = 349;
constexpr int DRAIN = 380, FLOOD = 420;
constexpr int FRAMES = 600;
// The demo's register ViewEvents (the eleventh of vars.lst): the runs of the level's camera event
// function.
constexpr uint32_t REG_VIEW_EVENT_RUNS = NUM_RESERVED_REGISTERS + 10;

// The demo copied into a program folder of its own.
struct DemoRun : GameCopy {
    DemoRun() : GameCopy(DEMO_GAME) {}
};

std::set<uint32_t> Colours(const uint8_t *pixels, size_t bytes)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t c;
        std::memcpy(&c, pixels + i, 4);
        colours.insert(c);
    }
    return colours;
}

TEST(DemoGame, CompilesOnlyInstructionsThatHaveHandlers)
{
    DemoRun demo;
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    ASSERT_EQ(GameFuncData.Total_Count, 9);
    for (uint32_t f = 0; f < GameFuncData.Total_Count; f++) {
        const FuncEntry &entry = GameFuncData.Entries[f];
        SCOPED_TRACE(entry.Name);
        ASSERT_GT(entry.Count, 1);
        for (uint32_t i = 0; i < entry.Count; i++) {
            const int32_t id = entry.Instructions[i][0];
            ASSERT_GE(id, 0);
            ASSERT_LT(uint32_t(id), NUM_INSTRUCTIONS);
            EXPECT_FALSE(Handler_Is_Pending(GameFuncs[id])) << "instruction " << id << ": " << InstructionNames[id];
        }
    }
    // The marble's functions (its character, chars/marble) likewise.
    ASSERT_EQ(PlayerFuncsData.Total_Count, 9);
    for (uint32_t f = 0; f < PlayerFuncsData.Total_Count; f++) {
        const FuncEntry &entry = PlayerFuncsData.Entries[f];
        for (uint32_t i = 0; i < entry.Count; i++)
            EXPECT_FALSE(Handler_Is_Pending(GameFuncs[entry.Instructions[i][0]])) << entry.Name;
    }
    // The mover, animation and collision scripts of the objects likewise, each in the table that runs
    // it.
    ASSERT_EQ(MoverFuncsData.Total_Count, 5);
    ASSERT_EQ(AnimationFuncsData.Total_Count, 3);
    ASSERT_EQ(CollisionFuncsData.Total_Count, 4);
    using Scripts = std::pair<const FuncMeta *, const InstructionTable *>;
    for (const auto &[list, table] : {Scripts{&MoverFuncsData, &GameFuncs}, Scripts{&AnimationFuncsData, &AniFuncs},
                                      Scripts{&CollisionFuncsData, &GameFuncs}})
        for (uint32_t f = 0; f < list->Total_Count; f++) {
            const FuncEntry &entry = list->Entries[f];
            SCOPED_TRACE(entry.Name);
            for (uint32_t i = 0; i < entry.Count; i++)
                EXPECT_FALSE(Handler_Is_Pending((*table)[entry.Instructions[i][0]]))
                    << InstructionNames[entry.Instructions[i][0]];
        }
    EXPECT_STREQ(Null_Window_Title, "Marblekite Demo");
}

// The level's one object of the demo's own type: the kite, placed by the level's layout file.
const ObjectRecord *Kite()
{
    const ObjectRecord *kite = nullptr;
    for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
        if (Object[i]->Values[ObjValue_Type] == 1) {
            EXPECT_EQ(kite, nullptr) << "one kite";
            kite = Object[i];
        }
    return kite;
}

// The keys held on each frame: the hot keys on the title, each held for two frames (their
// messages show in the demo's font), Enter, then the level's keys and Escape.
std::map<int, std::vector<uint8_t>> Key_Script()
{
    std::map<int, std::vector<uint8_t>> keys;
    for (auto [frame, key] : std::map<int, uint8_t>{{100, KEY_F6}, {110, KEY_F5}, {120, KEY_F7}, {130, KEY_F7},
                                                    {140, KEY_F10}, {150, KEY_F10}, {TITLE_ENDED, KEY_ENTER},
                                                    {DRAIN, KEY_SPACE}, {FLOOD, KEY_SPACE}, {FRAMES, KEY_ESC}})
        keys[frame] = keys[frame + 1] = {key};
    for (int frame = RIGHT_FROM; frame <= RIGHT_TO; frame++)
        keys[frame] = {KEY_RIGHT};
    for (int frame = DOWN_FROM; frame <= DOWN_TO; frame++)
        keys[frame] = {KEY_DOWN};
    return keys;
}

// Queues the key script for a started game; without `space`, the level's Space presses are left out.
void Queue_Key_Script(bool space = true)
{
    std::map<int, std::vector<uint8_t>> keys = Key_Script();
    if (!space) {
        for (int frame : {DRAIN, DRAIN + 1, FLOOD, FLOOD + 1})
            keys.erase(frame);
    }
    for (int frame = 1; frame <= FRAMES; frame++)
        Null_Queue_Keys(keys.count(frame) ? keys[frame] : std::vector<uint8_t>{});
}

TEST(DemoGame, KeyScriptRunsTheTitleAndTheLevel)
{
    DemoRun demo;
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    Queue_Key_Script();

    std::set<std::string> messages;
    std::map<int, int32_t> view_x, view_y, water_line;
    std::set<uint32_t> star, water;
    std::map<int, int32_t> frame_rate_shown;
    std::map<std::string, int> first_shown;
    std::map<int, int32_t> kite_x;
    std::set<int32_t> kite_mirror;
    std::set<int> faded;
    bool kite_animated = true;
    std::map<int, int16_t> kite_frame;
    int level_from = 0;
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++) {
            if (PalFade > 0)
                faded.insert(frame);
            Run_Frame();
            for (int line = 0; line < MESSAGE_LINES; line++)
                if (MessageTimer[line] && messages.insert(MessageStrings[line]).second)
                    first_shown[MessageStrings[line]] = frame;
            frame_rate_shown[frame] = Registers[REG_DISPLAY_FLAGS] & 1;
            if (!level_from && Registers[REG_ACT_LOADED] == 1 && Registers[REG_LEVEL_STATE] == 1)
                level_from = frame;
            if (frame >= LEVEL_RUNNING) {
                view_x[frame] = Registers[REG_VIEW_X_P0];
                view_y[frame] = Registers[REG_VIEW_Y_P0];
                water_line[frame] = Registers[REG_WATER_LINE];
                star.insert(Palettes[7]);   // entry 7 cycles through three colours
                water.insert(Palettes[28]); // entries 28-31 rotate
                const ObjectRecord *kite = Kite();
                ASSERT_NE(kite, nullptr) << "frame " << frame;
                kite_x[frame] = kite->Values[ObjValue_X_Pos];
                // The built-in drawer draws the frame of its running animation slot, mirrored by
                // flags bit 0.
                kite_mirror.insert(kite->Values[ObjValue_Flags] & 1);
                const AniFuncStruct &animation = kite->Ani_Scripts;
                kite_animated = kite_animated && animation.SlotCount >= 1 &&
                                animation.SlotFunctions[0] < animation.FunctionCount;
                if (animation.SlotCount >= 1)
                    kite_frame[frame] = animation.Frames[0];
            }
            if (frame == FRAMES - 1) {
                // The last level frame: many colours in the render buffer and in the frame shown.
                ASSERT_EQ(ColorMode, 1) << "the demo draws in the 32-bit mode it asks for";
                EXPECT_GT(Colours(double_buffer, BufferSize).size(), 16u);
                ASSERT_NE(ScreenBuffer, nullptr);
                EXPECT_GT(Colours(ScreenBuffer, ScreenBufferSize).size(), 16u);
            }
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);

    EXPECT_EQ(GameRunning, 0) << "Escape ends the program";
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
    EXPECT_EQ(Registers[REG_ZONE_LOADED], 0);
    EXPECT_EQ(Registers[REG_ACT_LOADED], 1) << "the title handed over to the level";
    EXPECT_EQ(Num_Tile_Planes, 4);

    // The kite flies a pixel a frame to the right, whatever the view does, and comes home to
    // X 120 after 480 pixels; it stands still only while a palette fade holds the game.
    for (int frame = LEVEL_RUNNING + 1; frame < FRAMES; frame++) {
        const int32_t step = kite_x[frame] - kite_x[frame - 1];
        // A frame that began in a freezing fade (the drain's flash) moves nothing.
        if (faded.count(frame)) {
            ASSERT_EQ(step, 0) << "frame " << frame;
            continue;
        }
        ASSERT_TRUE(step == 1 || (kite_x[frame] == 120 && kite_x[frame - 1] == 600)) << "frame " << frame;
    }

    // Its tail swings: the frame the drawer draws is plain, then mirrored, every eight pixels.
    EXPECT_TRUE(kite_animated);
    EXPECT_EQ(kite_mirror, (std::set<int32_t>{0, 1}));
    // Draining the water switches it to its second animation (the other frame), flooding back.
    EXPECT_EQ(kite_frame[DRAIN - 1], 0);
    EXPECT_EQ(kite_frame[FLOOD - 1], 1);
    EXPECT_EQ(kite_frame[FRAMES - 1], 0);
    // The level's camera event ran its function once (for the first player; the second stops at
    // the run-once mark) when the level started with the view inside it.
    EXPECT_EQ(Registers[REG_VIEW_EVENT_RUNS], 1);
    EXPECT_GT(first_shown["THE VIEW ENTERED A BOUNDARY EVENT"], TITLE_ENDED);

    // Enter ended the title before its time.
    EXPECT_GT(level_from, TITLE_ENDED);
    EXPECT_LT(level_from, LEVEL_RUNNING);

    // The view moves only with the arrow keys: right while Right is held, down while Down is, 4
    // pixels a frame, and stands still before, between and after.
    ASSERT_EQ(view_x.count(FRAMES - 1), 1u);
    for (int frame = LEVEL_RUNNING; frame < RIGHT_FROM; frame++)
        ASSERT_EQ(std::make_pair(view_x[frame], view_y[frame]), std::make_pair(0, 0)) << "frame " << frame;
    EXPECT_GT(view_x[RIGHT_TO + 2], 100);
    EXPECT_EQ(view_y[RIGHT_TO + 2], 0);
    for (int frame = RIGHT_FROM + 2; frame <= RIGHT_TO; frame++)
        EXPECT_EQ(view_x[frame] - view_x[frame - 1], 4) << "frame " << frame;
    EXPECT_GT(view_y[DOWN_TO + 2], 50);
    for (int frame = RIGHT_TO + 2; frame < FRAMES; frame++)
        ASSERT_EQ(view_x[frame], view_x[RIGHT_TO + 2]) << "frame " << frame;
    for (int frame = DOWN_TO + 2; frame < FRAMES; frame++)
        ASSERT_EQ(view_y[frame], view_y[DOWN_TO + 2]) << "frame " << frame;

    // Space drains the water (its line below the level) and floods it again, with messages; the
    // line moves every frame while there is water.
    EXPECT_LT(water_line[DRAIN - 1], 384);
    std::set<int32_t> lines;
    for (int frame = DRAIN - 20; frame < DRAIN; frame++)
        lines.insert(water_line[frame]);
    EXPECT_GE(lines.size(), 3u);
    EXPECT_GE(water_line[DRAIN + 5], 384);
    EXPECT_GE(water_line[FLOOD - 1], 384);
    EXPECT_LT(water_line[FLOOD + 5], 384);
    EXPECT_GE(first_shown["THE WATER DRAINS AWAY"], DRAIN);
    EXPECT_GE(first_shown["THE WATER RISES AGAIN"], FLOOD);
    EXPECT_GE(star.size(), 3u);
    EXPECT_GE(water.size(), 4u);
    // F10 showed the frame rate and hid it again.
    EXPECT_EQ(frame_rate_shown[139], 0);
    EXPECT_EQ(frame_rate_shown[145], 1);
    EXPECT_EQ(frame_rate_shown[155], 0);

    // Every message is one the demo or a hot key posts: none of a fault.
    std::set<std::string> expected = {"MARBLEKITE GAME ENGINE - YARV DEMO", "ENTER OR SPACE FOR THE LEVEL",
                                      "F5 F6 FRAME SKIP  F7 FRAME LOCK", "F10 FRAME RATE  ESC QUIT",
                                      "ARROWS SCROLL  SPACE DRAINS THE WATER", "FOUR PLANES, FOUR SCROLL KINDS",
                                      "THE WATER DRAINS AWAY", "THE WATER RISES AGAIN",
                                      "THE VIEW ENTERED A BOUNDARY EVENT", "FrameSkip = 1",
                                      "FrameSkip = 0", "FrameLock Off", "FrameLock On"};
    // Without the engine's data folder beside the game the start-up cannot find the engine's
    // global palette (the demo brings its own, read once the game is loaded).
    if (!std::filesystem::exists(demo.data))
        expected.insert("Can't find global palette file");
    for (const std::string &message : messages)
        EXPECT_TRUE(expected.count(message)) << "unexpected message \"" << message << "\"";
    for (const char *hot : {"FrameSkip = 1", "FrameSkip = 0", "FrameLock Off", "FrameLock On"})
        EXPECT_TRUE(messages.count(hot)) << hot;
}

// The demo's Ogg Vorbis tune, read from the built game as the engine reads game files and played
// once through the mixer: its first note is heard at its pitch and level, and it ends in silence.
// The level's initial function places the kite from "act1.obj", made at build time by the
// engine's own writer: it starts at its place with its home value and its two scripts, and flies.
TEST(DemoGame, TheKiteIsPlacedFromTheLayoutFile)
{
    DemoRun demo;
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    Queue_Key_Script();
    int32_t first_x = -1;
    try {
        for (int frame = 1; frame < LEVEL_RUNNING && first_x < 0; frame++) {
            Run_Frame();
            if (Registers[REG_ACT_LOADED] == 1 && Registers[REG_LEVEL_STATE] == 1) {
                const ObjectRecord *kite = Kite();
                ASSERT_NE(kite, nullptr) << "frame " << frame;
                first_x = kite->Values[ObjValue_X_Pos];
                EXPECT_EQ(kite->Values[ObjValue_Y_Pos], 72);
                EXPECT_EQ(kite->Values[ObjValue_Prior], 15);
                ASSERT_EQ(kite->Num_Values, 14);
                EXPECT_EQ(kite->Values[13], 120) << "KiteHome";
                ASSERT_EQ(kite->Mover_Scripts.SlotCount, 1);
                EXPECT_EQ(kite->Drawer_Scripts.SlotCount, 0) << "the built-in drawer draws it";
                ASSERT_EQ(kite->Ani_Scripts.SlotCount, 1);
                EXPECT_EQ(kite->Ani_Scripts.SlotFunctions[0], 0) << "KiteTail";
            }
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);
    // Placed at X 120; its mover may have taken its first step in the level's first frame.
    EXPECT_GE(first_x, 120);
    EXPECT_LE(first_x, 121);
    EXPECT_STREQ(objfile, "act1.obj");
}

// The same game with the save instruction after the load, naming the same text: it writes the
// bytes it loaded back (a save to a path other than the file loaded last says nothing), and the
// kite flies on from the level's start.
TEST(DemoGame, SavingTheLoadedLayoutWritesItBackUnchanged)
{
    DemoRun demo;
    const std::string script = demo.game + "/scripts/levelinit.txt";
    std::string text = ReadFileText(script);
    const std::string load = "#Load_Objects: PlacedObjects\n";
    ASSERT_NE(text.find(load), std::string::npos);
    text.insert(text.find(load) + load.size(), "#1133: PlacedObjects\n");
    {
        FILE *f = fopen(script.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    const std::string placed = ReadFileText(demo.game + "/act1.obj");
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(demo.game + "/act1.obj", long_ago);
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    Queue_Key_Script();
    std::set<std::string> messages;
    std::vector<int32_t> kite_x;
    try {
        for (int frame = 1; frame < LEVEL_RUNNING; frame++) {
                    Run_Frame();
            for (int line = 0; line < MESSAGE_LINES; line++)
                if (MessageTimer[line])
                    messages.insert(MessageStrings[line]);
            if (Registers[REG_ACT_LOADED] == 1 && Registers[REG_LEVEL_STATE] == 1) {
                const ObjectRecord *kite = Kite();
                ASSERT_NE(kite, nullptr);
                kite_x.push_back(kite->Values[ObjValue_X_Pos]);
            }
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);
    EXPECT_EQ(messages.count("Cannot write file act1.obj"), 0u);
    EXPECT_GT(std::filesystem::last_write_time(demo.game + "/act1.obj"), long_ago) << "written again";
    EXPECT_EQ(ReadFileText(demo.game + "/act1.obj"), placed);
    ASSERT_GT(kite_x.size(), 10u);
    EXPECT_EQ(kite_x.back() - kite_x.front(), int32_t(kite_x.size() - 1)) << "a pixel a frame";
}

TEST(DemoGame, TheTunePlaysThroughTheMixer)
{
    DemoRun demo;
    SetGameFolder(demo.game.c_str());
    ASSERT_TRUE(SysChangeFolder(demo.game.c_str()));
    BFile tune;
    ASSERT_EQ(bopen("music/theme.ogg", &tune), 1);
    Play_Ogg(&tune);
    Next_Ogg(nullptr);
    Service_Audio();
    ASSERT_NE(Vorbis, nullptr) << MessageStrings[MESSAGE_LINES - 1];
    constexpr uint32_t LENGTH = 79380, FIRST_NOTE = 8820;
    std::vector<int16_t> sound(2 * (LENGTH + 2000));
    Headless_Render_Audio(sound.data(), LENGTH + 2000);
    std::vector<size_t> rising;
    int peak = 0;
    for (size_t i = 500; i < FIRST_NOTE - 500; i++) {
        if (sound[2 * (i - 1)] < 0 && sound[2 * i] >= 0)
            rising.push_back(i);
        peak = std::max(peak, int(sound[2 * i]));
    }
    ASSERT_GE(rising.size(), 45u);
    // Middle C: 168.56 samples a period at 44100 Hz; 0.35 of full scale is byte 44.8, at volume 64.
    EXPECT_NEAR(double(rising.back() - rising.front()) / double(rising.size() - 1), 44100.0 / 261.63, 0.5);
    EXPECT_NEAR(peak, 45 * 64, 4 * 64);
    EXPECT_EQ(Vorbis, nullptr) << "played once";
    for (size_t i = LENGTH + 100; i < LENGTH + 2000; i++)
        ASSERT_EQ(sound[2 * i], 0) << "frame " << i;
    KillOgg();
    Service_Audio();
    bclose(&tune);
}

// Status objects drawn in the frame, counted on the way to the engine's drawing.
int Status_Draws = 0;

void Count_Status_Draw()
{
    Status_Draws++;
    Draw_Titlecard();
}

// Register n of the game's own registers (vars.lst: Score is the ninth, Choice the tenth).
constexpr uint32_t REG_SCORE = NUM_RESERVED_REGISTERS + 8, REG_CHOICE = NUM_RESERVED_REGISTERS + 9;
// On the title: Down moves the menu to its second line, Up back to the first; Enter there (the key
// script's) asks for the level.
constexpr int MENU_DOWN = 156, MENU_UP = 163;

TEST(DemoGame, TheTitleMenuAnswersTheKeysAndTheLevelShowsItsScore)
{
    DemoRun demo;
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    std::map<int, std::vector<uint8_t>> keys = Key_Script();
    keys[MENU_DOWN] = {KEY_DOWN};
    keys[MENU_UP] = {KEY_UP};
    for (int frame = 1; frame <= FRAMES; frame++)
        Null_Queue_Keys(keys.count(frame) ? keys[frame] : std::vector<uint8_t>{});
    Draw_Calls.Draw_Titlecard = Count_Status_Draw;
    std::map<int, int32_t> choice, score, live;
    std::map<int, int> draws;
    try {
        for (int frame = 1; frame <= FRAMES - 1 && GameRunning; frame++) {
            Status_Draws = 0;
            Run_Frame();
            choice[frame] = Registers[REG_CHOICE];
            score[frame] = Registers[REG_SCORE];
            live[frame] = int32_t(Num_Live_Stat_Objects());
            draws[frame] = Status_Draws;
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);

    // The menu lives and draws on the title, follows Down and Up, and is gone in the level, where
    // the score display lives and draws every frame while the score counts the frames.
    EXPECT_EQ(live[MENU_DOWN - 1], 1);
    EXPECT_EQ(draws[MENU_DOWN - 1], 1);
    EXPECT_EQ(choice[MENU_DOWN - 1], 1);
    EXPECT_EQ(choice[MENU_DOWN + 1], 2);
    EXPECT_EQ(choice[MENU_UP + 1], 1);
    for (int frame = LEVEL_RUNNING; frame < DRAIN; frame++) {
        ASSERT_EQ(live[frame], 1) << "frame " << frame;
        ASSERT_EQ(draws[frame], 1) << "frame " << frame;
        ASSERT_EQ(score[frame], score[frame - 1] + 1) << "frame " << frame;
    }
}

// The title menu's first line slides up from row 250 to row 160 at 4 pixels a frame; the choice
// stays hidden, and the keys off, until both lines have arrived, and shows from the next frame.
TEST(DemoGame, TheTitleMenuSlidesInThenShowsTheChoice)
{
    DemoRun demo;
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    std::vector<int32_t> rows;
    std::vector<int> shown;
    // Until the frame after the arrival has been seen.
    for (int frame = 1; frame <= 80 && (rows.size() < 2 || rows[rows.size() - 2] != 160); frame++) {
        Run_Frame();
        const ActiveStatObj *menu = nullptr;
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE] && !menu; i++)
            if (Object[i]->Values[ObjValue_Type] == OBJ_STATUS)
                menu = Stat_Object_Of(Object[i]);
        if (!menu)
            continue;
        rows.push_back(menu->Items[0].Y);
        shown.push_back(menu->Items[2].Active == 1 && menu->Items[3].Active == 1 && menu->SelectionsActive);
    }
    ASSERT_GE(rows.size(), 3u);
    EXPECT_GE(rows.front(), 246);
    size_t arrival = 0;
    while (arrival < rows.size() && rows[arrival] != 160)
        arrival++;
    ASSERT_LT(arrival + 1, rows.size()) << "the line never arrived";
    for (size_t k = 1; k < arrival; k++)
        ASSERT_EQ(rows[k - 1] - rows[k], 4) << "frame " << k;
    EXPECT_EQ(rows[arrival - 1], 162);
    for (size_t k = 0; k <= arrival; k++)
        ASSERT_EQ(shown[k], 0) << "frame " << k;
    EXPECT_EQ(shown[arrival + 1], 1);
    EXPECT_EQ(rows[arrival + 1], 160);
}

// A copy of the demo whose title shows instead a menu of two windows and three selections, all in
// the first window: its start script turns the keys on, Down (pressed) moves to the next selection, Enter confirms: the confirm script
// puts 40 + the choice into Score and destroys the menu. Each selection's enter script notes its
// number in Choice.
constexpr const char *PICK_MENU = R"(Variables: 0
Start window: 0
Windows: 2
Parent: -1
X: 0
Y: 0
Left: 0
Top: 0
Right: 159
Bottom: 99
Shown: 1
First selection: 0
Enter: 255
Leave: 255
Triggers: 2
Combinations: 1
Keys: 1
Key: t80
Script: 1
Combinations: 1
Keys: 1
Key: t28
Script: 2
Parent: -1
X: 160
Y: 0
Left: 0
Top: 0
Right: 159
Bottom: 99
Shown: 1
First selection: 0
Enter: 255
Leave: 255
Triggers: 0
Texts: 0
Sprite lists: 0
Selections: 3
Enter: 3
Leave: 255
Window: 0
Triggers: 0
Enter: 4
Leave: 255
Window: 0
Triggers: 0
Enter: 5
Leave: 255
Window: 0
Triggers: 0
Items: 0
Functions: 6
#17: 1
# End
#18: 0
# End
~Eval Score = Choice
~Eval Score += 40
#0
# End
~Eval Choice = 0
# End
~Eval Choice = 1
# End
~Eval Choice = 2
# End
)";

TEST(DemoGame, AMenuOfTwoWindowsFollowsHeldKeysAndItsConfirmDestroysIt)
{
    DemoRun demo;
    const std::string folder = std::filesystem::path(demo.game).filename().string() + "/";
    demo.dir.Write(folder + "stats/pick/legacy.def", PICK_MENU);
    demo.dir.Write(folder + "stats/types.lst",
                   ReadFileText(demo.game + "/stats/types.lst") + "Name: PickMenu\nFolder: pick\n");
    std::string title = ReadFileText(demo.game + "/scripts/titleinit.txt");
    const size_t at = title.find("TitleMenu");
    ASSERT_NE(at, std::string::npos);
    title.replace(at, 9, "PickMenu");
    demo.dir.Write(folder + "scripts/titleinit.txt", title);

    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    // The frames' held keys: Down on two frames, then Enter, each pressed in its first frame.
    std::map<int, std::vector<uint8_t>> keys = {{100, {KEY_DOWN}}, {101, {KEY_DOWN}}, {110, {KEY_DOWN}},
                                                {120, {KEY_ENTER}}, {121, {KEY_ENTER}}};
    std::map<int, int32_t> choice, live;
    try {
        for (int frame = 1; frame <= 130; frame++) {
            Null_Queue_Keys(keys.count(frame) ? keys[frame] : std::vector<uint8_t>{});
            Run_Frame();
            choice[frame] = Registers[REG_CHOICE];
            live[frame] = int32_t(Num_Live_Stat_Objects());
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);
    EXPECT_EQ(live[99], 1);
    EXPECT_EQ(choice[99], 0);
    EXPECT_EQ(choice[105], 1) << "a key held on two frames is pressed once";
    EXPECT_EQ(choice[115], 2);
    EXPECT_EQ(Registers[REG_SCORE], 42);
    EXPECT_EQ(live[121], 0) << "the confirm script destroyed the menu";
    EXPECT_EQ(Registers[REG_ACT_LOADED], 0) << "still on the title";
}

// One frame's sound at 60 frames a second.
constexpr uint32_t FRAME_SOUND = 735;

// The demo run with the key script (with or without the Space presses), its sound rendered through
// the null output after each frame; `module_frame` receives the first sound frame rendered with a
// tracker module playing; `after_sound` is called after each frame's sound with the frame's number.
std::vector<int16_t> Demo_Sound(const DemoRun &demo, bool space, size_t *module_frame = nullptr,
                                const std::function<void(int)> &after_sound = nullptr)
{
    Reset_Engine_State();
    std::vector<int16_t> sound;
    EXPECT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    Queue_Key_Script(space);
    std::vector<int16_t> out(2 * FRAME_SOUND);
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++) {
            const bool module_before = XMMusic;
            Run_Frame();
            Headless_Render_Audio(out.data(), FRAME_SOUND);
            // A module starts when the frame's requests are applied, before the frames rendered.
            if (module_frame && !module_before && XMMusic)
                *module_frame = sound.size() / 2;
            sound.insert(sound.end(), out.begin(), out.end());
            if (after_sound)
                after_sound(frame);
        }
    } catch (const std::runtime_error &fatal) {
        ADD_FAILURE() << fatal.what();
    }
    SetFatalHook(nullptr);
    return sound;
}

// The first frame of the sound (left, right pairs) from `from` on that is not silent.
size_t First_Heard(const std::vector<int16_t> &sound, size_t from = 0)
{
    size_t i = from;
    while (2 * i + 1 < sound.size() && sound[2 * i] == 0 && sound[2 * i + 1] == 0)
        i++;
    return i;
}

// The demo's music and sounds come from its listings and play from its scripts: the title's tune
// is heard as its wave file's frames (the high byte of each 16-bit sample) packed by the mixer at
// music volume 64; draining and flooding are heard; two runs sound the same.
TEST(DemoGame, ItsMusicAndSoundsAreHeard)
{
    DemoRun demo;
    size_t module_frame = SIZE_MAX;
    const std::vector<int16_t> with_space = Demo_Sound(demo, true, &module_frame);
    EXPECT_EQ(NumGameMusics, 2);
    EXPECT_EQ(NumGameSFX, 3);
    const std::vector<int16_t> again = Demo_Sound(demo, true);
    const std::vector<int16_t> without = Demo_Sound(demo, false);
    ASSERT_EQ(with_space.size(), size_t(2) * FRAME_SOUND * FRAMES);
    EXPECT_TRUE(with_space == again) << "two runs give the same sound";
    ASSERT_EQ(without.size(), with_space.size());
    // Space at frame DRAIN is heard in the sound rendered after that frame.
    const size_t drain_at = size_t(2) * FRAME_SOUND * (DRAIN - 1);
    EXPECT_TRUE(std::equal(without.begin(), without.begin() + drain_at, with_space.begin()))
        << "the same sound up to the drain";
    EXPECT_FALSE(std::equal(without.begin() + drain_at, without.end(), with_space.begin() + drain_at))
        << "the drain and the flood are heard";

    // The tune's wave as the engine keeps it: 16-bit stereo, the high byte of each sample.
    std::ifstream file(demo.game + "/music/theme.wav", std::ios::binary);
    const std::string wave((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t data = wave.find("data");
    ASSERT_NE(data, std::string::npos);
    std::vector<std::pair<int8_t, int8_t>> tune;
    for (size_t at = data + 8; at + 4 <= wave.size(); at += 4)
        tune.emplace_back(int8_t(wave[at + 1]), int8_t(wave[at + 3]));
    // The tune's first frame is silent (its first note starts at phase 0); the first frame a
    // channel plays steps on by two frames (so the second is not heard), then by one a frame.
    ASSERT_GE(tune.size(), 4003u);
    ASSERT_EQ(tune[0], (std::pair<int8_t, int8_t>(0, 0)));
    ASSERT_NE(tune[1], (std::pair<int8_t, int8_t>(0, 0)));
    const size_t first = 2;
    const size_t heard = First_Heard(with_space);
    ASSERT_LT(heard, size_t(FRAME_SOUND) * TITLE_ENDED) << "the tune starts on the title";
    for (size_t i = 0; i < 4000; i++) {
        int16_t want[2];
        Output_Frame(want, Pack_Sums(tune[first + i].first, tune[first + i].second) * 64, 0, 64);
        ASSERT_EQ(with_space[2 * (heard + i)], want[0]) << "frame " << i;
        ASSERT_EQ(with_space[2 * (heard + i) + 1], want[1]) << "frame " << i;
    }
    // The title's tune has ended before Enter; the level's music starts once the level is loaded.
    const size_t level_heard = First_Heard(with_space, size_t(FRAME_SOUND) * TITLE_ENDED) / FRAME_SOUND;
    EXPECT_GT(level_heard, size_t(TITLE_ENDED));
    EXPECT_LT(level_heard, size_t(LEVEL_RUNNING));
    // The level's music is a tracker module: silent from its start until the tick of its first row
    // (six ticks of 846 frames at speed 6 and 125 beats a minute), heard from that frame on.
    ASSERT_LT(module_frame, with_space.size() / 2) << "the level starts its module";
    EXPECT_GT(module_frame, size_t(FRAME_SOUND) * TITLE_ENDED);
    EXPECT_EQ(First_Heard(with_space, module_frame), module_frame + 6 * 846 - 1);
}

// The level music's event rows (every fourth row) run the demo's Beat once each, at the start of
// the level frame after the one whose sound held the row, and Beat lifts the water line; two runs
// see the same beats.
TEST(DemoGame, TheMusicsEventRowsPulseTheWater)
{
    constexpr uint32_t REG_WAVE = NUM_RESERVED_REGISTERS + 3, REG_BEATS = NUM_RESERVED_REGISTERS + 11;
    DemoRun demo;
    std::vector<std::map<int, int32_t>> beats(2);
    std::set<int> event_frames; // frames whose sound read an event row
    std::map<int, int32_t> lift; // the water line's lift on each frame
    std::set<int32_t> phases;    // the steps of the swing seen
    for (size_t run = 0; run < 2; run++) {
        std::pair<int, int> last_read{-1, -1};
        Demo_Sound(demo, true, nullptr, [&](int frame) {
            beats[run][frame] = Registers[REG_BEATS];
            // The water swings 8 pixels either way of line 288 on a sine of 64 steps, read from
            // the demo's user table.
            const int32_t wave = Registers[REG_WAVE];
            const int32_t swing = int32_t(std::lround(8 * std::sin(wave * 2 * M_PI / 64)));
            if (run == 0 && frame >= LEVEL_RUNNING && frame < DRAIN) {
                ASSERT_GE(wave, 0);
                ASSERT_LT(wave, 64);
                phases.insert(wave);
                lift[frame] = 288 + swing - Registers[REG_WATER_LINE];
            }
            if (!XMMusic)
                return;
            // At most one row a frame; the row read is the one before RowCtr (a pattern's last,
            // with RowCtr back at 0, is no event row).
            const std::pair<int, int> read{patc, RowCtr};
            if (read != last_read && run == 0 && RowCtr >= 1 && (RowCtr - 1) % 4 == 0)
                event_frames.insert(frame);
            last_read = read;
        });
    }
    EXPECT_EQ(beats[0], beats[1]) << "two runs, the same beats";
    EXPECT_EQ(phases.size(), 64u) << "every step of the swing";
    ASSERT_GE(event_frames.size(), 6u);
    // Before the drain (no fade holds the game's scripts): one beat on each frame after an event
    // row's frame, and none on other frames.
    int checked = 0;
    for (int frame = LEVEL_RUNNING; frame < DRAIN; frame++) {
        const int32_t added = beats[0][frame] - beats[0][frame - 1];
        EXPECT_EQ(added, event_frames.count(frame - 1) ? 1 : 0) << "frame " << frame;
        if (added) {
            checked++;
            EXPECT_GT(lift[frame], 0) << "Beat lifts the water, frame " << frame;
        }
        EXPECT_GE(lift[frame], 0) << "the water line follows the table, frame " << frame;
    }
    EXPECT_GE(checked, 4);
    const auto unlifted = std::count_if(lift.begin(), lift.end(), [](const auto &l) { return l.second == 0; });
    EXPECT_GT(unlifted, (DRAIN - LEVEL_RUNNING) / 2) << "between beats the line is the table's";
    EXPECT_GT(beats[0][FRAMES], beats[0][DRAIN]) << "the beats go on after the drain";
}

// The mean of the red, green and blue bytes of the frame drawn (the 32-bit render buffer).
double Mean_Brightness()
{
    uint64_t sum = 0;
    for (uint32_t i = 0; i + 4 <= BufferSize; i += 4)
        sum += double_buffer[i] + double_buffer[i + 1] + double_buffer[i + 2];
    return double(sum) / (3.0 * (BufferSize / 4));
}

// The first frame from `from` on whose fade request is clear.
int Fade_Ended(const std::map<int, int8_t> &fade, int from)
{
    for (auto it = fade.lower_bound(from); it != fade.end(); ++it)
        if (it->second == 0)
            return it->first;
    return FRAMES + 1;
}

// Draining flashes the screen white and fades back while the game stands, then the level is dimmed
// until flooding fades it back: the frames drawn before, during and after.
TEST(DemoGame, DrainingFlashesFadesAndDimsTheLevel)
{
    DemoRun demo;
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    Queue_Key_Script();
    std::map<int, double> mean;
    std::map<int, int8_t> fade;
    std::map<int, int32_t> water_line;
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++) {
            Run_Frame();
            if (frame >= LEVEL_RUNNING) {
                ASSERT_EQ(ColorMode, 1);
                mean[frame] = Mean_Brightness();
                fade[frame] = PalFade;
                water_line[frame] = Registers[REG_WATER_LINE];
            }
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);

    const double before = mean[DRAIN - 1];
    EXPECT_EQ(fade[DRAIN - 1], 0);
    EXPECT_GT(mean[DRAIN], 250) << "white at once";
    EXPECT_EQ(fade[DRAIN], 1);
    const int drained = Fade_Ended(fade, DRAIN);
    ASSERT_GT(drained, DRAIN + 8) << "the fade back takes frames";
    ASSERT_LT(drained, FLOOD);
    for (int frame = DRAIN + 1; frame < drained; frame++)
        ASSERT_LE(mean[frame], mean[frame - 1]) << "frame " << frame;
    EXPECT_LT(mean[drained - 1], 0.5 * mean[DRAIN]);
    // Once the fade is done the script dims the level: darker than the same view just before.
    const double undimmed = mean[drained];
    for (int frame = drained + 1; frame < FLOOD; frame++)
        ASSERT_LT(mean[frame], 0.85 * undimmed) << "frame " << frame;

    // Flooding fades the colours back up to the level palette's, the game standing meanwhile.
    EXPECT_EQ(fade[FLOOD], 1);
    const int flooded = Fade_Ended(fade, FLOOD);
    ASSERT_LT(flooded, FRAMES - 10);
    for (int frame = FLOOD + 1; frame < flooded; frame++)
        ASSERT_EQ(water_line[frame], water_line[FLOOD]) << "frame " << frame;
    EXPECT_GT(mean[flooded + 2], 1.15 * mean[FLOOD - 1]);
    EXPECT_NEAR(mean[flooded + 2], before, 0.1 * before) << "as bright as before the drain";
    std::set<int32_t> lines;
    for (int frame = flooded + 1; frame < FRAMES; frame++)
        lines.insert(water_line[frame]);
    EXPECT_GE(lines.size(), 3u) << "the water moves again";
}

TEST(DemoGame, SpriteFilesReadBack)
{
    DemoRun demo;
    SetGameFolder(demo.game.c_str());
    ASSERT_TRUE(SysChangeFolder(demo.game.c_str()));
    struct Sprite {
        const char *file;
        uint16_t frames, width, height, hotspots;
        std::set<uint8_t> indices; // the level palette entries the art is drawn in, and 0
    } sprites[] = {{"objects/marble.spr", 4, 16, 16, 1, {0, 8, 21, 24, 25, 26}},
                   {"objects/kite.spr", 2, 16, 24, 2, {0, 21, 40, 41, 42, 43, 44, 45, 46, 47}}};
    for (const Sprite &sprite : sprites) {
        SCOPED_TRACE(sprite.file);
        ASSERT_EQ(packopen(sprite.file), 1);
        packgetc();
        packgetc();
        const int high = packgetc();
        const uint16_t count = uint16_t(high << 8 | packgetc());
        ASSERT_EQ(count, sprite.frames);
        std::vector<SpriteFrame> frames(count);
        Load_Spr_Data(frames.data(), count, sprite.file);
        EXPECT_EQ(packtell(), long(std::filesystem::file_size(sprite.file))) << "the body ends the file";
        packclose();
        std::set<uint8_t> indices;
        for (SpriteFrame &f : frames) {
            EXPECT_EQ(f.Width, sprite.width);
            EXPECT_EQ(f.Height, sprite.height);
            const std::vector<uint8_t> pixels(f.Pixels, f.Pixels + f.Width * f.Height);
            indices.insert(pixels.begin(), pixels.end());
            EXPECT_EQ(pixels[0], 0) << "the corners are transparent";
            EXPECT_EQ(f.Row_Offsets[f.Height - 1], (f.Height - 1) * f.Width);
            EXPECT_EQ(f.Num_Hotspots, sprite.hotspots);
            EXPECT_EQ(f.Num_Hurt, 1);
            Sprite_Delete(&f);
        }
        EXPECT_EQ(indices, sprite.indices);
    }
}

// What a headless run under the key script shows: per frame the render buffer's hash and the
// messages on screen; the fatal report that ended it, if one did.
struct Shown {
    std::vector<uint64_t> hashes;
    std::vector<std::vector<std::string>> messages;
    std::string fault;
};

Shown Run_Key_Script(const std::string &game)
{
    Shown shown;
    if (!Headless_Start(game.c_str()))
        return {{}, {}, "the game did not start"};
    SetFatalHook(Throw_Fatal);
    Queue_Key_Script();
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++) {
            Run_Frame();
            shown.hashes.push_back(Render_Buffer_Hash());
            std::vector<std::string> lines;
            for (int line = 0; line < MESSAGE_LINES; line++)
                if (MessageTimer[line])
                    lines.push_back(MessageStrings[line]);
            shown.messages.push_back(lines);
        }
    } catch (const std::runtime_error &fatal) {
        shown.fault = fatal.what();
    }
    SetFatalHook(nullptr);
    return shown;
}

// The demo shipped as "ver" and "game.ypk" alone runs as its folder does.
TEST(DemoGame, PackedItRunsAsItsFolderDoes)
{
    char start[4096];
    ASSERT_TRUE(SysGetWorkingFolder(start, sizeof start));
    DemoRun demo;
    const Shown folder = Run_Key_Script(demo.game);
    ASSERT_EQ(folder.fault, "");
    ASSERT_EQ(folder.hashes.size(), size_t(FRAMES));

    TempDir packed_dir;
    const std::string packed = packed_dir.path + "/demo";
    std::filesystem::create_directories(packed);
    ASSERT_EQ(BuildPack(DEMO_GAME, packed + "/game.ypk"), "");
    std::filesystem::copy(std::string(DEMO_GAME) + "/ver", packed + "/ver");
    if (std::filesystem::exists(demo.data))
        std::filesystem::copy(demo.data, packed_dir.path + "/data", std::filesystem::copy_options::recursive);
    Reset_Engine_State();
    ASSERT_TRUE(SysChangeFolder(start));
    const Shown archive = Run_Key_Script(packed);
    EXPECT_EQ(archive.fault, "");
    ASSERT_EQ(archive.hashes.size(), folder.hashes.size());
    for (size_t frame = 0; frame < folder.hashes.size(); frame++) {
        ASSERT_EQ(archive.hashes[frame], folder.hashes[frame]) << "frame " << frame + 1;
        ASSERT_EQ(archive.messages[frame], folder.messages[frame]) << "frame " << frame + 1;
    }
}

// The headless runner under the key script of the tools' guide (docs/examples/drain-keys.txt)
// leaves the title, reaches the level and drains its water: its printed frames are those of the
// same keys fed here, hash for hash, and it prints the drain's message.
TEST(DemoGame, TheHeadlessRunnersKeyScriptReachesTheLevelAndDrainsTheWater)
{
    constexpr int LAST = 200, PRESSED = 120;
    DemoRun printed;
    const std::string script = std::string(YARV_SOURCE_DIR) + "/docs/examples/drain-keys.txt";
    FILE *out = popen((std::string(YARVHEADLESS) + " --keys " + script + " " + printed.game + " " +
                       std::to_string(LAST) + " 2>&1").c_str(),
                      "r");
    ASSERT_NE(out, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
        output.append(buffer, n);
    ASSERT_EQ(WEXITSTATUS(pclose(out)), 0) << output;
    std::map<int, std::string> lines;
    std::istringstream read(output);
    int drained = 0;
    for (std::string line; std::getline(read, line);) {
        if (!line.empty() && std::isdigit((unsigned char)line[0]))
            lines[std::stoi(line)] = line;
        if (line.size() > 22 && line.compare(line.size() - 22, 22, " THE WATER DRAINS AWAY") == 0)
            drained = std::stoi(line.substr(8));
    }
    ASSERT_EQ(lines.size(), size_t(LAST));
    EXPECT_EQ(drained, PRESSED);

    DemoRun here;
    ASSERT_TRUE(Headless_Start(here.game.c_str()));
    for (int frame = 1; frame <= LAST; frame++) {
        const bool space = frame == 30 || frame == PRESSED;
        Null_Queue_Keys(space ? std::vector<uint8_t>{KEY_SPACE} : std::vector<uint8_t>{});
        Run_Frame();
        char hash[17];
        snprintf(hash, sizeof hash, "%016llx", (unsigned long long)Render_Buffer_Hash());
        ASSERT_NE(lines[frame].find(hash), std::string::npos) << "frame " << frame << ": " << lines[frame];
        if (frame == PRESSED - 1) {
            EXPECT_EQ(Registers[REG_ACT_LOADED], 1) << "the level runs when Space drains it";
            EXPECT_LT(Registers[REG_WATER_LINE], 384);
        }
    }
    EXPECT_GE(Registers[REG_WATER_LINE], 384) << "drained";
}

} // namespace

// Started without a game, the program shows its selection screen: the demo is listed and Enter
// starts it.
TEST(DemoGame, TheSelectionScreenListsAndStartsIt)
{
    char start[4096];
    ASSERT_TRUE(SysGetWorkingFolder(start, sizeof start));
    DemoRun demo;
    ASSERT_TRUE(Headless_Start_Selection(demo.dir.path.c_str()));
    for (const std::vector<uint8_t> &keys : {std::vector<uint8_t>{}, {}, {28}, {}}) {
        Null_Queue_Keys(keys);
        Run_Frame();
    }
    ASSERT_EQ(DBTabSelection, 0);
    const std::vector<std::string> titles(GameListing, GameListing + GameListingSize);
    ASSERT_EQ(titles, std::vector<std::string>{"Marblekite Demo"});
    Null_Queue_Keys({28});
    Run_Frame();
    Null_Queue_Keys({});
    Run_Frame();
    EXPECT_EQ(Game_Mode, 0);
    EXPECT_EQ(std::string(GameFullName), "Marblekite Demo");
    Reset_Engine_State();
    SysChangeFolder(start);
}
