// Until the hot keys land: the latch and the screenshot they define.
#include "base/base.h"

#include <cstdint>

extern uint8_t WinMenuPressedKey;
void Save_ScreenShot();

__attribute__((weak)) uint8_t WinMenuPressedKey;
__attribute__((weak)) void Save_ScreenShot()
{
    AddMessage("Save_ScreenShot is not available in this build");
}
