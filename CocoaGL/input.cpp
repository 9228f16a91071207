// The raw keyboard and mouse state the events record, folded into the engine's once per frame.
#include "CocoaGL/CocoaGL.h"

#include "game/start/start.h"
#include "script/script.h"

#include <cstring>

namespace CocoaGL {

uint8_t raw_keys[RAW_KEYS];
uint8_t ScrollUpRaw;
uint8_t ScrollDownRaw;
int left_mouse_button, right_mouse_button, middle_mouse_button;
int Holding_Left_Mouse_Button, Holding_Right_Mouse_Button, Holding_Middle_Mouse_Button;
int Clicked_Left_Mouse_Button, Clicked_Right_Mouse_Button, Clicked_Middle_Mouse_Button;
int main_mouse_x, main_mouse_y;
int mouse_x, mouse_y;

namespace {

constexpr int WHEEL_UP = 126;
constexpr int WHEEL_DOWN = 127;

} // namespace

void Check_Keys()
{
    // The wheel's flags stand in the two slots above the keys for the fold.
    uint8_t raw[128];
    memcpy(raw, raw_keys, sizeof raw);
    raw[WHEEL_UP] = ScrollUpRaw;
    raw[WHEEL_DOWN] = ScrollDownRaw;
    Fold_Key_Planes(raw, Front_End_Key_Codes, FRONT_END_KEY_CODES);
    ScrollUpRaw = 0;
    ScrollDownRaw = 0;
}

void Mouse_Check()
{
    mouse_x = main_mouse_x;
    mouse_y = main_mouse_y;
    Fold_Mouse_Button(left_mouse_button, Holding_Left_Mouse_Button, Clicked_Left_Mouse_Button);
    Fold_Mouse_Button(right_mouse_button, Holding_Right_Mouse_Button, Clicked_Right_Mouse_Button);
    Fold_Mouse_Button(middle_mouse_button, Holding_Middle_Mouse_Button, Clicked_Middle_Mouse_Button);
    if (mouse_x < 0)
        mouse_x = 0;
    if (mouse_y < 0)
        mouse_y = 0;
    if (Registers) {
        if (mouse_x >= Registers[REG_VIEW_WIDTH])
            mouse_x = Registers[REG_VIEW_WIDTH] - 1;
        if (mouse_y >= Registers[REG_VIEW_HEIGHT])
            mouse_y = Registers[REG_VIEW_HEIGHT] - 1;
    }
}

void Mouse_Init() {}

void Mouse_Set() {}

} // namespace CocoaGL
