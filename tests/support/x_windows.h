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
