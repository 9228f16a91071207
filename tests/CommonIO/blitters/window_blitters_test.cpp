/*
 * Checks the window sprite blitters, which place a frame by camera-relative position plus its
 * orientation's hot spot. They clip it to both the installed view and an inclusive screen
 * rectangle x1..x2, y1..y2, returning 1 when any frame position falls inside both. Members come
 * from the window blitter list. WindowFixture installs its own palette in LongPal for the
 * wider-pixel members and puts Palettes back afterwards. A randomized test matches each member
 * against Reference_Window, and fixed cases cover inclusive edges, transparent frames,
 * screen-space clipping per orientation, the mirrored hot spot, and window tiles that write
 * nothing.
 */
#include "CommonIO/blitters/blitters.h"

#include "blit_reference.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct WindowMember {
    const char *name;
    WindowSpriteDrawFunc draw;
    int width, height, bytes;
    bool mirrored, flipped;
};

// Each row of the window blitter list becomes a member: Test_Size gives its width and height for
// the test, and the pixel type's size gives its bytes per pixel.
#define YARV_CUSTOM_TEST_ROW(k, name, w, h, pixel, mirrored, flipped) \
    {#name, name, Test_Size(w, k, 0), Test_Size(h, k, 1), int(sizeof(pixel)), mirrored, flipped},
const WindowMember Members[] = {YARV_CUSTOM_TEST_ROWS(WINDOW_BLITTERS, WINDOW_BLITTERS_CUSTOM)};
#undef YARV_CUSTOM_TEST_ROW

// A palette whose entries differ in every byte.
struct WindowFixture : testing::Test, Owned_Frame {
    uint32_t palette[256];

    WindowFixture()
    {
        // Entry i holds 255 - i in its top byte and i in each lower byte, so entry 1 is 0xFE010101
        // and entry 2 is 0xFD020202; a wrong index shows in every byte.
        for (uint32_t i = 0; i < 256; i++)
            palette[i] = 0x01000000u * (255 - i) + 0x00010101u * i;
        LongPal = palette;
    }
    // LongPal must not keep pointing at this fixture's array once the fixture is destroyed.
    ~WindowFixture() override { LongPal = Palettes; }
};

// The frame pixel by pixel: each screen position of the frame inside both the rectangle and the
// view takes the frame pixel that the orientation puts there. 1 when any position was inside.
uint8_t Reference_Window(CanaryView &view, const SpriteFrame &f, const WindowMember &m,
                         int64_t camx, int64_t camy, int64_t x, int64_t y, int64_t x1, int64_t x2,
                         int64_t y1, int64_t y2)
{
    // 64-bit arithmetic keeps the camera subtraction and the INT32_MIN/INT32_MAX rectangles from
    // overflowing.
    const int64_t sx = x - camx + (m.mirrored ? f.Draw_X_Mirrored : f.Draw_X);
    const int64_t sy = y - camy + (m.flipped ? f.Draw_Y_Flipped : f.Draw_Y);
    uint8_t result = 0;
    for (int64_t r = 0; r < f.Height; r++)
        for (int64_t c = 0; c < f.Width; c++) {
            const int64_t px = sx + c, py = sy + r;
            // Both rectangle bounds are inclusive, and the position must also lie inside the view.
            if (px < x1 || px > x2 || py < y1 || py > y2 || px < 0 || py < 0 ||
                px >= view.width || py >= view.height)
                continue;
            // The result counts positions, not pixels: a transparent position inside both still
            // makes it 1.
            result = 1;
            // Screen column and row map back to the source, so a mirrored frame's leftmost screen
            // column reads its last source column.
            const int64_t fc = m.mirrored ? f.Width - 1 - c : c;
            const int64_t fr = m.flipped ? f.Height - 1 - r : r;
            const uint8_t index = f.Pixels[fr * f.Width + fc];
            // Index 0 is skipped; one-byte views take the index itself, wider views its LongPal
            // colour.
            if (index != 0)
                view.Put(int(px), int(py), view.bytes == 1 ? index : LongPal[index]);
        }
    return result;
}

TEST_F(WindowFixture, RandomFramesAndRectanglesMatchThePlainDrawingInEveryMember)
{
    // Rectangles reach past the view on every side, as window data may.
    std::mt19937 random(106);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (const WindowMember &m : Members) {
        CanaryView got(m.width, m.height, m.bytes), want(m.width, m.height, m.bytes);
        got.Paint(m.bytes);
        const std::vector<uint8_t> painted = got.block;
        for (int round = 0; round < Test_Rounds(100); round++) {
            const int w = pick(0, 3) == 0 ? pick(0, 3) : pick(1, 50);
            const int h = pick(0, 3) == 0 ? pick(0, 3) : pick(1, 300);
            Frame(w, h, int16_t(pick(-40, 40)), int16_t(pick(-40, 40)), int16_t(pick(-40, 40)),
                  int16_t(pick(-40, 40)));
            for (size_t i = 0; i + 1 < pixels.size(); i++)
                pixels[i] = pick(0, 2) == 0 ? 0 : uint8_t(pick(1, 255));
            const int camx = pick(-5000, 5000), camy = pick(-5000, 5000);
            const int x = camx + pick(-m.width, 2 * m.width);
            const int y = camy + pick(-m.height, 2 * m.height);
            // Each bound falls up to 100 pixels outside the view, and x2 may land left of x1 (or
            // y2 above y1), in which case nothing may be drawn.
            int x1 = pick(-100, m.width + 100), x2 = pick(-100, m.width + 100);
            int y1 = pick(-100, m.height + 100), y2 = pick(-100, m.height + 100);
            // One round in five removes the rectangle by spanning the whole 32-bit range.
            if (pick(0, 4) == 0) {
                x1 = INT32_MIN;
                x2 = INT32_MAX;
                y1 = INT32_MIN;
                y2 = INT32_MAX;
            }

            got.block = painted;
            want.block = painted;
            got.Install();
            const uint8_t result = m.draw(&frame, camx, camy, x, y, x1, x2, y1, y2);
            const uint8_t want_result =
                Reference_Window(want, frame, m, camx, camy, x, y, x1, x2, y1, y2);
            ASSERT_EQ(result, want_result) << m.name << " round " << round;
            ASSERT_TRUE(got.block == want.block) << m.name << " round " << round;
        }
    }
}

struct EdgeCase {
    const char *what;
    int x, y;           // frame position (no camera, no hot spot)
    int x1, x2, y1, y2; // rectangle
    uint8_t result;
    int written;        // pixels changed
};

TEST_F(WindowFixture, RectangleEdgesAreInclusive)
{
    // A 4 x 4 frame at x 10 covers columns 10 to 13, so x1 = 14 shows nothing. At x 40 with x2 =
    // 40 only one column of 4 rows shows, and a one-pixel rectangle writes exactly one pixel.
    const EdgeCase cases[] = {
        {"last column at x1 - 1", 10, 20, 14, 40, 0, 100, 0, 0},
        {"last row at y1 - 1", 10, 20, 0, 100, 24, 40, 0, 0},
        {"first column at x2", 40, 20, 0, 40, 0, 100, 1, 4},
        {"first row at y2", 10, 40, 0, 100, 0, 40, 1, 4},
        {"one-pixel rectangle", 10, 20, 12, 12, 21, 21, 1, 1},
        {"last column at x1", 11, 20, 14, 40, 0, 100, 1, 4},
        {"first row at y2 + 1", 10, 41, 0, 100, 0, 40, 0, 0},
        {"x2 left of x1", 10, 20, 12, 11, 0, 100, 0, 0},
        {"y2 above y1", 10, 20, 0, 100, 22, 21, 0, 0},
        {"rectangle wholly left of the view", 10, 20, -50, -1, 0, 100, 0, 0},
        {"rectangle wholly below the view", 10, 20, 0, 319, 240, 400, 0, 0},
    };
    Frame(4, 4);
    Numbered();
    for (const WindowMember &m : Members) {
        if ((m.width != 320 || m.height != 240) && (m.width != 640 || m.height != 480))
            continue; // 640 x 480: the fixed members and the custom ones set to that size
        CanaryView view(m.width, m.height, m.bytes);
        view.Paint(1);
        const std::vector<uint8_t> before = view.block;
        // Pixels are counted in the rows the cases reach; the rest must stay as they were.
        const size_t counted = size_t(view.margin + 64) * m.width * m.bytes;
        for (const EdgeCase &c : cases) {
            view.block = before;
            view.Install();
            EXPECT_EQ(m.draw(&frame, 0, 0, c.x, c.y, c.x1, c.x2, c.y1, c.y2), c.result)
                << c.what << " " << m.name;
            int written = 0;
            for (size_t i = 0; i < counted; i += m.bytes)
                written += memcmp(&before[i], &view.block[i], m.bytes) != 0;
            EXPECT_EQ(written, c.written) << c.what << " " << m.name;
            EXPECT_EQ(memcmp(&before[counted], &view.block[counted], before.size() - counted), 0)
                << c.what << " " << m.name;
        }
    }
}

TEST_F(WindowFixture, TransparentFrameInsideCountsAsDrawn)
{
    // No Numbered call: the frame keeps the pixels Frame gave it, which the unchanged view below
    // expects to be transparent.
    Frame(5, 5);
    for (const WindowMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Paint(2);
        const std::vector<uint8_t> before = view.block;
        view.Install();
        const int at = std::min(10, m.width - 5); // inside the 8 x 8 custom view too
        EXPECT_EQ(m.draw(&frame, 0, 0, at, at, 0, 100, 0, 100), 1) << m.name;
        EXPECT_TRUE(view.block == before) << m.name;
    }
}

TEST_F(WindowFixture, ClippingIsInScreenSpaceWhateverTheOrientation)
{
    // A 4-wide frame at x 8, cut at x1 = 10: a mirrored one loses its rightmost source pixels,
    // which land left of the cut; a flipped one is placed by its flipped hot spot.
    Frame(4, 1, 0, 0, 0, -5);
    // Upright, columns 8 to 11 show 1 to 4 and the cut leaves 3 and 4 at columns 10 and 11;
    // mirrored, they show 4 to 1, leaving 2 and 1. Flipped members use hot spot -5 and draw at row
    // 15. The fifth entry lies past the 4 x 1 frame.
    pixels = {1, 2, 3, 4, 0};
    const struct {
        WindowSpriteDrawFunc draw;
        std::vector<uint8_t> row; // columns 10 and 11 of the drawn row
        int drawn_row;
    } cases[] = {
        {Window_Draw_Sprite_320x240, {3, 4}, 20},
        {Window_Draw_Sprite_Backwards_320x240, {2, 1}, 20},
        {Window_Draw_Sprite_Upside_Down_320x240, {3, 4}, 15},
        {Window_Draw_Sprite_Backwards_Upside_Down_320x240, {2, 1}, 15},
    };
    for (const auto &c : cases) {
        CanaryView view(320, 240, 1);
        view.Install();
        // Zeroed so columns 8, 9 and 12 can be checked as untouched.
        std::fill(view.View(), view.View() + 320 * 240, 0);
        EXPECT_EQ(c.draw(&frame, 0, 0, 8, 20, 10, 319, 0, 239), 1);
        const uint8_t *row = view.View() + c.drawn_row * 320;
        EXPECT_EQ(std::vector<uint8_t>(row + 10, row + 12), c.row);
        EXPECT_EQ(row[8] | row[9] | row[12], 0);
    }
}

TEST_F(WindowFixture, MirroredMembersPutTheRightmostColumnAtTheMirroredHotSpot)
{
    // With a mirrored hot spot of -3, a frame drawn at x 50 spans columns 47 to 50, and column 47
    // takes source column 3.
    Frame(4, 2, 0, 0, -3, 0);
    Numbered();
    for (const WindowMember &m : Members) {
        if (!m.mirrored || m.flipped || m.bytes != 1 || m.width != 640)
            continue;
        CanaryView view(m.width, m.height, 1);
        view.Install();
        EXPECT_EQ(m.draw(&frame, 0, 0, 50, 20, 0, 639, 0, 479), 1) << m.name;
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(view.Get(47 + c, 20), pixels[3 - c]) << m.name << " column " << c;
        EXPECT_EQ(view.Get(46, 20), CanaryView::CANARY) << m.name;
        EXPECT_EQ(view.Get(51, 20), CanaryView::CANARY) << m.name;
    }
}

TEST(WindowTiles, DrawNothing)
{
    // Every function in the window tile list draws a zeroed tile at the origin, and none may
    // change a byte of this 424 x 240 four-byte view.
    CanaryView view(424, 240, 4);
    view.Paint(3);
    const std::vector<uint8_t> before = view.block;
    view.Install();
    LevelTile tile{};
#define YARV_CALL_WINDOW_TILE(name) name(&tile, 0, 0, 0, 0);
    WINDOW_TILES(YARV_CALL_WINDOW_TILE)
#undef YARV_CALL_WINDOW_TILE
    EXPECT_TRUE(view.block == before);
}

} // namespace
