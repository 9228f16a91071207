// Until the start library's hot keys are in this tree: their latch, and a screenshot that stops
// plainly. Weak, so that the start library's own definitions take their place once linked.
#include "files/files.h"

#include <cstdint>

extern uint8_t WinMenuPressedKey;
void Save_ScreenShot();

__attribute__((weak)) uint8_t WinMenuPressedKey;
__attribute__((weak)) void Save_ScreenShot()
{
    QuitErrorf("%s is not available in this build", "Save_ScreenShot");
}
