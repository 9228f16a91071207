/*
 * Checks how the sprite members mix each ink into the picture. A single pixel checks the stored
 * value for each ink, alpha and depth; inks outside 0 to 3 draw nothing; and a random sweep
 * compares every member with Reference_Sprite and with its 8-bit twin. All draws read their ink
 * from values[7] and their alpha from values[8]. Because a draw changes values[6], the tests set
 * values[6] again before every draw.
 */
#include "CommonIO/blitters/blitters.h"

#include "objects/objects.h"
#include "script/script.h"

#include "blit_reference.h"
#include "sprite_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// One pixel of palette index 1 drawn over d with LongPal[1] = s.
struct InkValue {
    // The ink and alpha go into values[7] and values[8]; d is the pixel already in the view, s the
    // palette entry, and stored the value expected afterwards.
    int bytes;
    int32_t ink, alpha;
    uint32_t d, s, stored;
};

TEST_F(SpriteFixture, EachInkStoresItsMixOfTheOldAndTheNewPixel)
{
    const InkValue cases[] = {
        // Copy keeps the whole entry, bits 24-31 too.
        {4, 0, 17, 0x00000000, 0xAB123456, 0xAB123456},
        // Additive: 128 + 127 saturates per channel; alpha 0 adds nothing but clears the top.
        {4, 1, 255, 0xFF808080, 0x00808080, 0x00FFFFFF},
        {4, 1, 0, 0xAB123456, 0x00FFFFFF, 0x00123456},
        {4, 1, 128, 0x00000000, 0x00FFFFFF, 0x007F7F7F},
        {4, 1, 255, 0x00000001, 0x00FFFFFF, 0x00FEFEFF},
        // Alpha blend never passes 254.
        {4, 2, 0, 0xFFFFFFFF, 0x00123456, 0x00FEFEFE},
        {4, 2, 255, 0x00123456, 0x00FFFFFF, 0x00FEFEFE},
        {4, 2, 128, 0x000000FF, 0x00FF0000, 0x007F007E},
        // Half: never 255, and the 1s vanish.
        {4, 3, 0, 0x00000000, 0x00FFFFFF, 0x007F7F7F},
        {4, 3, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FEFEFE},
        {4, 3, 0, 0x00010101, 0x00010101, 0x00000000},
        // The alpha is clamped: -5 draws as 0, 300 as 255.
        {4, 1, -5, 0x00102030, 0x00FFFFFF, 0x00102030},
        {4, 1, 300, 0x00000001, 0x00FFFFFF, 0x00FEFEFF},
        {4, 2, -5, 0x00FFFFFF, 0x00123456, 0x00FEFEFE},
        {4, 2, 300, 0x00123456, 0x00FFFFFF, 0x00FEFEFE},
        // 16 bits: two bytes, whatever the colour fields.
        {2, 0, 0, 0x1234, 0xABCD5678, 0x5678},
        {2, 3, 0, 0xF800, 0x001F, 0x7C0F},
        {2, 3, 0, 0xFFFF, 0xFFFF, 0xFEFE},
        {2, 1, 255, 0x00F0, 0x0020, 0x00FF},
        {2, 2, 255, 0x1234, 0xFFFF, 0xFEFE},
        {2, 2, 0, 0xFFFF, 0x1234, 0xFEFE},
        {2, 1, 300, 0x0000, 0xFFFF, 0xFEFE},
        {2, 1, -5, 0x1234, 0xFFFF, 0x1234},
        // 8 bits: every ink stores the index.
        {1, 0, 255, 0x33, 0xFFFFFF, 1},
        {1, 1, 255, 0x33, 0xFFFFFF, 1},
        {1, 2, 0, 0x33, 0xFFFFFF, 1},
        {1, 3, 0, 0x33, 0xFFFFFF, 1},
    };
    // A 1x1 frame of index 1, so each case's colour is simply palette[1].
    Frame(1, 1);
    pixels[0] = 1;
    // Each case runs with flags 0 and with 0x2000, and both must store the same value.
    for (const InkValue &c : cases)
        for (const int32_t flags : {0, 0x2000}) { // both paths mix alike
            SCOPED_TRACE(testing::Message() << c.bytes << " bytes, ink " << c.ink << ", alpha "
                                            << c.alpha << ", flags " << flags);
            palette[1] = c.s;
            // A fresh view for each case, so Untouched sees only this one draw.
            CanaryView view(320, 240, c.bytes);
            view.Install();
            view.Put(5, 7, c.d);
            values[6] = flags;
            values[7] = c.ink;
            values[8] = c.alpha;
            values[10] = 0;
            values[11] = values[12] = 512;
            // Members are chosen by depth; all of them are 320x240 and unturned.
            const SpriteDrawFunc draw = c.bytes == 1   ? Draw_Sprite_320x240
                                        : c.bytes == 2 ? Draw_Sprite_320x240_16
                                                       : Draw_Sprite_320x240_32;
            EXPECT_EQ(draw(&frame, 0, 0, 5, 7), 1);
            EXPECT_EQ(view.Get(5, 7), c.stored);
            // A draw that writes adds 0x4000 to values[6] and keeps the flags that were passed in.
            EXPECT_EQ(values[6], flags | 0x4000);
            // The canary byte goes back into every byte of (5, 7), so Untouched holds only if no
            // other pixel was written.
            view.Put(5, 7, CanaryView::CANARY * 0x01010101u);
            EXPECT_TRUE(view.Untouched());
        }
}

TEST_F(SpriteFixture, InksAboveThreeDrawNothingAtAnyDepth)
{
    Frame(6, 6);
    Numbered();
    for (int bytes : {1, 2, 4})
        for (const int32_t ink : {4, 255, -1})
            for (const int32_t flags : {0, 0x2000}) {
                CanaryView view(424, 240, bytes);
                view.Install();
                values[6] = flags;
                values[7] = ink;
                values[11] = values[12] = 512;
                const SpriteDrawFunc draw = bytes == 1   ? Draw_Sprite_424x240
                                            : bytes == 2 ? Draw_Sprite_424x240_16
                                                         : Draw_Sprite_424x240_32;
                // The draw still returns 1, but it neither sets 0x4000 nor writes any pixel.
                EXPECT_EQ(draw(&frame, 0, 0, 10, 10), 1) << bytes << " " << ink;
                EXPECT_EQ(values[6], flags) << bytes << " " << ink;
                EXPECT_TRUE(view.Untouched()) << bytes << " " << ink;
            }
}

// Random frames, places, wraps, inks and alphas, plain and turned, in every member against the
// per-pixel drawing; at 32 bits every write clears the canary's top byte, so the written pixels
// show, and they must be those the 8-bit twin writes.
TEST_F(SpriteFixture, EveryMemberWritesTheSamePixelsUnderEveryInk)
{
    std::mt19937 random(205);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    // The views are sized to each member; canaries is never painted, so it starts all canary.
    for (const SpriteMember &m : All_Sprite_Members) {
        // Views are made once per member and refilled per call: whole views are slow to paint.
        CanaryView twin(m.width, m.height, 1), got(m.width, m.height, m.bytes),
            want(m.width, m.height, m.bytes), canaries(m.width, m.height, m.bytes);
        // The seed of the paint is the member's index, so each member starts from its own picture.
        got.Paint(uint32_t(&m - All_Sprite_Members));
        const std::vector<uint8_t> painted = got.block, blank = twin.block,
                                   blank_wide = canaries.block;
        for (int round = 0; round < Test_Rounds(30); round++) {
            SCOPED_TRACE(testing::Message() << m.name << " round " << round);
            // One round in six makes a side of 0 to 2 pixels, so empty and tiny frames are
            // covered.
            const int w = pick(0, 5) == 0 ? pick(0, 2) : pick(1, 40);
            const int h = pick(0, 5) == 0 ? pick(0, 2) : pick(1, 40);
            Frame(w, h, int16_t(pick(-30, 30)), int16_t(pick(-30, 30)), int16_t(pick(-30, 30)),
                  int16_t(pick(-30, 30)));
            // Indices below the canary byte, so that the twin's writes show.
            for (size_t i = 0; i + 1 < pixels.size(); i++)
                pixels[i] = pick(0, 2) == 0 ? 0 : uint8_t(pick(1, CanaryView::CANARY - 1));
            std::fill(registers.begin(), registers.end(), 0);
            registers[REG_CURRENT_PLAYER] = pick(0, 1);
            for (int v = 0; v < 2; v++)
                Wrap(v, pick(0, 1), pick(-100, 1000), pick(0, 1), pick(-100, 600));
            const int32_t flags = pick(0, 1) ? 0x2000 : 0;
            const int camx = pick(-3000, 3000), camy = pick(-3000, 3000);
            const int x = camx + pick(-m.width / 2, m.width * 3 / 2);
            const int y = camy + pick(-m.height / 2, m.height * 3 / 2);
            values[8] = pick(-20, 280);
            values[10] = pick(-600, 600);
            // One round in ten puts values[11] near zero, and values[12] sometimes near 65536.
            values[11] = pick(0, 9) == 0 ? pick(-2, 2) : pick(64, 2048);
            values[12] = pick(0, 9) == 0 ? pick(65534, 65537) : pick(64, 2048);
            // The 8-bit twin gives the pixel set.
            twin.block = blank;
            twin.Install();
            values[6] = flags;
            values[7] = 0;
            // The twin index keeps the member's group of twelve and its place within the first
            // four: for member 17 that is 12 + 1 = 13.
            const SpriteMember &eight = All_Sprite_Members[(&m - All_Sprite_Members) / 12 * 12 +
                                                           (&m - All_Sprite_Members) % 4];
            // The twin draws once with ink 0; every ink below must write the same pixels and
            // return the same result.
            const uint8_t twin_result = eight.draw(&frame, camx, camy, x, y);
            for (int32_t ink = 0; ink <= 3; ink++) {
                values[6] = flags;
                values[7] = ink;
                // A copy of values taken before the draw, so that the reference starts from the
                // same inputs the member saw.
                int32_t want_values[64];
                std::copy(values, values + 64, want_values);
                got.block = painted;
                want.block = painted;
                got.Install();
                const uint8_t result = m.draw(&frame, camx, camy, x, y);
                const uint8_t want_result =
                    Reference_Sprite(want, frame, camx, camy, x, y, m.mirrored, m.flipped,
                                     registers.data(), want_values);
                ASSERT_EQ(result, want_result) << "ink " << ink;
                // The result must also match the twin's, so every ink reports the same outcome as
                // plain copying.
                ASSERT_EQ(result, twin_result) << "ink " << ink;
                ASSERT_EQ(values[6], want_values[6]) << "ink " << ink;
                ASSERT_TRUE(got.block == want.block) << "ink " << ink;
                if (m.bytes != 4)
                    continue;
                // The 32-bit member draws again into an all-canary view, so that the pixels it
                // wrote show up.
                canaries.block = blank_wide;
                canaries.Install();
                values[6] = flags;
                m.draw(&frame, camx, camy, x, y);
                // The first pixel where they differ, if any (one assertion: the views are large).
                size_t i = 0;
                // A pixel counts as written if byte 3 of its 4 bytes lost the canary, or in the
                // twin if its byte did; the loop stops at the first pixel where the two disagree.
                while (i < twin.block.size() && (canaries.block[4 * i + 3] != CanaryView::CANARY) ==
                                                    (twin.block[i] != CanaryView::CANARY))
                    i++;
                ASSERT_EQ(i, twin.block.size()) << "ink " << ink << " at pixel " << i;
            }
        }
    }
}

} // namespace
