/*
 * Checks what Set_Draw_Mode leaves behind for each mode it knows: the geometry registers,
 * Play_Type, ColorMode, the buffer's size and layout, the border offsets, the row offset table,
 * and the pointers in Blitters and Real_Blitters. Each known mode takes one whole record of
 * Blitter_Sets; Skip_Draw_Entries puts the empty members in and Restore_Draw_Entries puts the
 * record back. Mode 4 and unknown modes keep the previous sizes, repeating a mode clears the whole
 * block, and the resets empty everything. All tests share the fixture's globals, so BitFlag,
 * ColorMode and Play_Type are set before Set_Draw_Mode whenever a result depends on them.
 */
#include "CommonIO/blitters/blitters.h"
#include "CommonIO/buffer/buffer.h"

#include "objects/objects.h"
#include "script/script.h"

#include "blit_reference.h"
#include "drawmode_fixture.h"
#include "fatal_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// What each mode sets, with a few members that tell the sizes and depths apart.
struct ModeRow {
    // The mode number passed to Set_Draw_Mode, with the values the row's checks expect once that
    // mode is set.
    uint32_t mode;
    uint8_t play_type;
    // Expected values of the six registers starting at REG_DRAW_SIZE_X, in that order.
    int32_t r11, r12, r13, r14, r15, r16;
    int buffer_width, buffer_height;
    uint8_t colour_mode;
    // Border offsets in pixels; the checks multiply them by the display's bytes per pixel.
    int32_t border, border2;
    TileDrawFunc tile;
    SpriteDrawFunc sprite_backwards;
    WindowSpriteDrawFunc window_sprite;
    ClipLineFunc clip;
    HlineFunc hline;
    RectDrawFunc rect;
    LayerDrawFunc layer;
};

// Modes 4, 7 and 27 have no row here, and the last test below shows that they map to no record of
// Blitter_Sets.
const ModeRow Rows[] = {
    {0, 0, 41, 29, 320, 240, 320, 240, 320, 240, 0, 0, 320, Draw_Tile_320x240,
     Draw_Sprite_Backwards_320x240, Window_Draw_Sprite_320x240, Clip_Line_320x240,
     HLine_320x240, Draw_Rect_320x240, Draw_Layer_Flat_320x240},
    {1, 0, 41, 29, 320, 224, 320, 240, 320, 224, 0, 2560, 2880, Draw_Tile_320x224,
     Draw_Sprite_Backwards_320x224, Window_Draw_Sprite_320x224, Clip_Line_320x224,
     HLine_320x240, Draw_Rect_320x224, Draw_Layer_Flat_320x224},
    {2, 2, 41, 29, 320, 240, 640, 480, 640, 480, 0, 0, 320, Draw_Tile_320x240,
     Draw_Sprite_Backwards_320x240, Window_Draw_Sprite_320x240, Clip_Line_320x240,
     HLine_320x240, Draw_Rect_320x240, Draw_Layer_Flat_320x240},
    {3, 2, 41, 29, 320, 224, 640, 480, 640, 480, 0, 2560, 2880, Draw_Tile_320x224,
     Draw_Sprite_Backwards_320x224, Window_Draw_Sprite_320x224, Clip_Line_320x224,
     HLine_320x240, Draw_Rect_320x224, Draw_Layer_Flat_320x224},
    {5, 0, 54, 31, 424, 240, 424, 240, 424, 240, 0, 0, 424, Draw_Tile_424x240,
     Draw_Sprite_Backwards_424x240, Window_Draw_Sprite_424x240, Clip_Line_424x240,
     HLine_424x240, Draw_Rect_424x240, Draw_Layer_Flat_424x240},
    {6, 2, 54, 31, 424, 240, 848, 480, 848, 480, 0, 0, 424, Draw_Tile_424x240,
     Draw_Sprite_Backwards_424x240, Window_Draw_Sprite_424x240, Clip_Line_424x240,
     HLine_424x240, Draw_Rect_424x240, Draw_Layer_Flat_424x240},
    {20, 0, 41, 29, 320, 240, 320, 240, 320, 240, 1, 0, 320, Draw_Tile_320x240_32,
     Draw_Sprite_Backwards_320x240_32, Window_Dont_Draw_Sprite, Clip_Line_320x240,
     HLine_320x240_32, Draw_Rect_320x240_32, Draw_Layer_Flat_320x240_32},
    {25, 0, 54, 31, 424, 240, 424, 240, 424, 240, 1, 0, 424, Draw_Tile_424x240_32,
     Draw_Sprite_Backwards_424x240_32, Window_Draw_Sprite_424x240_32, Clip_Line_424x240,
     HLine_424x240_32, Draw_Rect_424x240_32, Draw_Layer_Flat_424x240_32},
    {26, 2, 54, 31, 424, 240, 848, 480, 848, 480, 1, 0, 424, Draw_Tile_424x240_32,
     Draw_Sprite_Backwards_424x240_32, Window_Draw_Sprite_424x240_32, Clip_Line_424x240,
     HLine_424x240_32, Draw_Rect_424x240_32, Draw_Layer_Flat_424x240_32},
};

TEST_F(DrawModeFixture, EveryModeSetsItsGeometryMembersAndBuffer)
{
    // Every mode is set at both display depths, because the buffer size and the border offsets
    // depend on BitFlag.
    for (uint8_t bits : {8, 32})
        for (const ModeRow &row : Rows) {
            BitFlag = bits;
            // ColorMode and Play_Type start out wrong, so the checks below prove that
            // Set_Draw_Mode writes both.
            ColorMode = 1 - row.colour_mode;
            Play_Type = 7;
            Set_Draw_Mode(row.mode);
            SCOPED_TRACE(testing::Message() << "mode " << row.mode << " at " << int(bits));
            EXPECT_EQ(Registers[REG_DRAW_MODE], int32_t(row.mode));
            const int32_t geometry[] = {row.r11, row.r12, row.r13, row.r14, row.r15, row.r16};
            for (int i = 0; i < 6; i++)
                EXPECT_EQ(Registers[REG_DRAW_SIZE_X + i], geometry[i])
                    << "register " << REG_DRAW_SIZE_X + i;
            EXPECT_EQ(Play_Type, row.play_type);
            EXPECT_EQ(ColorMode, row.colour_mode);
            // 8-bit modes on an 8-bit display keep one byte per pixel; 32-bit modes always 4.
            const uint32_t bytes = row.colour_mode == 1 ? 4 : bits / 8;
            // For example, mode 6 at 8 bits needs 848 * 480 * 1 = 407040 bytes.
            EXPECT_EQ(BufferSize, uint32_t(row.buffer_width * row.buffer_height) * bytes);
            // The picture begins one buffer row past the start of the allocation: for mode 0 at 32
            // bits that is 320 * 4 = 1280 bytes in.
            EXPECT_EQ(double_buffer, buffalloc + row.buffer_width * bytes);
            // SetBufferFunc has turned the pixel offsets into bytes of the output.
            EXPECT_EQ(border, row.border * int32_t(bits / 8));
            EXPECT_EQ(border2, row.border2 * int32_t(bits / 8));
            // Each row offset is in pixels and steps by r13: in mode 5, row 2 starts at 848.
            for (int y = 0; y < row.r14; y++)
                ASSERT_EQ(ScreenRowOff[y], y * row.r13);

            EXPECT_EQ(Blitters.Draw_Tile, row.tile);
            EXPECT_EQ(Blitters.Draw_Sprite_Backwards, row.sprite_backwards);
            EXPECT_EQ(Blitters.Window_Draw_Sprite, row.window_sprite);
            EXPECT_EQ(Blitters.Clip_Line, row.clip);
            EXPECT_EQ(Blitters.Hline, row.hline);
            EXPECT_EQ(Blitters.Draw_Rect, row.rect);
            EXPECT_EQ(Blitters.Draw_Layer_Flat, row.layer);
// For each member that frame skipping swaps, the kept copy must match the current one and neither
// may be null.
#define YARV_EXPECT_REAL_COPY(type, name, ...) \
    EXPECT_EQ(Real_Blitters.name, Blitters.name) << #name; \
    EXPECT_NE(Blitters.name, nullptr) << #name;
            BLITTER_SET_SWAPPED(YARV_EXPECT_REAL_COPY)
#undef YARV_EXPECT_REAL_COPY
        }
}

// Every mode takes one row of the table of sets whole, as the current set and as the kept one. Each
// member of the row is a member of its own (no null, no empty member but the window members of the
// set without windows); a skipped frame puts the empty members in (rectangles still drawn), and the
// drawn frame after it gets the very same record back.
TEST_F(DrawModeFixture, EveryModeTakesOneSetOfTheTableAndFrameSkippingGivesItBack)
{
    // Each mode is set on its own, so every pass checks the record that this mode chose and not
    // one left by an earlier pass.
    for (const ModeRow &row : Rows) {
        Set_Draw_Mode(row.mode);
        SCOPED_TRACE(testing::Message() << "mode " << row.mode);
        // An id below BLITTER_SET_COUNT means that the mode has a record of its own.
        const BlitterSetId id = Draw_Mode_Blitter_Set(row.mode);
        ASSERT_LT(id, BLITTER_SET_COUNT);
        const BlitterSet &set = Blitter_Sets[id];
        // Only mode 20's row uses the window member that draws nothing, so only its record may
        // hold empty window members.
        const bool windows = row.window_sprite != Window_Dont_Draw_Sprite;
// Every swapped member equals the record's in both copies and is never null; it also differs from
// its empty member, except in the window family of a record without windows.
#define YARV_EXPECT_SET_MEMBER(type, name, empty, family, ...) \
    EXPECT_EQ(Blitters.name, set.name) << #name; \
    EXPECT_EQ(Real_Blitters.name, set.name) << #name; \
    EXPECT_NE(set.name, nullptr) << #name; \
    if (windows || std::string(#family) != "WINDOWS") { \
        EXPECT_NE(set.name, type(empty)) << #name; \
    }
        BLITTER_SET_SWAPPED(YARV_EXPECT_SET_MEMBER)
#undef YARV_EXPECT_SET_MEMBER
        EXPECT_EQ(Blitters.Draw_Rect, set.Draw_Rect);
        EXPECT_EQ(set.Draw_Rect, row.rect);

        // While a frame is skipped, every swapped member is its empty member, but rectangles keep
        // their real drawer.
        Skip_Draw_Entries();
#define YARV_EXPECT_EMPTY_MEMBER(type, name, empty, ...) EXPECT_EQ(Blitters.name, type(empty)) << #name;
        BLITTER_SET_SWAPPED(YARV_EXPECT_EMPTY_MEMBER)
#undef YARV_EXPECT_EMPTY_MEMBER
        EXPECT_EQ(Blitters.Draw_Rect, set.Draw_Rect);

        // After the drawn frame, each swapped member is the record's again, not merely a member of
        // the same kind.
        Restore_Draw_Entries();
#define YARV_EXPECT_RESTORED(type, name, ...) EXPECT_EQ(Blitters.name, set.name) << #name;
        BLITTER_SET_SWAPPED(YARV_EXPECT_RESTORED)
#undef YARV_EXPECT_RESTORED
        EXPECT_EQ(Blitters.Draw_Rect, set.Draw_Rect);
    }
    // These modes map to the count itself, which is past every record.
    for (uint32_t mode : {4u, 7u, 27u})
        EXPECT_EQ(Draw_Mode_Blitter_Set(mode), BLITTER_SET_COUNT) << mode;
}

TEST_F(DrawModeFixture, EachPointerTakesTheMemberOfItsOwnKind)
{
    // Mode 0 is used for the members that the table above leaves out, so that each pointer is
    // shown to take the member of its own kind and not a neighbour's.
    Set_Draw_Mode(0);
    EXPECT_EQ(Blitters.Draw_Tile_Opaque, Draw_Tile_Opaque_320x240);
    EXPECT_EQ(Blitters.Draw_Sprite, Draw_Sprite_320x240);
    EXPECT_EQ(Blitters.Draw_Sprite_Upside_Down, Draw_Sprite_Upside_Down_320x240);
    EXPECT_EQ(Blitters.Draw_Sprite_Backwards_Upside_Down, Draw_Sprite_Backwards_Upside_Down_320x240);
    EXPECT_EQ(Blitters.Window_Draw_Tile_Opaque, Window_Draw_Tile_Opaque_320x240);
    EXPECT_EQ(Blitters.Window_Draw_Tile, Window_Draw_Tile_320x240);
    EXPECT_EQ(Blitters.Window_Draw_Sprite_Backwards, Window_Draw_Sprite_Backwards_320x240);
    EXPECT_EQ(Blitters.Window_Draw_Sprite_Upside_Down, Window_Draw_Sprite_Upside_Down_320x240);
    EXPECT_EQ(Blitters.Window_Draw_Sprite_Backwards_Upside_Down,
              Window_Draw_Sprite_Backwards_Upside_Down_320x240);
    EXPECT_EQ(Blitters.Vline, VLine_320x240);
    EXPECT_EQ(Blitters.Bline, BLine_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Horizontal_Tiled, Draw_Layer_Horizontal_Tiled_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Vertical_Tiled, Draw_Layer_Vertical_Tiled_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Relative, Draw_Layer_Relative_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Vertical_Lined, Draw_Layer_Vertical_Lined_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Horizontal_Lined, Draw_Layer_Horizontal_Lined_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Horizontal_Tiled_Opaque, Draw_Layer_Horizontal_Tiled_Opaque_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Vertical_Tiled_Opaque, Draw_Layer_Vertical_Tiled_Opaque_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Flat_Opaque, Draw_Layer_Flat_Opaque_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Relative_Opaque, Draw_Layer_Relative_Opaque_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Vertical_Lined_Opaque, Draw_Layer_Vertical_Lined_Opaque_320x240);
    EXPECT_EQ(Blitters.Draw_Layer_Horizontal_Lined_Opaque, Draw_Layer_Horizontal_Lined_Opaque_320x240);
    // Mode 20's record has no windows, so its window entries hold the empty tile and sprite
    // members.
    Set_Draw_Mode(20);
    EXPECT_EQ(Blitters.Window_Draw_Tile_Opaque, Window_Dont_Draw_Tile);
    EXPECT_EQ(Blitters.Window_Draw_Sprite_Backwards_Upside_Down, Window_Dont_Draw_Sprite);
}

TEST_F(DrawModeFixture, TheShortModesTakeThe224RowPlaneDrawers)
{
    // Every plane entry point with its member: the 224-row view of modes 1 and 3 gets drawers that
    // stop at its last row.
#define YARV_LAYER_PAIRS(size) \
    {Blitters.Draw_Layer_Flat, Draw_Layer_Flat##size}, {Blitters.Draw_Layer_Relative, Draw_Layer_Relative##size}, \
        {Blitters.Draw_Layer_Horizontal_Tiled, Draw_Layer_Horizontal_Tiled##size}, \
        {Blitters.Draw_Layer_Vertical_Tiled, Draw_Layer_Vertical_Tiled##size}, \
        {Blitters.Draw_Layer_Horizontal_Lined, Draw_Layer_Horizontal_Lined##size}, \
        {Blitters.Draw_Layer_Vertical_Lined, Draw_Layer_Vertical_Lined##size}, \
        {Blitters.Draw_Layer_Flat_Opaque, Draw_Layer_Flat_Opaque##size}, \
        {Blitters.Draw_Layer_Relative_Opaque, Draw_Layer_Relative_Opaque##size}, \
        {Blitters.Draw_Layer_Horizontal_Tiled_Opaque, Draw_Layer_Horizontal_Tiled_Opaque##size}, \
        {Blitters.Draw_Layer_Vertical_Tiled_Opaque, Draw_Layer_Vertical_Tiled_Opaque##size}, \
        {Blitters.Draw_Layer_Horizontal_Lined_Opaque, Draw_Layer_Horizontal_Lined_Opaque##size}, \
        {Blitters.Draw_Layer_Vertical_Lined_Opaque, Draw_Layer_Vertical_Lined_Opaque##size}
    // Modes 1 and 3 must take the 320x224 drawers, and mode 26 the 32-bit 424x240 ones.
    for (uint32_t mode : {1u, 3u, 26u}) {
        Set_Draw_Mode(mode);
        // Each pair binds a reference to the Blitters entry, and it is built after Set_Draw_Mode,
        // so each pair holds the pointer that this mode installed.
        const std::pair<LayerDrawFunc &, LayerDrawFunc> short_view[] = {YARV_LAYER_PAIRS(_320x224)};
        const std::pair<LayerDrawFunc &, LayerDrawFunc> wide_32[] = {YARV_LAYER_PAIRS(_424x240_32)};
        for (const auto &[entry, member] : mode == 26 ? wide_32 : short_view)
            EXPECT_EQ(entry, member) << "mode " << mode;
    }
#undef YARV_LAYER_PAIRS
}

TEST_F(DrawModeFixture, RepeatingAModeClearsThePictureAndItsSpareRows)
{
    // In the pass for 0 the same mode, 26, is set twice; in the pass for 4 it is mode 4, which
    // keeps the sizes. Both must clear the block.
    for (uint32_t mode : {0u, 4u}) {
        Set_Draw_Mode(26);
        // The block counts the picture and two spare areas, each the size of the gap between
        // buffalloc and double_buffer.
        const size_t block = BufferSize + 2 * size_t(double_buffer - buffalloc);
        // Every byte gets a non-zero pattern first, so a byte that is not cleared fails the check.
        memset(buffalloc, 0x5A, block);
        Set_Draw_Mode(mode == 0 ? 26 : mode);
        for (size_t i = 0; i < block; i++)
            ASSERT_EQ(buffalloc[i], 0) << "mode " << mode << " byte " << i;
    }
}

TEST_F(DrawModeFixture, ModeFourAndUnknownModesKeepThePreviousMode)
{
    // Mode 6 and then mode 5 at 8 bits leave a 424x240 view of one byte per pixel as the mode to
    // keep.
    BitFlag = 8;
    Set_Draw_Mode(6);
    Set_Draw_Mode(5);
    const uint32_t size = BufferSize;
    const TileDrawFunc tile = Blitters.Draw_Tile_Opaque;
    for (uint32_t mode : {4u, 7u, 27u, 0xFFFFFFFFu}) {
        Play_Type = 9;
        Set_Draw_Mode(mode);
        EXPECT_EQ(Registers[REG_DRAW_MODE], int32_t(mode));
        // Only mode 4 writes Play_Type, setting it to 0; the unknown modes leave the 9.
        EXPECT_EQ(Play_Type, mode == 4 ? 0 : 9);
        // The register takes the new number, but the buffer size, the view width and the members
        // stay those of mode 5.
        EXPECT_EQ(BufferSize, size);
        EXPECT_EQ(Registers[REG_VIEW_WIDTH], 424);
        EXPECT_EQ(Blitters.Draw_Tile_Opaque, tile);
        EXPECT_EQ(Real_Blitters.Draw_Tile_Opaque, tile);
    }
    // Drawing over the whole view stays inside the block (the sanitizers watch).
    uint8_t pixels[64];
    memset(pixels, 9, sizeof pixels);
    LevelTile t{};
    t.current = pixels;
    // Tiles go every 8 pixels from -8 to just past each edge, so clipped tiles touch all four
    // sides and the view is covered.
    for (int y = -8; y <= 240; y += 8)
        for (int x = -8; x <= 424; x += 8)
            Blitters.Draw_Tile_Opaque(&t, 0, 0, x, y);
    // At one byte per pixel, the last pixel (423, 239) is at offset 239 * 424 + 423 = 101759, and
    // it must hold the tile's 9.
    EXPECT_EQ(double_buffer[239 * 424 + 423], 9);
}

TEST_F(DrawModeFixture, ModeFourAsTheFirstModeSetsUpModeZero)
{
    Set_Draw_Mode(4);
    EXPECT_EQ(Registers[REG_DRAW_MODE], 4);
    EXPECT_EQ(Play_Type, 0);
    // 320 * 240 * 4 = 307200 bytes, the size mode 0 checks for here.
    EXPECT_EQ(BufferSize, 320u * 240 * 4);
    EXPECT_EQ(Blitters.Draw_Sprite, Draw_Sprite_320x240);
    EXPECT_EQ(Registers[REG_VIEW_HEIGHT], 240);
    EXPECT_NE(BufferNormal, nullptr);
}

TEST_F(DrawModeFixture, TheResetsFreeTheBufferAndEmptyTheEntries)
{
    // The hook is made non-null first, so the check further down proves that the resets clear it.
    Video_Restart_Hook = [] {};
    Set_Draw_Mode(2);
    Reset_CommonIO_Blitters();
    Reset_CommonIO();
    EXPECT_EQ(buffalloc, nullptr);
    EXPECT_EQ(double_buffer, nullptr);
    EXPECT_EQ(ScreenRowOff, nullptr);
    EXPECT_EQ(Video_Restart_Hook, nullptr);
    EXPECT_EQ(Play_Type, 0);
#define YARV_EXPECT_EMPTY(type, name, ...) \
    EXPECT_EQ(Blitters.name, nullptr) << #name; \
    EXPECT_EQ(Real_Blitters.name, nullptr) << #name;
    BLITTER_SET_SWAPPED(YARV_EXPECT_EMPTY)
#undef YARV_EXPECT_EMPTY
    EXPECT_EQ(Blitters.Draw_Rect, nullptr);
    // As at start-up: a mode that sizes nothing sets up mode 0's.
    Set_Draw_Mode(4);
    EXPECT_EQ(Blitters.Draw_Tile, Draw_Tile_320x240);
    EXPECT_EQ(BufferSize, 320u * 240 * 4);
}

TEST_F(DrawModeFixture, TheVideoHookRunsFirstAndMaySetTheDisplayDepth)
{
    // Static, because the lambda captures nothing and stands as a plain function pointer.
    static int32_t mode_seen;
    Video_Restart_Hook = [] {
        // Seeing 5 here proves that the mode register is written before the hook runs.
        mode_seen = Registers[REG_DRAW_MODE];
        BitFlag = 16;
    };
    BitFlag = 32;
    Set_Draw_Mode(5);
    Video_Restart_Hook = nullptr;
    EXPECT_EQ(mode_seen, 5);
    // The size uses the 16 bits the hook set and not the 32 set before: 424 * 240 * 2 = 203520
    // bytes.
    EXPECT_EQ(BufferSize, 424u * 240 * 2);
}

TEST_F(DrawModeFixture, MembersOfFamiliesNotBuiltStopPlainly)
{
    // Every family the draw modes select is built; a stand-in of the kind a missing one would get.
    constexpr LayerDrawFunc missing = &Stand_In<LayerDrawFunc, "Draw_Layer_Missing_320x224">::Call;
    // The member must end the process with exit code 1 and print its own name in the message.
    EXPECT_EXIT(missing(nullptr), testing::ExitedWithCode(1),
                FatalMessage("Draw_Layer_Missing_320x224 is not available in this build"));
}

TEST_F(DrawModeFixture, TheSecondViewStartsOneViewIn)
{
    // Mode 2 draws its second view one 320x240 view further into the buffer; both fit.
    BitFlag = 8;
    // At 8 bits each 320x240 view is 76800 bytes, and mode 2's buffer holds two of them.
    Set_Draw_Mode(2);
    EXPECT_GE(BufferSize, 2u * 76800);
    Set_Draw_Mode(26);
    // Mode 26 needs two 424x240 views of 101760 pixels at 4 bytes each.
    EXPECT_GE(BufferSize, 2u * 101760 * 4);
}

} // namespace
