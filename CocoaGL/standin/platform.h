// The stand-in's own insides: what its classes hold of GTK, GDK, GLX and gdk-pixbuf. Only the
// stand-in's sources include this.
#pragma once

#include "CocoaGL/standin/app.h"
#include "CocoaGL/standin/gl.h"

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

} // namespace standin
