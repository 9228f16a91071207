/*
 * The render buffer, its row table, colour mode and both blitter sets.
 */
#include "CommonIO/CommonIO.h"

uint8_t *double_buffer;
uint32_t BufferSize;
int *ScreenRowOff;
uint8_t ColorMode;
uint8_t Play_Type;

BlitterSet Blitters;
BlitterSet Real_Blitters;
