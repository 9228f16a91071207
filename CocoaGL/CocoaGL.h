// The macOS program's front end on its stand-in platform (CocoaGL/standin/): start-up before the
// application exists, the main view's frame timer and the frame it runs, the OpenGL view that
// shows each converted frame as one textured quad, and the per-frame folds of the keyboard and the
// mouse. Its names live in namespace CocoaGL, where several are the Linux front end's names too.
#pragma once

#include "CocoaGL/standin/app.h"
#include "CocoaGL/standin/gl.h"

#include "base/frontend.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace CocoaGL {

// ---------------------------------------------------------------------------
// The program's texts, and its hooks.
// ---------------------------------------------------------------------------

// The macOS program's: the builds word "Mac", the application package, and the engine-update
// screen's six lines (an update is fetched into the folder "update", never installed by itself).
inline constexpr ProgramStrings YARV_STRINGS = {
    "Mac",
    "YARV.app",
    {{96, "Download complete!"},
     {104, "Please extract YARVmac.zip to replace"},
     {112, "the current YARV.app and complete the"},
     {120, "update. The new YARVmac.zip file can"},
     {128, "be found in the folder update beside"},
     {136, "YARV App Package"}},
    false,
};

// Points the engine's hooks at this front end: Check_Keys reads the keys, a presented frame marks
// the main view for display, the title and icon go to the main window and the application, quit
// does nothing (the frame ends the process), the script's end of the program ends it with 0, the
// wall clock, YARV_STRINGS, and the draw modes' video restart keeps BitFlag 32.
void Install_YARV_Hooks();

// ---------------------------------------------------------------------------
// Start-up.
// ---------------------------------------------------------------------------

// 1 once E02Init has run.
extern uint8_t initted;

// The folder part of the program's path: after a drive prefix ("C:"), up to the last "/" or "\";
// "." without one, empty when the last one is the first character scanned.
std::string Program_Folder(const char *program_path);
// Moves from the program's folder three folders up (out of "YARV.app/Contents/MacOS"); true when
// a folder "data" stands there. A folder that cannot be entered is stayed in.
bool Enter_Installation_Folder(const char *program_path);
// Once: the installation folder, else Data_Missing_Text and the current folder's path on standard
// error and status 1; then the command line and the engine's start-up (before any window).
void E02Init(int argc, char **argv);

// The application's delegate: the application ends when its last window closes.
class AppDelegate : public NSObject, public NSApplicationDelegate {
public:
    bool applicationShouldTerminateAfterLastWindowClosed(NSApplication *) override { return true; }
};

// The program's main interface, made in code: the application's delegate, the titled, closable
// main window of 320 x 240 with one BasicOpenGLView as its content (initWithFrame, then
// awakeFromNib), shown. NSApplicationMain loads it (NSMainInterface).
void Load_Main_Interface();

// The main window's title (plain UTF-8); nothing before the window exists.
void SetMainWindowTitle(const char *text);
// The application's icon from "icon/icon.ico" of the current folder (1), else the engine's own
// (DataFolder/icon/icon.ico, 0), each through the engine's confined open.
uint8_t SetApplicationIcon();
// The application's icon from the bytes of an icon file (the engine's icon hook); false when they
// are no image.
bool Load_Application_Icon(const uint8_t *bytes, size_t size);

// ---------------------------------------------------------------------------
// The frame driver.
// ---------------------------------------------------------------------------

// Seconds from the end of a frame to the next tick: [0] with frame lock on, [1] off.
extern const double Frame_Intervals[2];
// Window identifiers of views.
constexpr uint32_t MAIN_WINDOW = 0xFFFF;
constexpr uint32_t CLOSED_WINDOW = 0x10000;
// The height added above a window's view for its title bar.
constexpr uint8_t TITLE_HEIGHT = 22;

// The main window's size for a draw mode at single (doubled 0) or double size.
void Mode_Window_Size(int32_t mode, uint8_t doubled, int *width, int *height);
// Gives the main window a fixed content and picture size.
void SetMainWindowSize(int width, int height);
// One frame of the main window: a requested draw mode with the window resized to it, the frame
// rate's hand-over each second of the stand-in's clock, the mouse, then the shared frame
// (Run_Frame, with Check_Keys as the key reader); the process ends with 0 once GameRunning is 0.
void E02MainLoop();
// Milliseconds of the stand-in's clock at the last frame-rate hand-over.
extern double FPS_Hand_Over;

// ---------------------------------------------------------------------------
// The OpenGL view.
// ---------------------------------------------------------------------------

struct recVec {
    double x, y, z;
};
struct recCamera {
    recVec viewPos;
    recVec viewDir;
    recVec viewUp;
    recVec rotPoint;
    double aperture;
    int viewWidth, viewHeight;
};

// The view of a window: it owns the window's frame buffer of BGRA pixels, shows it as one texture
// on a quad stretched over the view, runs the window's frame timer and is the window's delegate.
class BasicOpenGLView : public NSOpenGLView, public NSWindowDelegate {
public:
    // Window, double buffer, 16-bit depth; autoreleased.
    static NSOpenGLPixelFormat *basicPixelFormat();

    // The view with basicPixelFormat; arms the first frame timer.
    BasicOpenGLView *initWithFrame(NSRect frame);
    // No buffer yet.
    void InitFB();
    // The view's size; for a tool window also the picture's, with a new buffer.
    void Width_Height(uint32_t width, uint32_t height);
    // The picture's size and a new, zeroed buffer of the powers of two that hold it; ScreenBuffer
    // follows when it named the old buffer. The main view's picture is, per axis, the larger of
    // the size asked for and what Show_Buffer writes now, so no conversion runs past it.
    void DrawWidth_DrawHeight(uint32_t width, uint32_t height);
    // The identifier and title height, the window's frame (the view's size plus the title) and
    // its limits for the user's resizing, the view's frame, the view as the window's delegate and
    // a tracking area over it.
    void MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(uint32_t min_width,
                                                                uint32_t min_height,
                                                                uint32_t max_width,
                                                                uint32_t max_height,
                                                                uint8_t title_height, uint32_t sid);
    bool acceptsFirstResponder() override { return true; }
    bool becomeFirstResponder() override { return true; }
    bool resignFirstResponder() override { return true; }
    void info(NSObject *sender);
    void animate(NSObject *sender);
    void resetCamera();
    // The main view's set-up once its window exists: the start time, the 320 x 240 picture, the
    // main window's identifier, mainview and mainwindow, the first responder and the title.
    void awakeFromNib();
    void prepareOpenGL() override;
    void drawRect(NSRect dirty) override;
    void resizeGL();
    void update() override;
    // One tick of the view's frame timer: the frame, then the next one-shot timer.
    void animationTimer(NSTimer *fired);
    void windowWillClose(NSNotification *notification) override;
    void windowDidExpose(NSNotification *notification) override;

    // ScreenBuffer, ScreenPitch and ScreenBufferSize for the frame this view serves: the main
    // view's converted picture lies centred in its picture (grown first when the converters now
    // write more than it holds), a tool window's fills it.
    void Aim_Screen_Buffer();

    NSTimer *timer = nullptr;
    bool fDrawHelp = false;
    bool fDrawCaps = false;
    double time = 0;
    recCamera camera{};
    uint32_t *fb = nullptr;
    GLuint TexID[2] = {0, 0};
    uint8_t TitleHeight = 0;
    uint32_t Width = 0, Height = 0;
    uint32_t TexWidth = 0, TexHeight = 0;
    uint32_t DrawWidth = 0, DrawHeight = 0;
    uint32_t OldWidth = 0, OldHeight = 0;
    uint32_t OldTexWidth = 0, OldTexHeight = 0;
    uint32_t ID = 0;
    // The picture size last asked for by DrawWidth_DrawHeight.
    uint32_t AskedWidth = 0, AskedHeight = 0;

protected:
    ~BasicOpenGLView() override;

private:
    void Replace_Buffer(uint32_t width, uint32_t height);
    void Arm_Timer(double interval);
};

// The smallest power of two not below the size (1 for 0).
uint32_t Power_Of_Two(uint32_t size);

// Reports a graphics error in the log: "Error: <text> (at time: <seconds since start> secs).".
void reportError(const char *text);
// The OpenGL error code, reported when it is not 0.
GLenum glReportError();

// The main window's view and window; null until the view is set up.
extern BasicOpenGLView *mainview;
extern NSWindow *mainwindow;
// Seconds of the stand-in's clock when the main view was set up, and from then to the last error.
extern double gStartTime;
extern double gErrorTime;
// The picture sizes the menus choose (0 single, 1 double): windowed and full screen.
extern uint8_t windowsize;
extern uint8_t fullscreensize;

// ---------------------------------------------------------------------------
// The keyboard and the mouse, folded once per frame.
// ---------------------------------------------------------------------------

// 1 while the key of that scan code is down (the events write 1-83).
constexpr int RAW_KEYS = 512;
extern uint8_t raw_keys[RAW_KEYS];
// Set by a wheel event, cleared by Check_Keys: one-frame presses of slots 126 and 127.
extern uint8_t ScrollUpRaw;
extern uint8_t ScrollDownRaw;
// 1 while the button is down (every button but the left and right is the middle one).
extern int left_mouse_button, right_mouse_button, middle_mouse_button;
// The buttons at the last refresh, and 1 in the frame a button went down.
extern int Holding_Left_Mouse_Button, Holding_Right_Mouse_Button, Holding_Middle_Mouse_Button;
extern int Clicked_Left_Mouse_Button, Clicked_Right_Mouse_Button, Clicked_Middle_Mouse_Button;
// The main window's last pointer position (view pixels, top-left origin), and the engine's,
// kept inside the view size (registers 13 and 14).
extern int main_mouse_x, main_mouse_y;
extern int mouse_x, mouse_y;

// Folds raw_keys and the scroll flags (slots 126, 127) into the key table's four planes, then
// clears the flags.
void Check_Keys();
// The main window's pointer into mouse_x and mouse_y, the click edges, then the position kept
// inside registers 13 x 14.
void Mouse_Check();
// Nothing to do on this platform.
void Mouse_Init();
void Mouse_Set();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Not started, no main view or window, no key or button, pointer at (0, 0), sizes single, and the
// stand-in put back (StandIn_Reset).
void Reset_CocoaGL();

} // namespace CocoaGL
