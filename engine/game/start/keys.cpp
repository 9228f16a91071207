// The one rule by which every front end turns the keys held now into the key planes.
#include "game/start/start.h"
#include "script/script.h"

const uint8_t Front_End_Key_Codes[FRONT_END_KEY_CODES] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 57, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 126, 127,
};

void Fold_Key_Planes(const uint8_t raw[128], const uint8_t *codes, size_t count)
{
    if (!key_table)
        return;
    // Without registers both delays are 0: a held key's countdown wraps from 0 to 255, so it
    // pulses again only on the 256th held frame after the press, and every 256 frames after that.
    const uint8_t first = Registers ? uint8_t(Registers[REG_KEY_INITIAL_DELAY]) : 0;
    const uint8_t again = Registers ? uint8_t(Registers[REG_KEY_REPEAT_DELAY]) : 0;
    // Four 128-byte planes lie one after another at offsets 0, 128, 256 and 384, so key_table
    // needs at least 512 bytes.
    uint8_t *pressed = key_table, *held = key_table + 128, *pulse = key_table + 256;
    uint8_t *countdown = key_table + 384;
    for (size_t i = 0; i < count; i++) {
        // The mask keeps every index inside a 128-byte plane.
        const uint8_t k = codes[i] & 127;
        if (!raw[k]) {
            pressed[k] = held[k] = pulse[k] = 0;
        } else if (!held[k]) {
            pressed[k] = held[k] = pulse[k] = 1;
            // With register 245 at 20 and 246 at 5, the key pulses on the press frame, then on the
            // 20th held frame after it, then on every 5th.
            countdown[k] = first;
        } else {
            pressed[k] = 0;
            countdown[k]--;
            pulse[k] = countdown[k] == 0;
            if (pulse[k])
                countdown[k] = again;
        }
    }
}

void Fold_Mouse_Button(int32_t down, int32_t &holding, int32_t &clicked)
{
    // A button held across refreshes gives one click only, on the refresh it went down.
    clicked = down && !holding ? 1 : 0;
    holding = down ? 1 : 0;
}
