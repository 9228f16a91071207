// The stand-in platform's OpenGL views: pixel formats, contexts and the view that draws through
// one. Contexts are GLX contexts (Mesa) on the views' windows; what they draw is plain OpenGL.
#pragma once

#include "CocoaGL/standin/app.h"

#include <cstdint>
#include <vector>

// Attributes of a pixel format, in a list ended by 0; a size attribute is followed by its value.
using NSOpenGLPixelFormatAttribute = uint32_t;
enum : NSOpenGLPixelFormatAttribute {
    NSOpenGLPFAWindow = 1,
    NSOpenGLPFADoubleBuffer = 2,
    NSOpenGLPFADepthSize = 3,
};

struct NSOpenGLPixelFormatPlatform;

class NSOpenGLPixelFormat : public NSObject {
public:
    // Null (and the object released) when the list holds an attribute the stand-in does not know.
    NSOpenGLPixelFormat *initWithAttributes(const NSOpenGLPixelFormatAttribute *attributes);
    bool doubleBuffered() const { return double_buffer_; }
    int depthSize() const { return depth_size_; }
    NSOpenGLPixelFormatPlatform *Platform();

protected:
    ~NSOpenGLPixelFormat() override;

private:
    bool double_buffer_ = false;
    int depth_size_ = 0;
    NSOpenGLPixelFormatPlatform *platform_ = nullptr;   // the visual, chosen on first need
};

enum NSOpenGLContextParameter {
    NSOpenGLCPSwapInterval = 1,
};

class NSView;
struct NSOpenGLContextPlatform;

class NSOpenGLContext : public NSObject {
public:
    // Null (and the object released) when no context of that format can be made.
    NSOpenGLContext *initWithFormat_shareContext(NSOpenGLPixelFormat *format,
                                                 NSOpenGLContext *share);
    // The view it draws into (not retained).
    void setView(NSView *view) { view_ = view; }
    NSView *view() const { return view_; }
    // Makes it the thread's current context, drawing into its view's window once that window is
    // shown; without one, nothing changes.
    void makeCurrentContext();
    static void clearCurrentContext();
    static NSOpenGLContext *currentContext();
    // Shows what was drawn: swaps the buffers of a double-buffered format, else flushes.
    void flushBuffer();
    // Follows the view's new geometry (the window system resizes the drawable itself).
    void update() {}
    // NSOpenGLCPSwapInterval: 1 waits for the display refresh before each swap, 0 does not.
    void setValues_forParameter(const int32_t *values, NSOpenGLContextParameter parameter);
    void getValues_forParameter(int32_t *values, NSOpenGLContextParameter parameter) const;

protected:
    ~NSOpenGLContext() override;

private:
    NSOpenGLPixelFormat *format_ = nullptr;
    NSView *view_ = nullptr;
    NSOpenGLContextPlatform *platform_ = nullptr;
    int32_t swap_interval_ = 0;
};

// A view that draws through its own OpenGL context.
class NSOpenGLView : public NSView {
public:
    NSOpenGLView *initWithFrame_pixelFormat(NSRect frame, NSOpenGLPixelFormat *format);
    NSOpenGLPixelFormat *pixelFormat() const { return format_; }
    // Made on first use.
    NSOpenGLContext *openGLContext();
    void clearGLContext();
    // Once the context exists and is current, before the first drawRect.
    virtual void prepareOpenGL() {}
    // The view's geometry changed: the context follows it.
    virtual void update();

    // In the display pass: the context made current (and prepared once), then drawRect. With swap
    // interval 1 at most once per display refresh (1/60 s), as the swap would wait for it.
    void Display_If_Needed(CFAbsoluteTime now) override;
    CFAbsoluteTime Next_Display(CFAbsoluteTime now) const override;

    // The refresh the stand-in's display keeps: 60 per second.
    static constexpr double REFRESH_INTERVAL = 1.0 / 60;

protected:
    ~NSOpenGLView() override;
    void Frame_Changed() override { update(); }
    void Platform_Made() override;
    // Its context drew into the window it leaves.
    void Platform_Dropping() override { clearGLContext(); }

private:
    NSOpenGLPixelFormat *format_ = nullptr;
    NSOpenGLContext *context_ = nullptr;
    CFAbsoluteTime last_display_ = -1e300;
    bool prepared_ = false;
};
