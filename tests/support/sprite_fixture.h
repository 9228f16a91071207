// The state a sprite blitter reads: registers, the current object's values, a palette and the
// blend tables, and a frame with pixels of its own (Owned_Frame).
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "objects/objects.h"
#include "script/script.h"

#include "blit_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct SpriteFixture : testing::Test, Owned_Frame {
    std::vector<int32_t> registers = std::vector<int32_t>(512);
    int32_t values[64] = {};
    uint32_t palette[256];

    SpriteFixture()
    {
        Registers = registers.data();
        CurrObjValues = values;
        // Colours of their own per index, bits 24-31 included but never the canary byte.
        for (uint32_t i = 0; i < 256; i++)
            palette[i] = ((i * 0x030507u + 0x223344u) & 0xFFFFFF) | (i & 0x7F) << 24;
        LongPal = palette;
        InitBlend();
    }
    ~SpriteFixture() override
    {
        Registers = nullptr;
        CurrObjValues = nullptr;
    }
    // Level wrap of view v: flags and spans.
    void Wrap(int v, bool across, int32_t width, bool down, int32_t height)
    {
        registers[REG_WRAP_X_ON_P0 + v] = across;
        registers[REG_WRAP_WIDTH_P0 + v] = width;
        registers[REG_WRAP_Y_ON_P0 + v] = down;
        registers[REG_WRAP_HEIGHT_P0 + v] = height;
    }
};

// Every sprite member with its view size, pixel size and orientation; the custom members once
// per custom test size (CUSTOM_TEST_SIZES), which CanaryView::Install sets.
struct SpriteMember {
    const char *name;
    SpriteDrawFunc draw;
    int width, height, bytes;
    bool mirrored, flipped;
};

#define YARV_CUSTOM_TEST_ROW(k, name, w, h, pixel, mirrored, flipped) \
    SpriteMember{#name, name, Test_Size(w, k, 0), Test_Size(h, k, 1), int(sizeof(pixel)), \
                 mirrored, flipped},
inline const SpriteMember All_Sprite_Members[] = {
    YARV_CUSTOM_TEST_ROWS(SPRITE_BLITTERS, SPRITE_BLITTERS_CUSTOM)};
#undef YARV_CUSTOM_TEST_ROW
