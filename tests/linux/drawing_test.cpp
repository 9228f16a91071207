// Extra drawing windows without a display: the conversion GTK paints from, and the buffers.
#include "front_fixture.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using DrawingWindows = FrontFixture;

TEST_F(DrawingWindows, RenderPixelsBecomeRedGreenBlueBytes)
{
    const int w = 3, h = 2;
    std::vector<uint8_t> render(w * h * 4);
    std::iota(render.begin(), render.end(), uint8_t(1));
    struct Case {
        uint8_t bitflag;
        size_t copied;   // bytes of a raw copy; 0 for the RGB conversion or nothing
        bool rgb;
    };
    const Case cases[] = {{32, 0, true}, {33, 0, true}, {8, 6, false}, {15, 12, false},
                          {16, 12, false}, {24, 0, false}, {17, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "BitFlag " << int(c.bitflag));
        BitFlag = c.bitflag;
        std::vector<uint8_t> rgb(render.size(), 0xEE), want(render.size(), 0xEE);
        if (c.rgb) {
            // 0x00RRGGBB in memory order is B, G, R, 0.
            for (size_t i = 0; i < size_t(w * h); i++)
                want[4 * i] = render[4 * i + 2], want[4 * i + 1] = render[4 * i + 1],
                want[4 * i + 2] = render[4 * i], want[4 * i + 3] = 0;
        }
        std::copy(render.begin(), render.begin() + c.copied, want.begin());
        Convert_Buffer_RGB32(w, h, rgb.data(), render.data());
        EXPECT_EQ(rgb, want);
        EXPECT_EQ(SrcDB, render.data());
        EXPECT_EQ(DestBB, rgb.data());
    }
    SrcDB = DestBB = nullptr;
}

TEST_F(DrawingWindows, BuffersFollowTheSizeWithinTheLimits)
{
    DrawingWindow window{};
    struct Case {
        int w, h, want_w, want_h;
    };
    const Case cases[] = {{100, 60, 100, 60}, {3, -5, 16, 16}, {200, 16, 200, 16},
                          {70000, 20, 65535, 20}};
    for (const Case &c : cases) {
        Size_Drawing_Window(&window, c.w, c.h);
        EXPECT_EQ(window.width, c.want_w);
        EXPECT_EQ(window.height, c.want_h);
        const size_t bytes = size_t(c.want_w) * c.want_h * 4;
        // The sanitizers check that both buffers hold every byte; the render buffer is cleared.
        window.rgb[bytes - 1] = 1;
        EXPECT_EQ(window.render[bytes - 1], 0);
        EXPECT_EQ(reinterpret_cast<uint8_t *>(Curr_DB), window.render);
        window.render[bytes - 1] = 7;
    }
    free(window.rgb);
    free(window.render);
    Curr_DB = nullptr;
}

} // namespace
