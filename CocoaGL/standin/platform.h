// The stand-in's own insides: what its classes hold of GTK, GDK, GLX and gdk-pixbuf. Only the
// stand-in's sources include this.
#pragma once

#include "CocoaGL/standin/app.h"
#include "CocoaGL/standin/event.h"
#include "CocoaGL/standin/gl.h"
#include "CocoaGL/standin/menu.h"

#include <GL/glx.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

struct NSViewPlatform {
    GtkWidget *area;   // a drawing area with a window of its own, referenced while the view lives
};

struct NSWindowPlatform {
    GtkWidget *window;   // the top-level window, referenced while the NSWindow lives
};

struct NSImagePlatform {
    GdkPixbuf *pixbuf;
};

struct NSOpenGLPixelFormatPlatform {
    XVisualInfo *visual;   // chosen on the display once it is connected
};

struct NSOpenGLContextPlatform {
    GLXContext context;
};

namespace standin {

// The X display of the connection NSApplication::sharedApplication made; null before.
Display *X_Display();
// The X window of a view's drawing area once it is shown, else 0.
::Window View_X_Window(const NSView *view);
// A window was closed in this pass (the run loop asks the application's delegate at its end).
void Note_Window_Closed();
// Objects released at the end of the pass.
void Drain_Autoreleased();
// The timers of every mode invalidated.
void Invalidate_All_Timers();

// A window's keys, and a view's buttons, motion and wheel, sent to the application as events.
void Connect_Window_Input(NSWindow *window, GtkWidget *widget);
void Connect_View_Input(NSView *view, GtkWidget *area);
// No key or button held.
void Reset_Input();

// A menu or menu item changed: the strip is rebuilt at the start of the next run-loop pass (or
// before a window is shown).
void Menus_Changed();
// The strip as the main menu is now (none without one).
void Update_Menu_Strip();
// The strip's height in pixels (0 without one).
int Menu_Strip_Height();
// The strip and the windows above the normal level put in front, by level.
void Restack();
// The about panel withdrawn while the application hides, and shown again.
void Hide_About_Panel(bool hidden);
// No strip, no about panel.
void Reset_Menus();

} // namespace standin
