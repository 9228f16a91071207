// The stand-in platform's OpenGL views: pixel formats, contexts and the view that draws through
// one; and CGL: the renderers of a display mask, and contexts of their own. Contexts are GLX
// contexts (Mesa) on the views' windows; what they draw is plain OpenGL.
#pragma once

#include "CocoaGL/standin/app.h"
#include "CocoaGL/standin/display.h"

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
    NSOpenGLContextPlatform *Platform() const { return platform_; }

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

// ---------------------------------------------------------------------------
// CGL: renderers and contexts without a view.
// ---------------------------------------------------------------------------

// A view's NSOpenGLContext is a CGL context too: CGLGetCurrentContext answers it while it is current.
struct CGLContextObject;
struct CGLPixelFormatObject;
struct CGLRendererInfoObject;
using CGLContextObj = CGLContextObject *;
using CGLPixelFormatObj = CGLPixelFormatObject *;
using CGLRendererInfoObj = CGLRendererInfoObject *;

enum CGLError : int32_t {
    kCGLNoError = 0,
    kCGLBadAttribute,
    kCGLBadProperty,
    kCGLBadPixelFormat,
    kCGLBadRendererInfo,
    kCGLBadContext,
    kCGLBadDisplay,
    kCGLBadConnection,   // no window system connection
};

// Pixel format attributes, in a list ended by 0; kCGLPFADisplayMask is followed by the mask.
using CGLPixelFormatAttribute = uint32_t;
enum : CGLPixelFormatAttribute {
    kCGLPFADisplayMask = 1,
};

// Renderer properties. The two memory sizes are in megabytes.
enum CGLRendererProperty : int32_t {
    kCGLRPAccelerated = 1,
    kCGLRPRendererID = 2,
    kCGLRPVideoMemoryMegabytes = 3,
    kCGLRPTextureMemoryMegabytes = 4,
    kCGLRPFullScreen = 54,
};

// The renderers that can draw on a display of the mask, and their number. Here one renderer per X
// screen whose bit the mask holds, described by GLX's renderer query (accelerated, video memory,
// vendor and device ids as the renderer id: vendor << 16 | device), the video memory standing for
// both memory sizes; every one can fill its screen. A renderer GLX cannot describe answers 0.
CGLError CGLQueryRendererInfo(CGOpenGLDisplayMask display_mask, CGLRendererInfoObj *rend,
                              int32_t *nrend);
CGLError CGLDescribeRenderer(CGLRendererInfoObj rend, int32_t rend_num, CGLRendererProperty prop,
                             int32_t *value);
CGLError CGLDestroyRendererInfo(CGLRendererInfoObj rend);

// A pixel format for the renderers of the display mask (kCGLPFADisplayMask; the first X screen of
// the mask), RGBA; *pix is null (and *npix 0) when there is none.
CGLError CGLChoosePixelFormat(const CGLPixelFormatAttribute *attribs, CGLPixelFormatObj *pix,
                              int32_t *npix);
CGLError CGLDestroyPixelFormat(CGLPixelFormatObj pix);
// A context of the pixel format that draws into a 1 x 1 window of its own, never shown. *ctx is
// null on failure.
CGLError CGLCreateContext(CGLPixelFormatObj pix, CGLContextObj share, CGLContextObj *ctx);
// Destroys a context CGLCreateContext made (no longer current if it was).
CGLError CGLDestroyContext(CGLContextObj ctx);
// Makes the context current (null: none); a view's context draws into its view again.
CGLError CGLSetCurrentContext(CGLContextObj ctx);
CGLContextObj CGLGetCurrentContext();

// The stand-in's own controls (no platform counterpart).
struct StandInRenderer {
    CGOpenGLDisplayMask mask;   // the displays it draws on
    bool accelerated;
    int32_t rendererID;
    int32_t videoMegabytes;
    int32_t textureMegabytes;
    bool fullScreen;
};
// GLX's renderers are replaced by these until StandIn_Real_Renderers (StandIn_Reset does it).
void StandIn_Set_Renderers(std::vector<StandInRenderer> renderers);
void StandIn_Real_Renderers();
