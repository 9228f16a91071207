/*
 * Sets up and frees sprite frames and lends out two shared zeroed blocks. Sprite_Zero_Pixels and
 * Sprite_Zero_Rows allocate their block on the first call and return that same block afterwards.
 * Frames may point at these blocks, so Sprite_Delete detaches them before freeing whatever else
 * the frame owns.
 */
#include "CommonIO/CommonIO.h"

#include "base/base.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

int sprite_width;
int sprite_height;

void Sprite_Init(SpriteFrame *frame, int width, int height)
{
    // Sizes of 0 or less become 1.
    if (width <= 0)
        width = 1;
    if (height <= 0)
        height = 1;
    *frame = SpriteFrame{};
    frame->Width = (uint16_t)width;
    frame->Height = (uint16_t)height;
    for (int32_t *box : {frame->Main_Bound, frame->Main_Bound_Mirrored}) {
        box[0] = -1;
        box[1] = 1;
        box[2] = -1;
        box[3] = 1;
    }
    // Records the last size given here.
    sprite_width = width;
    sprite_height = height;
}

template <typename T> static void Release(T *&owned)
{
    free(owned);
    owned = nullptr;
}

void Sprite_Delete(SpriteFrame *frame)
{
    Release(frame->Attack_Boxes);
    Release(frame->Attack_Boxes_Mirrored);
    Release(frame->Hurt_Boxes);
    Release(frame->Hurt_Boxes_Mirrored);
    Release(frame->Hotspots);
    Release(frame->Hotspots_Mirrored);
    // Shared blocks are detached, not freed, since other frames still point at them.
    if (frame->Row_Offsets == Sprite_Zero_Rows())
        frame->Row_Offsets = nullptr;
    Release(frame->Row_Offsets);
    if (frame->Pixels == Sprite_Zero_Pixels())
        frame->Pixels = nullptr;
    Release(frame->Pixels);
}

uint8_t *Sprite_Zero_Pixels()
{
    // Allocated on first use and never freed; IMAGE_MAX_PIXELS bytes, enough for any frame's
    // pixels.
    static uint8_t *const pixels = static_cast<uint8_t *>(CheckedZalloc(IMAGE_MAX_PIXELS, 1, "sprite pixels"));
    return pixels;
}

int32_t *Sprite_Zero_Rows()
{
    // One zero offset for each possible 16-bit height, 0 to 65535.
    static int32_t *const rows =
        static_cast<int32_t *>(CheckedZalloc(size_t(UINT16_MAX) + 1, sizeof(int32_t), "sprite rows"));
    return rows;
}
