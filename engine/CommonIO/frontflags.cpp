// The front ends' choices of scaling, filter and full screen, and their frame buffer.
#include "CommonIO/CommonIO.h"

uint8_t TVBlur;
uint8_t videodouble;
uint8_t FullScreen;
uint8_t *ScreenBuffer;
uint32_t ScreenBufferSize;
int32_t ScreenPitch;
