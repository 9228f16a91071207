#include "CommonIO/CommonIO.h"

#include <cstdlib>
#include <initializer_list>

int sprite_width;
int sprite_height;

void Sprite_Init(SpriteFrame *frame, int width, int height)
{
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
    Release(frame->Row_Offsets);
    Release(frame->Pixels);
}
