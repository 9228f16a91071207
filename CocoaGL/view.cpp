// The OpenGL view of a window: its frame buffer, the frame timer, the drawing of each frame as one
// textured quad, and the window's delegate.
#include "CocoaGL/CocoaGL.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/base.h"
#include "game/start/start.h"
#include "script/script.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace CocoaGL {

// Set by awakeFromNib and cleared by that view's destructor; GoFullScreen and GoWindow do nothing
// while it is null.
BasicOpenGLView *mainview;
NSWindow *mainwindow;
// Taken in awakeFromNib; reportError gives each error's time in seconds counted from it.
double gStartTime;
double gErrorTime;
// Nonzero picks the 848 by 480 window in GoWindow, zero picks 424 by 240, and the same value goes
// into videodouble.
uint8_t windowsize;
// Plays the same part as windowsize when GoFullScreen picks the picture size.
uint8_t fullscreensize;
// GoFullScreen saves the window's origin and style mask here; GoWindow restores only mainwinpos
// and mainstylemask.
double mainwinX, mainwinY;
NSPoint mainwinpos;
uint32_t mainstylemask;

namespace {

// The texture matrix counts texture coordinates in texels; the projection puts (0, 0) at the
// view's top-left corner and (width, height) at its bottom-right.
void Texel_And_View_Matrices(uint32_t tex_width, uint32_t tex_height, uint32_t width,
                             uint32_t height)
{
    // With the texture matrix scaled by the texture size, texel coordinates become the 0 to 1
    // range GL samples: in a 512-wide texture, s = 424 maps to 424 / 512 = 0.828.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(1.0f / float(tex_width), 1.0f / float(tex_height), 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is height and top is 0, so y grows downward, as the picture's rows are stored.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

// Gives the smallest power of two not below size; 0 and 1 give 1, 424 gives 512 and 240 gives 256.
uint32_t Power_Of_Two(uint32_t size)
{
    uint32_t p = 1;
    while (p < size)
        p <<= 1;
    return p;
}

NSOpenGLPixelFormat *BasicOpenGLView::basicPixelFormat()
{
    // Asks for a windowed, double-buffered format with a 16-bit depth buffer; the list ends at the
    // 0.
    const NSOpenGLPixelFormatAttribute attributes[] = {NSOpenGLPFAWindow, NSOpenGLPFADoubleBuffer,
                                                       NSOpenGLPFADepthSize, 16, 0};
    NSOpenGLPixelFormat *format = (new NSOpenGLPixelFormat)->initWithAttributes(attributes);
    // Autoreleased so that the caller does not own it; a null format is passed on as it is.
    if (format)
        format->autorelease();
    return format;
}

BasicOpenGLView *BasicOpenGLView::initWithFrame(NSRect frame)
{
    initWithFrame_pixelFormat(frame, basicPixelFormat());
    // Starts the view's chain of one-shot frame timers; each tick arms the next one.
    Arm_Timer(Frame_Intervals[0]);
    return this;
}

BasicOpenGLView::~BasicOpenGLView()
{
    // The frame converters write through ScreenBuffer, so a ScreenBuffer that points into this
    // view's buffer is cleared before that buffer is freed.
    if (ScreenBuffer && fb && ScreenBuffer >= reinterpret_cast<uint8_t *>(fb) &&
        ScreenBuffer < reinterpret_cast<uint8_t *>(fb + size_t(TexWidth) * TexHeight)) {
        ScreenBuffer = nullptr;
        ScreenBufferSize = 0;
        ScreenPitch = 0;
    }
    free(fb);
    if (timer)
        timer->release();
    if (mainview == this)
        mainview = nullptr;
}

// A one-shot timer in both modes, so that frames go on while a menu is open or the window moves.
void BasicOpenGLView::Arm_Timer(double interval)
{
    // Not repeating: animationTimer invalidates each timer and arms a new one, so the interval can
    // change from frame to frame.
    NSTimer *next = NSTimer::timerWithTimeInterval_target_selector_userInfo_repeats(
        interval, this, SELECTOR(BasicOpenGLView, animationTimer), nullptr, false);
    NSRunLoop *loop = NSRunLoop::currentRunLoop();
    loop->addTimer_forMode(next, NSDefaultRunLoopMode);
    loop->addTimer_forMode(next, NSEventTrackingRunLoopMode);
    // Only the first timer armed is kept in timer; the destructor releases it.
    if (!timer)
        timer = static_cast<NSTimer *>(next->retain());
}

void BasicOpenGLView::animationTimer(NSTimer *fired)
{
    // A closed tool window returns before re-arming, which ends its timer chain.
    if (ID == CLOSED_WINDOW)
        return;
    // Aimed first, so the frame's conversion writes into this view's buffer and not the one the
    // last view aimed.
    Aim_Screen_Buffer();
    if (ID == MAIN_WINDOW)
        E02MainLoop();
    else
        DoWindow(int(ID));
    setNeedsDisplay(true);
    fired->invalidate();
    // With no registers, or with the frame-lock register nonzero, the next interval is
    // Frame_Intervals[0]; otherwise it is Frame_Intervals[1].
    const bool locked = !Registers || Registers[REG_FRAME_LOCK] != 0;
    Arm_Timer(Frame_Intervals[locked ? 0 : 1]);
}

void BasicOpenGLView::InitFB()
{
    // fb stays null until Replace_Buffer allocates one; aiming and drawing skip a null buffer.
    free(fb);
    fb = nullptr;
}

void BasicOpenGLView::Replace_Buffer(uint32_t width, uint32_t height)
{
    const uint8_t *old = reinterpret_cast<uint8_t *>(fb);
    // Records whether ScreenBuffer points into the old buffer, so that after the free it can be
    // aimed at the new one and never left pointing at freed memory.
    const bool named = old && ScreenBuffer >= old &&
                       ScreenBuffer < old + size_t(TexWidth) * TexHeight * 4;
    DrawWidth = width;
    DrawHeight = height;
    // The texture is rounded up to powers of two: a 424 by 240 picture gets a 512 by 256 buffer.
    // The Old sizes let update tell when a resize needs a new buffer.
    TexWidth = OldTexWidth = Power_Of_Two(width);
    TexHeight = OldTexHeight = Power_Of_Two(height);
    free(fb);
    // Zeroed: the first display may come before the first frame is converted into it.
    fb = static_cast<uint32_t *>(
        CheckedZalloc(size_t(TexWidth) * TexHeight, sizeof(uint32_t), "the view's frame buffer"));
    if (named)
        Aim_Screen_Buffer();
}

void BasicOpenGLView::DrawWidth_DrawHeight(uint32_t width, uint32_t height)
{
    // The asked size is kept so that Aim_Screen_Buffer never shrinks the picture below it.
    AskedWidth = width;
    AskedHeight = height;
    if (ID == MAIN_WINDOW) {
        int w, h;
        // The main window's picture is grown to at least what the converters write at the current
        // videodouble; a negative size counts as 0.
        Show_Buffer_Size(videodouble, &w, &h);
        width = std::max(width, uint32_t(std::max(w, 0)));
        height = std::max(height, uint32_t(std::max(h, 0)));
    }
    Replace_Buffer(width, height);
}

void BasicOpenGLView::Aim_Screen_Buffer()
{
    // A tool window's picture fills its whole buffer, and its pitch is 0.
    if (ID != MAIN_WINDOW) {
        ScreenBuffer = reinterpret_cast<uint8_t *>(fb);
        ScreenBufferSize = fb ? uint32_t(size_t(DrawWidth) * DrawHeight * 4) : 0;
        ScreenPitch = 0;
        return;
    }
    int w, h;
    Show_Buffer_Size(videodouble, &w, &h);
    const uint32_t width = uint32_t(std::max(w, 0)), height = uint32_t(std::max(h, 0));
    // The draw mode changed without the window's resize (a mode set straight, not asked for):
    // the picture takes the converters' output in.
    if (width > DrawWidth || height > DrawHeight || !fb) {
        Replace_Buffer(std::max({width, DrawWidth, AskedWidth}),
                       std::max({height, DrawHeight, AskedHeight}));
    }
    // The converters' output is centred: with a picture of 848 by 480 and output of 424 by 240,
    // left is 212, top is 120, offset is (120 × 848 + 212) × 4 bytes and the pitch is 3392. The
    // min keeps the unsigned subtraction from wrapping.
    const size_t left = (DrawWidth - std::min(width, DrawWidth)) / 2;
    const size_t top = (DrawHeight - std::min(height, DrawHeight)) / 2;
    const size_t offset = (top * DrawWidth + left) * 4;
    ScreenBuffer = reinterpret_cast<uint8_t *>(fb) + offset;
    ScreenBufferSize = uint32_t(size_t(DrawWidth) * DrawHeight * 4 - offset);
    ScreenPitch = int32_t(DrawWidth * 4);
}

void BasicOpenGLView::Width_Height(uint32_t width, uint32_t height)
{
    Width = OldWidth = width;
    Height = OldHeight = height;
    // Identifiers above 0xFFFE skip this, and their picture keeps its size when the view's size
    // changes.
    if (ID <= 0xFFFE)
        DrawWidth_DrawHeight(width, height);
}

void BasicOpenGLView::MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(
    uint32_t min_width, uint32_t min_height, uint32_t max_width, uint32_t max_height,
    uint8_t title_height, uint32_t sid)
{
    // Sets the identifier that the timer, the delegate methods and update all branch on.
    ID = sid;
    TitleHeight = title_height;
    NSWindow *w = window();
    if (w) {
        const NSRect frame = w->frame();
        // The window's frame is the view's height plus the title height, and its minimum and
        // maximum sizes are counted the same way; resizing moves in steps of 8 points.
        w->setFrame_display_animate(
            NSMakeRect(frame.origin.x, frame.origin.y, Width, double(Height) + title_height),
            true, false);
        w->setMaxSize(NSMakeSize(max_width, double(max_height) + title_height));
        w->setMinSize(NSMakeSize(min_width, double(min_height) + title_height));
        w->setResizeIncrements(NSMakeSize(8, 8));
    }
    setFrame(NSMakeRect(0, 0, Width, Height));
    if (w)
        w->setDelegate(this);
    // The tracking area covers the whole view and reports mouse moves whether or not the window is
    // key.
    NSTrackingArea *area = (new NSTrackingArea)->initWithRect_options_owner_userInfo(
        NSMakeRect(0, 0, Width, Height), NSTrackingMouseMoved | NSTrackingActiveAlways, this,
        nullptr);
    addTrackingArea(area);
    area->release();
}

void BasicOpenGLView::info(NSObject *)
{
    setNeedsDisplay(true);
}

void BasicOpenGLView::animate(NSObject *) {}

void BasicOpenGLView::resetCamera()
{
    // Aperture 40, looking along +z from 10 units behind the origin, with y up.
    camera.aperture = 40;
    camera.rotPoint = {0, 0, 0};
    camera.viewPos = {0, 0, -10};
    camera.viewDir = {0, 0, 10};
    camera.viewUp = {0, 1, 0};
}

void BasicOpenGLView::awakeFromNib()
{
    gStartTime = CFAbsoluteTimeGetCurrent();
    getCurrentCaps();
    time = CFAbsoluteTimeGetCurrent();
    fDrawHelp = true;
    if (NSWindow *w = window()) {
        w->standardWindowButton(NSWindowZoomButton)->setHidden(true);
        w->setShowsResizeIndicator(false);
    }
    InitFB();
    // The size is set before the identifier, and DrawWidth_DrawHeight then runs again to size the
    // picture.
    Width_Height(320, 240);
    DrawWidth_DrawHeight(320, 240);
    MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(320, 240, 320, 240, TITLE_HEIGHT,
                                                          MAIN_WINDOW);
    mainwindow = window();
    mainview = this;
    if (mainwindow) {
        mainwindow->makeFirstResponder(this);
        mainwindow->setAcceptsMouseMovedEvents(true);
        mainwindow->setTitle(Product_Title);
    }
    Build_Application_Menu();
    setupMenus();
}

void BasicOpenGLView::prepareOpenGL()
{
    const int32_t swap = 1;
    // A swap interval of 1 ties each buffer flush to the display's refresh.
    openGLContext()->setValues_forParameter(&swap, NSOpenGLCPSwapInterval);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Texel_And_View_Matrices(TexWidth, TexHeight, Width, Height);
    // The texture is created once, at the view's first texture size, from fb as it stands.
    glGenTextures(1, TexID);
    glBindTexture(GL_TEXTURE_2D, TexID[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(TexWidth), GLsizei(TexHeight), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, fb);
}

void BasicOpenGLView::resizeGL()
{
    const NSRect b = bounds();
    const int width = int(b.size.width), height = int(b.size.height);
    // glViewport is called only when the bounds have changed; the camera's view size holds the
    // last one.
    if (width == camera.viewWidth && height == camera.viewHeight)
        return;
    camera.viewWidth = width;
    camera.viewHeight = height;
    glViewport(0, 0, width, height);
}

void BasicOpenGLView::drawRect(NSRect)
{
    resizeGL();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(1.0f / float(TexWidth), 1.0f / float(TexHeight), 1.0f);
    glBindTexture(GL_TEXTURE_2D, TexID[0]);
    if (fb) {
        // The whole texture, then the picture's rows, packed at its own width, over its corner.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(TexWidth), GLsizei(TexHeight), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, fb);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(DrawWidth), GLsizei(DrawHeight), GL_BGRA,
                        GL_UNSIGNED_BYTE, fb);
    }
    // Nearest filtering is set on each frame and replaces the linear filters set in prepareOpenGL,
    // so pixels stay sharp when scaled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Texel_And_View_Matrices(TexWidth, TexHeight, Width, Height);
    // The picture over the whole view, whatever the two sizes' proportions.
    const float dw = float(DrawWidth), dh = float(DrawHeight);
    const float w = float(Width), h = float(Height);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0, 1);
    glTexCoord2f(dw, 0);
    glVertex3f(w, 0, 1);
    glTexCoord2f(dw, dh);
    glVertex3f(w, h, 1);
    glTexCoord2f(0, dh);
    glVertex3f(0, h, 1);
    glEnd();
    // During a live resize only glFlush runs; otherwise flushBuffer shows the back buffer.
    if (inLiveResize())
        glFlush();
    else
        openGLContext()->flushBuffer();
    glReportError();
    NSOpenGLView::update();
    // Asks for another display after this one.
    setNeedsDisplay(true);
}

void BasicOpenGLView::update()
{
    NSOpenGLView::update();
    // The stand-in has no live resize: every geometry change asks whether the displays changed.
    getCurrentCaps();
    // Width and Height follow the view's frame; nothing more is done when neither has changed.
    const NSRect f = frame();
    Width = uint32_t(f.size.width);
    Height = uint32_t(f.size.height);
    if (Width == OldWidth && Height == OldHeight)
        return;
    OldWidth = Width;
    OldHeight = Height;
    if (ID > 0xFFFE) {
        // The main window keeps its picture, stretched over the new size.
        Aim_Screen_Buffer();
        return;
    }
    // A tool window's picture takes the view's size; the buffer changes with the powers of two.
    if (Power_Of_Two(Width) != OldTexWidth || Power_Of_Two(Height) != OldTexHeight || !fb) {
        Replace_Buffer(Width, Height);
    } else {
        DrawWidth = Width;
        DrawHeight = Height;
    }
    Aim_Screen_Buffer();
    // The tool entry takes the new size and is drawn at once.
    ResizeWindow(int(ID), int(Width), int(Height));
}

void BasicOpenGLView::windowWillClose(NSNotification *)
{
    // Closing the main window ends the program.
    if (ID == MAIN_WINDOW)
        exit(0);
    if (ID > 0xFFFE)
        return;
    // Frees the tool entry, or empties its slot when a callback still holds it.
    DoCloseWindow(int(ID));
    // The next tick ends the timer chain.
    ID = CLOSED_WINDOW;
}

// Clamps the proposed window size to the tool entry's minimum and maximum, adding the title height
// to the heights: with a minimum height of 100 and a title of 20, a proposed height of 90 becomes
// 120.
NSSize BasicOpenGLView::windowWillResize_toSize(NSWindow *, NSSize proposed)
{
    if (ID > 0xFFFE)
        return proposed;
    const int id = int(ID);
    double width = std::max(double(GetScreenProperty(id, 0)), proposed.width);
    double height = std::max(double(GetScreenProperty(id, 1) + TitleHeight), proposed.height);
    width = std::min(double(GetScreenProperty(id, 2)), width);
    height = std::min(double(GetScreenProperty(id, 3) + TitleHeight), height);
    return NSMakeSize(width, height);
}

// Becoming key or main marks the entry active, and DoWindow then draws it with OnDrawActive.
void BasicOpenGLView::windowDidBecomeKey(NSNotification *)
{
    if (ID <= 0xFFFE)
        ActivateWindow(int(ID), 1);
}

void BasicOpenGLView::windowDidResignKey(NSNotification *)
{
    if (ID <= 0xFFFE)
        ActivateWindow(int(ID), 0);
}

void BasicOpenGLView::windowDidBecomeMain(NSNotification *)
{
    if (ID <= 0xFFFE)
        ActivateWindow(int(ID), 1);
}

void BasicOpenGLView::windowDidResignMain(NSNotification *)
{
    if (ID <= 0xFFFE)
        ActivateWindow(int(ID), 0);
}

void BasicOpenGLView::windowDidExpose(NSNotification *)
{
    update();
}

// Saves the window's place and style mask, then makes the window borderless at the full-screen
// level and moves it to the origin. The view takes the main screen's size, and the equal minimum
// and maximum fix that size.
void GoFullScreen()
{
    if (!mainview)
        return;
    if (mainwindow) {
        mainwinpos = mainwindow->frame().origin;
        mainwinX = mainwinpos.x;
        mainwinY = mainwinpos.y;
        mainstylemask = mainwindow->styleMask();
        mainwindow->setLevel(FULL_SCREEN_LEVEL);
        mainwindow->setStyleMask(NSBorderlessWindowMask);
    }
    const NSScreen *screen = NSScreen::mainScreen();
    // With no main screen the view is sized 0 by 0.
    const NSRect area = screen ? screen->frame() : NSMakeRect(0, 0, 0, 0);
    const uint32_t width = uint32_t(area.size.width), height = uint32_t(area.size.height);
    if (mainwindow)
        mainwindow->setFrameOrigin(NSMakePoint(0, 0));
    // The scaling first: the picture is sized for what the converters will write at it.
    videodouble = fullscreensize;
    // videodouble is set before this call because DrawWidth_DrawHeight sizes the main window's
    // picture from what Show_Buffer_Size returns for it.
    mainview->DrawWidth_DrawHeight(fullscreensize ? 848 : 424, fullscreensize ? 480 : 240);
    mainview->Width_Height(width, height);
    mainview->MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(width, height, width, height, 0,
                                                                    MAIN_WINDOW);
}

void GoWindow()
{
    if (!mainview)
        return;
    if (mainwindow) {
        mainwindow->setLevel(NSNormalWindowLevel);
        mainwindow->setStyleMask(mainstylemask);
        mainwindow->standardWindowButton(NSWindowZoomButton)->setHidden(true);
        mainwindow->setFrameOrigin(mainwinpos);
    }
    // The window gets a fixed size: minimum and maximum both equal the picture size, and the title
    // height is added back.
    const uint32_t width = windowsize ? 848 : 424, height = windowsize ? 480 : 240;
    videodouble = windowsize;
    mainview->DrawWidth_DrawHeight(width, height);
    mainview->Width_Height(width, height);
    mainview->MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(width, height, width, height,
                                                                    TITLE_HEIGHT, MAIN_WINDOW);
}

void reportError(const char *text)
{
    gErrorTime = CFAbsoluteTimeGetCurrent() - gStartTime;
    char message[512];
    // snprintf cuts a long message to fit the 512-byte buffer.
    snprintf(message, sizeof message, "Error: %s (at time: %0.1f secs).", text, gErrorTime);
    NSLog("%s", message);
    // Kept in a text texture, which nothing draws.
    const NSTextAttributes attributes{NSFont::fontWithName_size("Monaco", 9),
                                      NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1)};
    // The first error creates the string texture; each later one replaces its text.
    if (gErrStringTex) {
        gErrStringTex->setString_withAttributes(message, attributes);
        return;
    }
    gErrStringTex =
        (new GLString)
            ->initWithString_withAttributes_withTextColor_withBoxColor_withBorderColor(
                message, attributes, NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1),
                NSColor::colorWithDeviceRed_green_blue_alpha(1, 0, 0, 0.3),
                NSColor::colorWithDeviceRed_green_blue_alpha(1, 0, 0, 0.8));
}

GLenum glReportError()
{
    // Takes one error flag from glGetError per call and reports it by its GLU name.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        reportError(reinterpret_cast<const char *>(gluErrorString(error)));
    return error;
}

} // namespace CocoaGL
