/*
 * Checks two display helpers that read and write globals. GetWindowDimensions turns the draw-mode
 * register and the videodouble flag into a window size. Fill_Buffer writes one byte value over the
 * BufferSize bytes at double_buffer.
 */
#include "CommonIO/CommonIO.h"
#include "game_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SizeCase {
    int mode;
    uint8_t doubled;
    int width, height;
};

TEST(Display, WindowDimensionsByDrawModeAndScaling)
{
    GameRegisters regs;
    // Modes 0, 1 and 20 give 320 x 240, and any nonzero videodouble (2 as well as 1) doubles that.
    // Modes 2 to 4 are 640 x 480 whatever the flag. Modes 5 and 25 give 424 x 240, doubled to 848
    // x 480, and modes 6 and 26 are already 848 x 480. The expected -7 and -9 of modes 7, 19 and
    // -1 mean the outputs are left untouched.
    const SizeCase cases[] = {
        {0, 0, 320, 240},  {1, 0, 320, 240}, {20, 0, 320, 240}, {0, 1, 640, 480}, {20, 2, 640, 480},
        {2, 0, 640, 480},  {3, 1, 640, 480}, {4, 0, 640, 480},  {5, 0, 424, 240}, {25, 0, 424, 240},
        {25, 1, 848, 480}, {6, 0, 848, 480}, {26, 1, 848, 480}, {7, 0, -7, -9},   {19, 1, -7, -9},
        {-1, 0, -7, -9},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " videodouble " << int(c.doubled));
        Registers[REG_DRAW_MODE] = c.mode;
        videodouble = c.doubled;
        // The sentinels show whether GetWindowDimensions wrote the outputs at all, because an
        // unknown mode returns them unchanged.
        int width = -7, height = -9;
        GetWindowDimensions(&width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(Display, FillSetsTheWholeBufferToTheLowByte)
{
    std::vector<uint8_t> memory(102, 0x11);
    // One guard byte on each side of the 100 bytes proves that Fill_Buffer writes exactly
    // BufferSize bytes, starting at double_buffer.
    double_buffer = memory.data() + 1;
    BufferSize = 100;
    // Only the low byte is used, so 0x1FE fills the buffer with 0xFE.
    Fill_Buffer(0x1FE);
    EXPECT_EQ(memory.front(), 0x11);
    EXPECT_EQ(memory.back(), 0x11);
    EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 1, memory.end() - 1), std::vector<uint8_t>(100, 0xFE));
    // The globals are reset because double_buffer would otherwise point into the vector freed at
    // the end of the test.
    double_buffer = nullptr;
    BufferSize = 0;
}

} // namespace
