// The actions that a held key or a menu accelerator may reach on several frames: each acts only
// while the engine's hot-key latch is clear and then sets it, so the hot-key test of the frames
// that follow does not act again while the key stays down.
#include "linux/front.h"

#include "game/start/start.h"

namespace {

template <void (*Action)()>
void Latched()
{
    if (WinMenuPressedKey)
        return;
    Action();
    WinMenuPressedKey = 1;
}

} // namespace

void Menu_FullScreen() { Latched<Toggle_FullScreen>(); }
void Hotkey_Toggle_Menu_Bar() { Latched<Toggle_Menu_Bar>(); }
void Hotkey_Screenshot() { Latched<Save_ScreenShot>(); }
