// Each act of the demo started on its own (the headless runner's --act, YARVlin's -warp): game makers
// copy the demo, so no act may rely on the colours an act before it left on screen.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/frontend.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "script/script.h"
#include "game_copy.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// A pixel counts as lit when its brightest channel reaches a quarter of full: the dark blues of
// colours nobody chose for the level stay below it, and the score and the messages cover far less
// than half the view.
constexpr int LIT_CHANNEL = 64;

// The share of the view's pixels in the render buffer that are lit, in the live colours.
double Lit_Share()
{
    const int32_t width = Registers[REG_VIEW_WIDTH], height = Registers[REG_VIEW_HEIGHT];
    const size_t pixel_bytes = ColorMode == 1 ? 4 : 1;
    if (!double_buffer || width <= 0 || height <= 0 || size_t(width) * size_t(height) * pixel_bytes > BufferSize)
        return 0;
    size_t lit = 0;
    for (size_t i = 0; i < size_t(width) * size_t(height); i++) {
        uint8_t rgb[3];
        if (ColorMode == 1) {
            uint32_t p;
            std::memcpy(&p, double_buffer + 4 * i, 4);
            rgb[0] = uint8_t(p >> 16), rgb[1] = uint8_t(p >> 8), rgb[2] = uint8_t(p);
        } else {
            std::memcpy(rgb, GetPalette + 3 * size_t(double_buffer[i]), 3);
        }
        if (*std::max_element(rgb, rgb + 3) >= LIT_CHANNEL)
            lit++;
    }
    return double(lit) / (double(width) * double(height));
}

struct ActCase {
    const char *name;
    int32_t act;
};

void PrintTo(const ActCase &c, std::ostream *out)
{
    *out << c.name << " (act " << c.act << ")";
}

class DemoActs : public ::testing::TestWithParam<ActCase> {};

TEST_P(DemoActs, StartedOnItsOwnItShowsItsLevelInItsColours)
{
    constexpr int FRAMES = 60;
    GameCopy demo(DEMO_GAME);
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    // What --act does: the start zone's act in place of the game's start act.
    Registers[REG_ACT_TO_RUN] = GetParam().act;
    Check_Start_Act = true;
    SetFatalHook(Throw_Fatal);
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++)
            Run_Frame();
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);
    ASSERT_EQ(Registers[REG_ACT_LOADED], GetParam().act);
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
    EXPECT_GE(Lit_Share(), 0.5) << "after " << FRAMES << " frames most of the picture is dark";
}

INSTANTIATE_TEST_SUITE_P(EveryAct, DemoActs,
                         ::testing::Values(ActCase{"Title", 0}, ActCase{"Level", 1}, ActCase{"Run", 2},
                                           ActCase{"CubeWorld", 3}),
                         [](const ::testing::TestParamInfo<ActCase> &info) { return std::string(info.param.name); });

} // namespace
