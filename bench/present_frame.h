// The frame the presentation benchmarks present: a register file, the Linux front end at rest, 32
// bits, the draw mode at single or double size, its render buffer and both palette banks random.
#pragma once

#include "linux/front.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "script/script.h"

#include <random>
#include <vector>

inline void Present_Frame_Setup(std::vector<int32_t> &registers, int mode, uint8_t scaling)
{
    registers.assign(512, 0);
    Registers = registers.data();
    Reset_Linux();
    BitFlag = 32;
    windowsize = scaling;
    videodouble = scaling;
    Set_Draw_Mode(uint32_t(mode));
    std::mt19937 rng(5);
    for (uint32_t i = 0; i < BufferSize; i++)
        double_buffer[i] = uint8_t(rng());
    for (uint32_t &p : Palettes)
        p = rng() & 0xFFFFFF;
}

// The front end at rest again, no frame buffer, no registers.
inline void Present_Frame_Teardown()
{
    Reset_Linux();
    ScreenBuffer = nullptr;
    ScreenBufferSize = 0;
    ScreenPitch = 0;
    Registers = nullptr;
}
