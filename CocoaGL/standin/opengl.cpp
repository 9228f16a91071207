// OpenGL pixel formats, contexts and views of the stand-in platform, on GLX.
#include "CocoaGL/standin/platform.h"

#include <gdk/gdkx.h>

#include <cmath>

namespace {

// The context this file last made current. It is not retained, and its destructor clears this if
// it is still current.
NSOpenGLContext *Current_Context;

} // namespace

namespace standin {

::Window View_X_Window(const NSView *view)
{
    // Returns 0 for a null view, a view without a platform, or an area not yet both realized and
    // mapped, since GLX needs a window that exists on the server.
    const NSViewPlatform *p = view ? view->Platform() : nullptr;
    if (!p || !gtk_widget_get_realized(p->area) || !gtk_widget_get_mapped(p->area))
        return 0;
    return GDK_WINDOW_XID(gtk_widget_get_window(p->area));
}

} // namespace standin

// ---------------------------------------------------------------------------
// NSOpenGLPixelFormat
// ---------------------------------------------------------------------------

NSOpenGLPixelFormat *NSOpenGLPixelFormat::initWithAttributes(
    const NSOpenGLPixelFormatAttribute *attributes)
{
    // A zero-terminated list; a null list counts as empty. Any attribute besides the three known
    // ones fails the init, which releases the object and returns null.
    for (const NSOpenGLPixelFormatAttribute *a = attributes; a && *a; a++) {
        switch (*a) {
        case NSOpenGLPFAWindow: break;   // every drawable here is a window
        case NSOpenGLPFADoubleBuffer: double_buffer_ = true; break;
        case NSOpenGLPFADepthSize:
            // The depth size takes the next value. A list ending right after it fails, and so does
            // a value of 0, since it reads as the terminator.
            if (!*++a)
                return release(), nullptr;
            depth_size_ = int(*a);
            break;
        default: release(); return nullptr;
        }
    }
    return this;
}

NSOpenGLPixelFormat::~NSOpenGLPixelFormat()
{
    if (platform_) {
        if (platform_->visual)
            XFree(platform_->visual);
        delete platform_;
    }
}

// The visual is chosen lazily, once a display exists. The attribute array needs at most 6 of its 8
// slots.
NSOpenGLPixelFormatPlatform *NSOpenGLPixelFormat::Platform()
{
    Display *display = standin::X_Display();
    if (!platform_ && display) {
        int attributes[8], n = 0;
        attributes[n++] = GLX_RGBA;
        if (double_buffer_)
            attributes[n++] = GLX_DOUBLEBUFFER;
        attributes[n++] = GLX_DEPTH_SIZE;
        attributes[n++] = depth_size_;
        attributes[n++] = None;
        // The record is cached even when glXChooseVisual finds nothing, so a failed choice is not
        // retried and every call returns null.
        platform_ = new NSOpenGLPixelFormatPlatform{
            glXChooseVisual(display, DefaultScreen(display), attributes)};
    }
    return platform_ && platform_->visual ? platform_ : nullptr;
}

// ---------------------------------------------------------------------------
// NSOpenGLContext
// ---------------------------------------------------------------------------

NSOpenGLContext *NSOpenGLContext::initWithFormat_shareContext(NSOpenGLPixelFormat *format,
                                                              NSOpenGLContext *share)
{
    NSOpenGLPixelFormatPlatform *visual = format ? format->Platform() : nullptr;
    // Shares only with a context that completed its init; the True asks for direct rendering.
    const GLXContext shared = share && share->platform_ ? share->platform_->context : nullptr;
    const GLXContext context =
        visual ? glXCreateContext(standin::X_Display(), visual->visual, shared, True) : nullptr;
    // On failure the object releases itself, so callers must use only the returned pointer.
    if (!context) {
        release();
        return nullptr;
    }
    format_ = static_cast<NSOpenGLPixelFormat *>(format->retain());
    platform_ = new NSOpenGLContextPlatform{context};
    return this;
}

NSOpenGLContext::~NSOpenGLContext()
{
    // Unbinds the context before destroying it.
    if (Current_Context == this)
        clearCurrentContext();
    if (platform_) {
        glXDestroyContext(standin::X_Display(), platform_->context);
        delete platform_;
    }
    if (format_)
        format_->release();
}

void NSOpenGLContext::makeCurrentContext()
{
    // Does nothing until the view's area is shown, leaving currentContext unchanged;
    // Display_If_Needed checks for that afterwards.
    const ::Window window = standin::View_X_Window(view_);
    if (!window || !platform_)
        return;
    if (glXMakeCurrent(standin::X_Display(), window, platform_->context))
        Current_Context = this;
}

void NSOpenGLContext::clearCurrentContext()
{
    // Unbinds GLX only when a context was recorded as current.
    if (Current_Context && standin::X_Display())
        glXMakeCurrent(standin::X_Display(), None, nullptr);
    Current_Context = nullptr;
}

NSOpenGLContext *NSOpenGLContext::currentContext()
{
    return Current_Context;
}

void NSOpenGLContext::flushBuffer()
{
    const ::Window window = standin::View_X_Window(view_);
    // Swaps only for a shown window and a double-buffered format. Otherwise the commands are just
    // flushed.
    if (window && format_->doubleBuffered())
        glXSwapBuffers(standin::X_Display(), window);
    else
        glFlush();
}

void NSOpenGLContext::setValues_forParameter(const int32_t *values,
                                             NSOpenGLContextParameter parameter)
{
    // Only the swap interval is kept; other parameters are neither stored nor written back.
    if (parameter == NSOpenGLCPSwapInterval)
        swap_interval_ = values[0];
}

void NSOpenGLContext::getValues_forParameter(int32_t *values,
                                             NSOpenGLContextParameter parameter) const
{
    if (parameter == NSOpenGLCPSwapInterval)
        values[0] = swap_interval_;
}

// ---------------------------------------------------------------------------
// NSOpenGLView
// ---------------------------------------------------------------------------

NSOpenGLView *NSOpenGLView::initWithFrame_pixelFormat(NSRect frame, NSOpenGLPixelFormat *format)
{
    initWithFrame(frame);
    // The format is optional. Without one, openGLContext never makes a context.
    if (format)
        format_ = static_cast<NSOpenGLPixelFormat *>(format->retain());
    return this;
}

NSOpenGLView::~NSOpenGLView()
{
    clearGLContext();
    if (format_)
        format_->release();
}

void NSOpenGLView::Platform_Made()
{
    // The drawing area's window takes the pixel format's visual, so a context of that format can
    // draw into it.
    NSOpenGLPixelFormatPlatform *visual = format_ ? format_->Platform() : nullptr;
    if (!visual)
        return;
    // The visual is looked up by ID on the default screen. When none is found, the area keeps its
    // default colormap.
    GdkVisual *gdk_visual =
        gdk_x11_screen_lookup_visual(gdk_screen_get_default(), visual->visual->visualid);
    if (!gdk_visual)
        return;
    GdkColormap *colormap = gdk_colormap_new(gdk_visual, FALSE);
    gtk_widget_set_colormap(Platform()->area, colormap);
    // The widget keeps its own reference to the colormap; this drops the one gdk_colormap_new
    // gave.
    g_object_unref(colormap);
}

NSOpenGLContext *NSOpenGLView::openGLContext()
{
    // Made lazily, without sharing, and only when there is a format and a display. A failed init
    // leaves context_ null, so the next call tries again.
    if (!context_ && format_ && standin::X_Display()) {
        context_ = (new NSOpenGLContext)->initWithFormat_shareContext(format_, nullptr);
        if (context_)
            context_->setView(this);
    }
    return context_;
}

void NSOpenGLView::clearGLContext()
{
    if (!context_)
        return;
    context_->release();
    context_ = nullptr;
    // Cleared so the next context gets prepareOpenGL again.
    prepared_ = false;
}

void NSOpenGLView::update()
{
    if (context_)
        context_->update();
}

void NSOpenGLView::Display_If_Needed(CFAbsoluteTime now)
{
    // Draws only when the view needs it, its area is shown, and Next_Display says a frame is due.
    if (!needsDisplay() || !standin::View_X_Window(this) || now < Next_Display(now))
        return;
    NSOpenGLContext *context = openGLContext();
    if (!context)
        return;
    context->makeCurrentContext();
    // If binding failed, it returns with needsDisplay still set, so a later pass tries again.
    if (NSOpenGLContext::currentContext() != context)
        return;
    if (!prepared_) {
        prepared_ = true;
        prepareOpenGL();
    }
    // Cleared before drawRect, so a setNeedsDisplay made during drawing asks for another frame.
    setNeedsDisplay(false);
    last_display_ = now;
    drawRect(bounds());
}

CFAbsoluteTime NSOpenGLView::Next_Display(CFAbsoluteTime now) const
{
    if (!needsDisplay() || !standin::View_X_Window(this))
        return INFINITY;
    int32_t interval = 0;
    if (context_)
        context_->getValues_forParameter(&interval, NSOpenGLCPSwapInterval);
    // An interval of 0 makes a frame due at once. An interval of 2 makes it due at last_display_ +
    // 2 × REFRESH_INTERVAL, never earlier than now. With nothing to draw, the answer is INFINITY.
    return interval > 0 ? std::max(now, last_display_ + REFRESH_INTERVAL * interval) : now;
}
