#include "CommonIO/CommonIO.h"

uint8_t *double_buffer;
uint32_t BufferSize;
int *ScreenRowOff;
uint8_t ColorMode;
uint8_t Play_Type;

#define YARV_DEFINE_DRAW_ENTRY(type, name) \
    type name; \
    type Real_##name;
BLITTER_SET_SWAPPED(YARV_DEFINE_DRAW_ENTRY)
#undef YARV_DEFINE_DRAW_ENTRY
RectDrawFunc Draw_Rect;
