// The demo game as built (DEMO_GAME, the run folder's "demo") run headless for a few hundred frames
// with a fixed key script: what must hold whatever its art looks like.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Key codes of the hot keys the script presses.
constexpr uint8_t KEY_ESC = 1, KEY_F5 = 63, KEY_F6 = 64, KEY_F7 = 65, KEY_F10 = 68;
// The title shows for 240 frames after its 16-frame load wait; the level after another wait.
constexpr int LEVEL_RUNNING = 300;
constexpr int FRAMES = 600;

// A stand-in or a fault ends the process through the fatal hook: here it ends the test instead.
[[noreturn]] void Throw_Fatal(int status)
{
    throw std::runtime_error("fatal exit with status " + std::to_string(status) + " (a stand-in or a fault)");
}

// The demo copied into a program folder of its own (the engine may write into its game folder).
struct DemoRun {
    TempDir dir;
    std::string game = dir.path + "/demo";
    // The engine's data folder comes along when it was built beside the demo.
    const std::filesystem::path data = std::filesystem::path(DEMO_GAME).parent_path() / "data";
    DemoRun()
    {
        std::filesystem::copy(DEMO_GAME, game, std::filesystem::copy_options::recursive);
        if (std::filesystem::exists(data))
            std::filesystem::copy(data, dir.path + "/data", std::filesystem::copy_options::recursive);
    }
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
    ASSERT_EQ(GameFuncData.Total_Count, 4);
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
    EXPECT_STREQ(Null_Window_Title, "Marblekite Demo");
}

TEST(DemoGame, KeyScriptRunsTheTitleAndTheLevel)
{
    DemoRun demo;
    // The hot keys on the title, each held for two frames: their messages show in the demo's font.
    std::map<int, uint8_t> presses = {{100, KEY_F6}, {110, KEY_F5}, {120, KEY_F7}, {130, KEY_F7},
                                      {140, KEY_F10}, {150, KEY_F10}, {FRAMES, KEY_ESC}};
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    for (int frame = 1; frame <= FRAMES; frame++) {
        const auto press = presses.find(frame) != presses.end() ? presses.find(frame) : presses.find(frame - 1);
        Null_Queue_Keys(press != presses.end() ? std::vector<uint8_t>{press->second} : std::vector<uint8_t>{});
    }

    std::set<std::string> messages;
    std::vector<int32_t> view_x, view_y;
    std::set<uint32_t> star, water;
    std::map<int, int32_t> frame_rate_shown;
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++) {
            Run_Frame();
            for (int line = 0; line < MESSAGE_LINES; line++)
                if (MessageTimer[line])
                    messages.insert(MessageStrings[line]);
            frame_rate_shown[frame] = Registers[REG_DISPLAY_FLAGS] & 1;
            if (frame >= LEVEL_RUNNING) {
                view_x.push_back(Registers[REG_VIEW_X_P0]);
                view_y.push_back(Registers[REG_VIEW_Y_P0]);
                star.insert(Palettes[7]);   // entry 7 cycles through three colours
                water.insert(Palettes[28]); // entries 28-31 rotate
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

    // The view crossed the level (768 x 384 pixels) both ways.
    ASSERT_FALSE(view_x.empty());
    EXPECT_GT(*std::max_element(view_x.begin(), view_x.end()) - *std::min_element(view_x.begin(), view_x.end()), 100);
    EXPECT_GT(*std::max_element(view_y.begin(), view_y.end()) - *std::min_element(view_y.begin(), view_y.end()), 50);
    EXPECT_GE(star.size(), 3u);
    EXPECT_GE(water.size(), 4u);
    // F10 showed the frame rate and hid it again.
    EXPECT_EQ(frame_rate_shown[139], 0);
    EXPECT_EQ(frame_rate_shown[145], 1);
    EXPECT_EQ(frame_rate_shown[155], 0);

    // Every message is one the demo or a hot key posts: none of a fault.
    std::set<std::string> expected = {"MARBLEKITE GAME ENGINE - YARV DEMO", "THE LEVEL FOLLOWS IN A FEW SECONDS",
                                      "F5 F6 FRAME SKIP  F7 FRAME LOCK", "F10 FRAME RATE  ESC QUIT",
                                      "FOUR PLANES, FOUR SCROLL KINDS", "FrameSkip = 1", "FrameSkip = 0",
                                      "FrameLock Off", "FrameLock On"};
    // Without the engine's data folder beside the game the start-up cannot find the engine's
    // global palette (the demo brings its own, read once the game is loaded).
    if (!std::filesystem::exists(demo.data))
        expected.insert("Can't find global palette file");
    for (const std::string &message : messages)
        EXPECT_TRUE(expected.count(message)) << "unexpected message \"" << message << "\"";
    for (const char *hot : {"FrameSkip = 1", "FrameSkip = 0", "FrameLock Off", "FrameLock On"})
        EXPECT_TRUE(messages.count(hot)) << hot;
}

} // namespace
