// CGL of the stand-in platform: the renderers of a display mask, from GLX's renderer query, and
// OpenGL contexts of their own, each on an unshown 1 x 1 window of its screen.
#include "CocoaGL/standin/platform.h"

#include <GL/glxext.h>

#include <algorithm>
#include <utility>

// The renderers one CGLQueryRendererInfo call found, held by value, so the handle keeps them even
// after the test list changes; CGLDestroyRendererInfo deletes it.
struct CGLRendererInfoObject {
    std::vector<StandInRenderer> renderers;
};

namespace {

// When true, CGLQueryRendererInfo filters Renderers by mask instead of asking GLX.
// StandIn_Set_Renderers sets it and StandIn_Real_Renderers clears it.
bool Test_Renderers = false;
std::vector<StandInRenderer> Renderers;
// The context CGL made current, while it is.
CGLContextObj Current_CGL;

// The first X screen whose bit the mask holds; -1 for none the server has.
int Mask_Screen(Display *display, CGOpenGLDisplayMask mask)
{
    // Screens from 32 up have no mask bit, so the loop stops there even when the server has more.
    // Example: mask 0b110 on a two-screen server gives screen 1.
    for (int screen = 0; screen < ScreenCount(display) && screen < 32; screen++)
        if (mask & (1u << screen))
            return screen;
    // Also reached for a mask of 0, or for one whose only bits are of screens the server lacks.
    return -1;
}

// GLX's description of the renderer of each X screen in the mask.
void Window_System_Renderers(Display *display, CGOpenGLDisplayMask mask,
                             std::vector<StandInRenderer> &out)
{
    // Looked up once per call; when it is null, every renderer keeps the starting values below.
    const auto query = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(glXGetProcAddressARB(
        reinterpret_cast<const GLubyte *>("glXQueryRendererIntegerMESA")));
    for (int screen = 0; screen < ScreenCount(display) && screen < 32; screen++) {
        if (!(mask & (1u << screen)))
            continue;
        // Starting values kept when GLX cannot describe the screen: the screen's mask bit, false,
        // three zeros and true.
        StandInRenderer r{1u << screen, false, 0, 0, 0, true};
        const char *extensions = glXQueryExtensionsString(display, screen);
        // Padding with spaces lets the search below match only a whole extension name, not one
        // that merely starts or ends with it.
        const std::string names = extensions ? std::string(" ") + extensions + " " : "";
        unsigned accelerated = 0, vendor = 0, device = 0, memory = 0;
        // The accelerated query doubles as the check that the renderer answers; only when it
        // succeeds are the other three asked.
        if (query && names.find(" GLX_MESA_query_renderer ") != std::string::npos &&
            query(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated)) {
            query(display, screen, 0, GLX_RENDERER_VENDOR_ID_MESA, &vendor);
            query(display, screen, 0, GLX_RENDERER_DEVICE_ID_MESA, &device);
            query(display, screen, 0, GLX_RENDERER_VIDEO_MEMORY_MESA, &memory);
            r.accelerated = accelerated != 0;
            // Vendor in the high 16 bits, device in the low. Example: vendor 0x8086 and device
            // 0x1234 give 0x80861234, which wraps to a negative int32_t.
            r.rendererID = int32_t((vendor & 0xFFFF) << 16 | (device & 0xFFFF));
            // Megabytes as GLX reports them, capped at the largest int32_t; the same figure serves
            // as texture memory.
            r.videoMegabytes = r.textureMegabytes = int32_t(std::min(memory, 0x7FFFFFFFu));
        }
        // Each screen in the mask yields one entry, whether it could be described or not.
        out.push_back(r);
    }
}

} // namespace

namespace standin {

// Drops the record of the CGL context without unbinding anything, so CGLGetCurrentContext falls
// back to the current NSOpenGLContext.
void Forget_CGL_Current()
{
    Current_CGL = nullptr;
}

} // namespace standin

// Outputs are cleared first, so on every failure the caller sees a null handle and a count of 0.
CGLError CGLQueryRendererInfo(CGOpenGLDisplayMask display_mask, CGLRendererInfoObj *rend,
                              int32_t *nrend)
{
    *rend = nullptr;
    *nrend = 0;
    auto *info = new CGLRendererInfoObject;
    // A test entry is kept when it shares any bit with the mask; for example, a renderer with mask
    // 0b11 is kept for a display mask of 0b10.
    if (Test_Renderers) {
        for (const StandInRenderer &r : Renderers)
            if (r.mask & display_mask)
                info->renderers.push_back(r);
    } else {
        Display *display = standin::X_Display();
        if (!display) {
            delete info;
            return kCGLBadConnection;
        }
        Window_System_Renderers(display, display_mask, info->renderers);
    }
    // A mask that names no renderer is an error, never an empty list.
    if (info->renderers.empty()) {
        delete info;
        return kCGLBadDisplay;
    }
    *rend = info;
    *nrend = int32_t(info->renderers.size());
    return kCGLNoError;
}

CGLError CGLDescribeRenderer(CGLRendererInfoObj rend, int32_t rend_num, CGLRendererProperty prop,
                             int32_t *value)
{
    // rend_num must lie in 0 .. count - 1 of this handle.
    if (!rend || rend_num < 0 || size_t(rend_num) >= rend->renderers.size())
        return kCGLBadRendererInfo;
    const StandInRenderer &r = rend->renderers[size_t(rend_num)];
    switch (prop) {
    case kCGLRPAccelerated: *value = r.accelerated; break;
    case kCGLRPRendererID: *value = r.rendererID; break;
    case kCGLRPVideoMemoryMegabytes: *value = r.videoMegabytes; break;
    case kCGLRPTextureMemoryMegabytes: *value = r.textureMegabytes; break;
    case kCGLRPFullScreen: *value = r.fullScreen; break;
    // An unknown property leaves *value as it was.
    default: return kCGLBadProperty;
    }
    return kCGLNoError;
}

CGLError CGLDestroyRendererInfo(CGLRendererInfoObj rend)
{
    // Deleting null does nothing.
    delete rend;
    return kCGLNoError;
}

CGLError CGLChoosePixelFormat(const CGLPixelFormatAttribute *attribs, CGLPixelFormatObj *pix,
                              int32_t *npix)
{
    *pix = nullptr;
    *npix = 0;
    // Without a display-mask attribute every screen qualifies, and Mask_Screen picks the first one
    // the server has.
    CGOpenGLDisplayMask mask = ~0u;
    // The list ends at the first 0. Only kCGLPFADisplayMask with a nonzero value is accepted, and
    // any other attribute fails. A later display mask replaces an earlier one.
    for (const CGLPixelFormatAttribute *a = attribs; a && *a; a++) {
        if (*a != kCGLPFADisplayMask || !a[1])
            return kCGLBadAttribute;
        // Steps onto the value, so the loop's increment lands on the next attribute.
        mask = *++a;
    }
    Display *display = standin::X_Display();
    if (!display)
        return kCGLBadConnection;
    const int screen = Mask_Screen(display, mask);
    if (screen < 0)
        return kCGLBadDisplay;
    // Any RGBA visual; depth and double buffering are not requested.
    int attributes[] = {GLX_RGBA, None};
    XVisualInfo *visual = glXChooseVisual(display, screen, attributes);
    // When no visual matches, the call succeeds with no format and a count of 0.
    if (!visual)
        return kCGLNoError;
    *pix = new CGLPixelFormatObject{visual, screen};
    *npix = 1;
    return kCGLNoError;
}

CGLError CGLDestroyPixelFormat(CGLPixelFormatObj pix)
{
    if (pix) {
        XFree(pix->visual);
        delete pix;
    }
    return kCGLNoError;
}

CGLError CGLCreateContext(CGLPixelFormatObj pix, CGLContextObj share, CGLContextObj *ctx)
{
    *ctx = nullptr;
    Display *display = standin::X_Display();
    // pix is checked before the display, so a null format reports kCGLBadPixelFormat even with no
    // connection.
    if (!pix)
        return kCGLBadPixelFormat;
    if (!display)
        return kCGLBadConnection;
    GLXContext shared = nullptr;
    // A wrapper of an NSOpenGLContext shares that context's GLX context; a context made here
    // shares its own.
    if (share)
        shared = share->owner ? share->owner->Platform()->context : share->context;
    const GLXContext context = glXCreateContext(display, pix->visual, shared, True);
    if (!context)
        return kCGLBadContext;
    // The window exists only so glXMakeCurrent has a drawable of the format's visual. It is never
    // mapped, and it gets its own colormap of that visual.
    const ::Window root = RootWindow(display, pix->screen);
    const Colormap colormap = XCreateColormap(display, root, pix->visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    const ::Window window =
        XCreateWindow(display, root, 0, 0, 1, 1, 0, pix->visual->depth, InputOutput,
                      pix->visual->visual, CWColormap | CWBorderPixel, &attributes);
    *ctx = new CGLContextObject{context, window, colormap, nullptr};
    return kCGLNoError;
}

CGLError CGLDestroyContext(CGLContextObj ctx)
{
    // A wrapper (owner set) belongs to its NSOpenGLContext and cannot be destroyed here.
    if (!ctx || ctx->owner)
        return kCGLBadContext;
    Display *display = standin::X_Display();
    // Unbinds first, so the GLX context is not current when it is destroyed and Current_CGL does
    // not keep a deleted pointer.
    if (Current_CGL == ctx)
        CGLSetCurrentContext(nullptr);
    // Without a connection the X objects are left; only the object itself is deleted.
    if (display) {
        glXDestroyContext(display, ctx->context);
        XDestroyWindow(display, ctx->own_window);
        XFreeColormap(display, ctx->own_colormap);
    }
    delete ctx;
    return kCGLNoError;
}

CGLError CGLSetCurrentContext(CGLContextObj ctx)
{
    if (!ctx) {
        NSOpenGLContext::clearCurrentContext();
        return kCGLNoError;
    }
    // A wrapper is made current through its NSOpenGLContext, and succeeds only if that context
    // then reports itself current.
    if (ctx->owner) {
        ctx->owner->makeCurrentContext();
        return NSOpenGLContext::currentContext() == ctx->owner ? kCGLNoError : kCGLBadContext;
    }
    Display *display = standin::X_Display();
    if (!display)
        return kCGLBadConnection;
    // Clears any current NSOpenGLContext first, so that it and the CGL context are not both taken
    // as current.
    NSOpenGLContext::clearCurrentContext();
    if (!glXMakeCurrent(display, ctx->own_window, ctx->context))
        return kCGLBadContext;
    // Recorded only after glXMakeCurrent has succeeded.
    Current_CGL = ctx;
    return kCGLNoError;
}

CGLContextObj CGLGetCurrentContext()
{
    // A context made current through CGL wins over the NSOpenGLContext.
    if (Current_CGL)
        return Current_CGL;
    NSOpenGLContext *current = NSOpenGLContext::currentContext();
    if (!current || !current->Platform())
        return nullptr;
    NSOpenGLContextPlatform *p = current->Platform();
    // The wrapper is made once per NSOpenGLContext and stored on its platform object, so repeated
    // calls return the same pointer; it has no window or colormap.
    if (!p->cgl)
        p->cgl = new CGLContextObject{nullptr, 0, 0, current};
    return p->cgl;
}

void StandIn_Set_Renderers(std::vector<StandInRenderer> renderers)
{
    // Takes effect on the next CGLQueryRendererInfo; info objects already handed out keep their
    // copies.
    Renderers = std::move(renderers);
    Test_Renderers = true;
}

void StandIn_Real_Renderers()
{
    Renderers.clear();
    Test_Renderers = false;
}
