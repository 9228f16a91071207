// Finding the program's windows on a test's own X server.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The top-level window (a child of the root: the test servers run no window manager) named
// `title`; 0 when none. Only top-level windows count: the SDL window inside the shell gets the
// same name, sometimes first, and keys sent to it never reach the program.
// A window can go between the listing and the reading of its name (the program starting up or
// ending): Xlib's default handler would end the test on that BadWindow, so errors are ignored
// while the search runs.
inline int Ignore_X_Error(Display *, XErrorEvent *) { return 0; }

inline Window Find_Titled(Display *display, const std::string &title)
{
    XSync(display, False);
    const auto previous = XSetErrorHandler(Ignore_X_Error);
    struct Restore {
        Display *display;
        decltype(previous) handler;
        ~Restore()
        {
            XSync(display, False);
            XSetErrorHandler(handler);
        }
    } restore{display, previous};
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; i++) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The viewable window of that size at or below `window`, depth first (the window itself first).
inline Window Find_Sized(Display *display, Window window, int width, int height)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable && a.width == width &&
        a.height == height)
        return window;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !found; i++)
            found = Find_Sized(display, children[i], width, height);
    if (children)
        XFree(children);
    return found;
}

// The window manager's close: the WM_DELETE_WINDOW message of the window protocols.
inline void Close_Window(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
