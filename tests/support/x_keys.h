// Keys and clicks through XTest on a test's own X server, as a user's would come.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

// Gives the window the keyboard (no window manager does it on the test servers); true when it
// has it.
inline bool Take_Focus(Display *display, Window window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    Window focus;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    return focus == window;
}

// The keys go down in their order (modifiers first) or up in the reverse order.
inline void Fake_Keys(Display *display, const std::vector<KeySym> &keys, bool down)
{
    if (down)
        for (KeySym k : keys)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, k), True, CurrentTime);
    else
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, *k), False, CurrentTime);
    XSync(display, False);
}

// A press of the keys together and their release.
inline void Type_Keys(Display *display, const std::vector<KeySym> &keys)
{
    Fake_Keys(display, keys, true);
    Fake_Keys(display, keys, false);
}

// A click of the left button at a point of the screen.
inline void Click_At(Display *display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}
