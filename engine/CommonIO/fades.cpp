// Palette fades: a few unit steps per call, so that a fade spreads over frames.

#include "CommonIO/CommonIO.h"

int8_t PalFade;

namespace {

constexpr int FADE_STEPS_PER_CALL = 8;
// Every component of the 512 registers and the three of the water tint.
constexpr int FADE_COMPONENTS = PALETTE_REGISTERS * 3 + 3;

// One unit toward goal; true when the component was already there.
bool Settle(uint8_t &component, uint8_t goal)
{
    if (component == goal)
        return true;
    component += component < goal ? 1 : -1;
    return false;
}

// goal(register, channel) is the component's goal; register PALETTE_REGISTERS is the tint.
template <typename Goal>
void Fade(Goal goal)
{
    for (int step = 0; step < FADE_STEPS_PER_CALL; step++) {
        int settled = 0;
        for (int j = 0; j < PALETTE_REGISTERS; j++) {
            Get_Palette_Register(j, color);
            for (int k = 0; k < 3; k++)
                settled += Settle(color[k], goal(j, k));
            Set_Palette_Register(j, color);
        }
        for (int k = 0; k < 3; k++)
            settled += Settle(Water_Color[k], goal(PALETTE_REGISTERS, k));
        // Completion is seen only by a step that found nothing to change.
        if (settled == FADE_COMPONENTS) {
            PalFade = 0;
            return;
        }
    }
}

} // namespace

void White_Fade()
{
    Fade([](int, int) -> uint8_t { return 255; });
}

void Black_Fade()
{
    Fade([](int, int) -> uint8_t { return 0; });
}

void Target_Fade()
{
    Fade([](int j, int k) -> uint8_t {
        if (j == PALETTE_REGISTERS)
            return OldPalWater[k];
        const uint8_t *targets[3] = {OldPalRed, OldPalGreen, OldPalBlue};
        return targets[k][j];
    });
}
