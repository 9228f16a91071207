// The stand-in's own insides: what its classes hold of GTK, GDK, GLX, gdk-pixbuf, cairo and pango.
// Only the stand-in's sources include this.
#pragma once

#include "CocoaGL/standin/app.h"
#include "CocoaGL/standin/audio.h"
#include "CocoaGL/standin/event.h"
#include "CocoaGL/standin/draw.h"
#include "CocoaGL/standin/gl.h"
#include "CocoaGL/standin/menu.h"

#include <GL/glx.h>
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

struct NSViewPlatform {
    GtkWidget *area;   // a drawing area with a window of its own, referenced while the view lives
};

struct NSWindowPlatform {
    GtkWidget *window;   // the top-level window, referenced while the NSWindow lives
};

// An image from a file's bytes has a pixbuf; one made of a size, a surface to draw into.
struct NSImagePlatform {
    GdkPixbuf *pixbuf;
    cairo_surface_t *surface;
};

struct NSOpenGLPixelFormatPlatform {
    XVisualInfo *visual;   // chosen on the display once it is connected
};

struct NSOpenGLContextPlatform {
    GLXContext context;
    CGLContextObj cgl;   // the CGL context it is, made when CGL first answers it
};

struct CGLPixelFormatObject {
    XVisualInfo *visual;
    int screen;
};

struct CGLContextObject {
    GLXContext context;        // a context CGL made, else null
    ::Window own_window;       // its unshown 1 x 1 window
    Colormap own_colormap;     // that window's colormap
    NSOpenGLContext *owner;    // the NSOpenGLContext it is, else null
};

struct NSFontPlatform {
    PangoFontDescription *description;
};

struct NSGraphicsContextPlatform {
    cairo_t *cairo;
    double height;   // of the focused image: its coordinates run bottom-up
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
// CGL's record of its own current context goes (a view's context was made current, or none).
void Forget_CGL_Current();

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
