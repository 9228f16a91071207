// The frame timer of front ends that pace frames from a periodic tick, and the pause buffer.
#include "game/flow/flow.h"

#include "game/flow/reset.h"

#include "CommonIO/CommonIO.h"
#include "base/base.h"

#include <cstdlib>
#include <cstring>

uint8_t target_fps = 60;
uint8_t TimerValue;
uint16_t FPSCounter;
uint16_t curfps;
uint8_t AdvanceFrame;
uint8_t pause_active;
uint8_t *pausebuffer;

namespace {

// The size the pause buffer was last made at, so that a change of BufferSize remakes it.
uint32_t PauseBufferSize;

// Nothing else makes the pause buffer: it follows the render buffer's size.
bool Have_Pause_Buffer()
{
    if (BufferSize == 0)
        return false;
    if (!pausebuffer || PauseBufferSize != BufferSize) {
        pausebuffer = (uint8_t *)CheckedRealloc(pausebuffer, BufferSize, "the pause buffer");
        PauseBufferSize = BufferSize;
    }
    return true;
}

} // namespace

// A period ends when TimerValue passes target_fps: Set_Timer(60) sets 59, so the count resets on
// the 60th tick, one period of 60 ticks.
void Set_Timer(int32_t ticks) { target_fps = (uint8_t)(ticks - 1); }
void Start_Timer(int32_t ticks) { target_fps = (uint8_t)ticks; }
int32_t Get_Timer() { return 0; }
void Kill_Timer() {}

void GameTimer()
{
    TimerValue++;
    if (TimerValue > target_fps) {
        curfps = FPSCounter;
        FPSCounter = 0;
        TimerValue = 0;
    }
    // Ticks while paused still end periods but allow no frames.
    if (!pause_active)
        AdvanceFrame++;
}

void FillPause(int32_t index)
{
    // Only colour modes 0 (one byte per pixel, the index itself) and 1 (four bytes, the index's
    // LongPal value) are filled.
    if ((ColorMode != 0 && ColorMode != 1) || !Have_Pause_Buffer())
        return;
    const uint8_t colour = (uint8_t)index;
    if (ColorMode == 0) {
        memset(pausebuffer, colour, BufferSize);
        return;
    }
    const uint32_t value = LongPal[colour];
    // Whole 4-byte pixels only: when BufferSize is not a multiple of 4, the last bytes are left as
    // they were.
    for (uint32_t i = 0; i < BufferSize / 4; i++)
        memcpy(pausebuffer + 4 * i, &value, 4);
}

void CopyDoubleToPause()
{
    if (!double_buffer || !Have_Pause_Buffer())
        return;
    memcpy(pausebuffer, double_buffer, BufferSize);
}

void Reset_Flow_Timer()
{
    target_fps = 60;
    TimerValue = 0;
    FPSCounter = 0;
    curfps = 0;
    AdvanceFrame = 0;
    pause_active = 0;
    free(pausebuffer);
    pausebuffer = nullptr;
    PauseBufferSize = 0;
}
