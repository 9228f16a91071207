// The macOS program's front end on its stand-in platform (CocoaGL/standin/): start-up before the
// application exists, the main view's frame timer and the frame it runs, the OpenGL view that
// shows each converted frame as one textured quad, and the per-frame folds of the keyboard and the
// mouse. Its names live in namespace CocoaGL, where several are the Linux front end's names too.
#pragma once

#include "CocoaGL/standin/app.h"
#include "CocoaGL/standin/audio.h"
#include "CocoaGL/standin/event.h"
#include "CocoaGL/standin/display.h"
#include "CocoaGL/standin/draw.h"
#include "CocoaGL/standin/gl.h"
#include "CocoaGL/standin/menu.h"

#include "base/frontend.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// the main view for display, the title and icon go to the main window and the application, F4's
// hot key is ToggleFullScreen, quit does nothing (the frame ends the process), the script's end
// of the program ends it with 0, the wall clock, YARV_STRINGS, and the draw modes' video restart
// keeps BitFlag 32.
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
// error and status 1; then the command line, the engine's start-up (before any window) and the
// audio output (StartAudioDevice).
void E02Init(int argc, char **argv);

// The application's delegate: the application ends when its last window closes.
class AppDelegate : public NSObject, public NSApplicationDelegate {
public:
    bool applicationShouldTerminateAfterLastWindowClosed(NSApplication *) override { return true; }
};

// The program's main interface, made in code: the application's delegate, the titled, closable
// main window of 320 x 240 with one BasicOpenGLView as its content (initWithFrame, then
// awakeFromNib, which builds the menus), centred below the menu bar and shown. NSApplicationMain
// loads it (NSMainInterface).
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
// Flips FullScreen and enters full screen or goes back to the window.
void ToggleFullScreen();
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

    // The menus' actions (sent without a target, they reach the main view as first responder).
    // The game selection screen.
    void f_GameSelect(NSObject *sender);
    // Single and double windowed size: windowsize, videodouble outside full screen, and the
    // main window's size for the draw mode.
    void f_win320_240(NSObject *sender);
    void f_win640_480(NSObject *sender);
    // The full-screen picture: 424 x 240 or 848 x 480 (fullscreensize 0 or 1).
    void f_fs320_240(NSObject *sender);
    void f_fs640_480(NSObject *sender);
    // The output filter: TVBlur 0, 1, 2.
    void f_nofilter(NSObject *sender);
    void f_tvblur(NSObject *sender);
    void f_antialias(NSObject *sender);
    // ToggleFullScreen.
    void f_fullscreen(NSObject *sender);
    void f_screenshot(NSObject *sender);

    // Keys by their character into raw_keys (a character outside the table is ignored), the
    // modifier flags into Ctrl, Shift and Alt; the pointer's position in the view (top-down) to
    // SetMouseLocation; the buttons' flags; the wheel's scroll flags.
    void keyDown(NSEvent *event) override;
    void keyUp(NSEvent *event) override;
    void flagsChanged(NSEvent *event) override;
    void mouseMoved(NSEvent *event) override;
    void mouseDown(NSEvent *event) override;
    void mouseUp(NSEvent *event) override;
    void mouseDragged(NSEvent *event) override;
    void rightMouseDown(NSEvent *event) override;
    void rightMouseUp(NSEvent *event) override;
    void rightMouseDragged(NSEvent *event) override;
    void otherMouseDown(NSEvent *event) override;
    void otherMouseUp(NSEvent *event) override;
    void otherMouseDragged(NSEvent *event) override;
    void scrollWheel(NSEvent *event) override;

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
    // main window's identifier, mainview and mainwindow, the first responder and the title, then
    // the application menu and the Video menu.
    void awakeFromNib();
    void prepareOpenGL() override;
    void drawRect(NSRect dirty) override;
    void resizeGL();
    void update() override;
    // One tick of the view's frame timer: the frame, then the next one-shot timer.
    void animationTimer(NSTimer *fired);
    // The main window's close ends the process with 0; a tool window's closes its entry
    // (DoCloseWindow) and ends the view's frame timer at its next tick.
    void windowWillClose(NSNotification *notification) override;
    void windowDidExpose(NSNotification *notification) override;
    // A tool window's user resize kept within its entry's limits (the heights with the title bar);
    // the main window's as proposed.
    NSSize windowWillResize_toSize(NSWindow *sender, NSSize proposed) override;
    // A tool window is active while it is the key or the main window (ActivateWindow).
    void windowDidBecomeKey(NSNotification *notification) override;
    void windowDidResignKey(NSNotification *notification) override;
    void windowDidBecomeMain(NSNotification *notification) override;
    void windowDidResignMain(NSNotification *notification) override;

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

// Full screen (the main window): level 25 over the menu bar, borderless, over the whole screen,
// the picture 424 x 240 or 848 x 480 by fullscreensize stretched over it. The window's origin and
// style are kept for the way back.
constexpr int FULL_SCREEN_LEVEL = 25;
extern double mainwinX, mainwinY;
extern NSPoint mainwinpos;
extern uint32_t mainstylemask;
void GoFullScreen();
// Back to the window: level 0, the kept style and origin, the picture 424 x 240 or 848 x 480 by
// windowsize.
void GoWindow();

// ---------------------------------------------------------------------------
// The menus.
// ---------------------------------------------------------------------------

// The full-screen item's key equivalent, F4, and the item.
extern unichar keyequiv;
extern std::u16string keyequivstring;
extern NSMenuItem *theItem;
// The bundle's "CFBundleName", else the process's name.
std::string Application_Name();
// The application menu (About, Hide, Hide Others, Show All, Quit) appended to the main menu,
// which is made when the application has none.
void Build_Application_Menu();
// The Video menu appended to the main menu: Windowed Size, Filter, FullScreen (F4).
void setupMenus();
void CreateYARVMenu();

// ---------------------------------------------------------------------------
// Text textures, the renderer survey and the trackball.
// ---------------------------------------------------------------------------

// A text drawn in a rounded, bordered box into a rectangle texture of the OpenGL context current
// when it is made, and drawn from there as one blended quad.
class GLString : public NSObject {
public:
    GLString *initWithAttributedString_withTextColor_withBoxColor_withBorderColor(
        NSAttributedString *attributedString, NSColor *text, NSColor *box, NSColor *border);
    GLString *initWithString_withAttributes_withTextColor_withBoxColor_withBorderColor(
        const char *aString, const NSTextAttributes &attributes, NSColor *text, NSColor *box,
        NSColor *border);
    // White opaque text; white, fully transparent box and border.
    GLString *initWithAttributedString(NSAttributedString *attributedString);
    GLString *initWithString_withAttributes(const char *aString,
                                            const NSTextAttributes &attributes);

    void deleteTexture();
    void genTexture();
    GLuint texName() const { return texName_; }
    NSSize texSize() const { return texSize_; }
    NSColor *textColor() const { return textColor_; }
    NSColor *boxColor() const { return boxColor_; }
    NSColor *borderColor() const { return borderColor_; }
    NSSize marginSize() const { return marginSize_; }
    bool antialias() const { return antialias_; }
    bool staticFrame() const { return staticFrame_; }
    bool requiresUpdate() const { return requiresUpdate_; }
    float cornerRadius() const { return cRadius_; }
    CGLContextObj context() const { return cgl_ctx_; }
    const NSAttributedString *string() const { return string_; }

    void setTextColor(NSColor *color);
    void setBoxColor(NSColor *color);
    void setBorderColor(NSColor *color);
    void setAntialias(bool request);
    void setMargins(NSSize size);
    // Text size plus twice the margins, computed when the frame is dynamic and not yet known.
    NSSize frameSize();
    void useStaticFrame(NSSize size);
    void useDynamicFrame();
    void setString(NSAttributedString *attributedString);
    void setString_withAttributes(const char *aString, const NSTextAttributes &attributes);
    void drawWithBounds(NSRect bounds);
    void drawAtPoint(NSPoint point);

protected:
    ~GLString() override;

private:
    CGLContextObj cgl_ctx_ = nullptr;
    GLuint texName_ = 0;
    NSSize texSize_{0, 0};
    NSMutableAttributedString *string_ = nullptr;
    NSColor *textColor_ = nullptr;
    NSColor *boxColor_ = nullptr;
    NSColor *borderColor_ = nullptr;
    bool staticFrame_ = false;
    bool antialias_ = true;
    NSSize marginSize_{4, 2};
    NSSize frameSize_{0, 0};
    float cRadius_ = 4;
    bool requiresUpdate_ = true;
};

// Rounded rectangles on Bézier paths: an empty rectangle adds nothing; the radius is at most half
// the smaller side; a radius of 0 or less gives the plain rectangle.
NSBezierPath *bezierPathWithRoundedRect_cornerRadius(NSRect rect, double radius);
void appendBezierPathWithRoundedRect_cornerRadius(NSBezierPath *path, NSRect rect, double radius);

// The features a renderer reports, one flag each.
constexpr int CAPS_FEATURE_COUNT = 122;
struct Caps_Feature {
    const char *extension;
    const char *alternate;    // another name that also sets it, or null
    uint16_t version;         // the OpenGL version that implies it, or 0
    bool imaging;             // implied by GL_ARB_imaging
};
extern const Caps_Feature CAPS_FEATURES[CAPS_FEATURE_COUNT];

// One active display and the first accelerated renderer that draws on it.
struct DisplayCaps {
    CGDirectDisplayID cgDisplayID;
    CGOpenGLDisplayMask cglDisplayMask;
    int32_t deviceWidth, deviceHeight, deviceOriginX, deviceOriginY;
    int16_t deviceDepth;      // -1 when the mode gives none
    int16_t deviceRefresh;    // hertz rounded; 0 when the mode gives none
    uint64_t deviceVRAM;      // bytes
    uint64_t deviceTextureRAM;
    uint32_t rendererID;
    char strRendererName[256];
    char strRendererVendor[256];
    char strRendererVersion[256];
    uint8_t fullScreenCapable;
    int32_t textureUnits;
    int32_t maxTextureSize;
    int32_t max3DTextureSize;
    int32_t maxCubeMapTextureSize;
    int32_t maxRectTextureSize;
    uint16_t glVersion;       // 2.1 is 0x210
    uint8_t flags[CAPS_FEATURE_COUNT];
};

// The version digits of a GL_VERSION text: major 0x100, minor 0x10, release 1; dots skipped,
// anything else ends it, and a fourth digit adds nothing.
uint16_t Parse_GL_Version(const char *text);
// Whether the blank-separated extension list names the extension whole.
bool Has_Extension(const char *extensions, const char *name);
// The feature flags of a version and an extension list.
void Set_Caps_Flags(uint16_t version, const char *extensions, uint8_t flags[CAPS_FEATURE_COUNT]);
// "Fence (GL_APPLE_fence)": the feature's report line without its indent.
std::string Caps_Feature_Label(const Caps_Feature &feature);

// With maxDisplays 0 only counts the active displays (at most 32) into *displayCount; else fills
// records for up to that many and counts them.
CGError CheckOpenGLCaps(CGDisplayCount maxDisplays, DisplayCaps *displayCaps,
                        CGDisplayCount *displayCount);
// 1 when there are no records, the displays cannot be listed, or their count, a display's
// identifier, mask, bounds, depth, refresh, or its renderer's identifier or video memory differ.
uint8_t HaveOpenGLCapsChanged(const DisplayCaps *displayCaps, CGDisplayCount displayCount);
// The records again (and their reports) when they changed.
void getCurrentCaps();
// One report GLString per record into capsTextures.
void initCapsTexture(const DisplayCaps *displayCaps, CGDisplayCount displayCount);
// The report of the first record of the renderer, right-aligned 10 pixels in from the width.
void drawCaps(const DisplayCaps *displayCaps, CGDisplayCount displayCount, uint32_t renderer,
              GLfloat width);
// The report's text of a record.
NSAttributedString *Caps_Report(const DisplayCaps &caps);

extern DisplayCaps *gDisplayCaps;
extern CGDisplayCount gNumDisplays;
extern std::vector<GLString *> capsTextures;
// The last reported error's text, kept in a texture that is never drawn.
extern GLString *gErrStringTex;
// How many times CheckOpenGLCaps filled records, and initCapsTexture built reports.
extern uint32_t Caps_Probes, Caps_Report_Builds;

// Trackball rotation: start at a point of the rectangle; roll to another, giving the rotation
// (degrees, axis x, y, z); add a rotation to an accumulated one.
void startTrackball(float x, float y, float originX, float originY, float width, float height);
void rollToTrackball(float x, float y, float rot[4]);
void addToRotationTrackball(const float *dA, float *A);
// No records, reports, error texture or trackball.
void Reset_Caps();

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

// The scan code of a key's character (US layout; F11 and F12 are 69 and 70), 0 for none.
int Character_Scan_Code(unichar character);
// The pointer's position in a window: the main window's into main_mouse_x and main_mouse_y, a tool
// window's into its entry's MouseX and MouseY; a closed window's, or one without an entry, nowhere.
void SetMouseLocation(uint32_t id, int x, int y);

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
// Tool windows.
// ---------------------------------------------------------------------------

struct ScreenEntry;
// A tool window's callback, given its entry.
using ScreenCallback = void (*)(ScreenEntry *entry);

// One tool window: its picture, drawn by its callbacks with its palette, and its limits.
struct ScreenEntry {
    uint32_t *Pixels = nullptr;        // ScreenWidth x ScreenHeight pixels the callbacks draw into
    uint32_t *SparePixels = nullptr;   // of the size at creation; nothing draws into it
    int MouseX = 0, MouseY = 0;        // the last pointer position, top-down view pixels
    int Index = 0;                     // its own slot in Screens
    uint32_t ScreenWidth = 0, ScreenHeight = 0;
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    uint32_t *Pal = nullptr;           // LongPal while the callbacks draw
    uint8_t *GetPal = nullptr;         // GetPalette while the callbacks draw
    uint8_t Active = 0;                // 1 while the window is the key or main window
    ScreenCallback OnClose = nullptr;
    ScreenCallback OnDraw = nullptr;
    ScreenCallback OnDrawActive = nullptr;
    // Closed while DoWindow ran its callback: freed when DoWindow lets go of it.
    bool Closed = false;
};

// The entries by index; an empty slot is null and is taken again by the next AddScreen.
extern std::vector<ScreenEntry *> Screens;
extern uint16_t NumScreens;
// The tool windows and their views by the same index.
extern std::vector<NSWindow *> window;
extern std::vector<BasicOpenGLView *> newview;
extern uint32_t NumWins;
// The palette every tool window draws with; the callbacks set the colours they use.
extern uint32_t EditorPal[512];
extern uint8_t EditorGetPal[2048];
// The frame buffer the tool window being drawn converts into.
extern uint8_t *Curr_BB;

// The most entries: indices up to 0xFFFE, below the main window's identifier.
constexpr uint32_t MAX_SCREENS = 0xFFFF;
// A tool window's limits while the user resizes it, and its view's own.
constexpr int SCREEN_MIN_SIZE = 16, SCREEN_MAX_SIZE = 65535, VIEW_MIN_SIZE = 32;

// A tool window: a new entry in the first empty slot (else a new one at the end) with the
// callbacks, EditorPal, the size and the limits 16, 16, 65535, 65535, the initialisation callback
// (when given) called with it, then its window opened. The index; -1 when the table is full or
// the size is not positive, and nothing opens.
int AddScreen(const char *title, int width, int height, ScreenCallback OnClose,
              ScreenCallback OnDraw, ScreenCallback OnDrawActive, ScreenCallback Init);
// The entry's window (style 15, blue) with its own view, whose frame timer runs DoWindow.
void OpenNewWindow(const char *title, int index, int width, int height);
// One frame of a tool window: the entry's palette and clamped mouse for its callback (the active
// one while it has the focus) into its cleared picture, which is converted into the view's buffer
// unless the callback closed the window or the picture does not fit it.
void DoWindow(int index);
// The same now, with OnDraw, the conversion not tested.
void DrawWindow(int index);
// A new picture size and buffer, then DrawWindow.
void ResizeWindow(int index, int width, int height);
// Active = the value's low 8 bits.
void ActivateWindow(int index, int value);
// By type's low 8 bits: 0 MinWidth, 1 MinHeight, 2 MaxWidth, 3 MaxHeight, others 0; 0 for no entry.
int GetScreenProperty(int index, int type);
// The window closed: OnClose, then the slot emptied and the entry let go of.
void DoCloseWindow(int index);
// Asks the window system to close the tool window.
void CloseWindow(int index);
void E02TextEditLoop();
// No entries or windows.
void Reset_Tool_Windows();

// ---------------------------------------------------------------------------
// The audio output unit.
// ---------------------------------------------------------------------------

// The unit (null before opening and after closing), and 1 while it is open and started.
extern AudioComponentInstance audioDeviceUnit;
extern uint8_t audioDeviceCreated;
// The default output (auou, "def ", appl), and the engine's stream format: 44100 Hz linear PCM,
// signed packed 16-bit (flags 0x0C), 4 bytes a packet and a frame, 1 frame a packet, two channels.
extern const AudioComponentDescription Output_Unit_Description;
extern const AudioStreamBasicDescription Output_Stream_Format;

// The unit's render callback: inNumberFrames frames (at most what the first buffer holds) of the
// mixer into the first buffer, silence while the mixer is not handed to the output; always noErr.
OSStatus RenderAudio(void *inRefCon, AudioUnitRenderActionFlags *ioActionFlags,
                     const AudioTimeStamp *inTimeStamp, UInt32 inBusNumber, UInt32 inNumberFrames,
                     AudioBufferList *ioData);
// Closes an open unit first, then finds, makes, sets up, initialises and starts the default
// output with RenderAudio; audioDeviceCreated = 1 whatever the statuses. A unit that does not
// start leaves the program silent, with one line "Audio output unavailable: <why>" on standard
// error. The first call registers an exit step that stops the unit before the process ends.
void StartAudioDevice();
// When open: stopped, uninitialised and disposed of; audioDeviceUnit null, audioDeviceCreated 0.
void StopAudioDevice();
// Finds and makes the unit and sets its callback and format, without starting it.
void InitAudioDevice();
// The unit closed and forgotten.
void Reset_CocoaGL_Audio();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Not started, no audio unit, no tool window, no main view or window, no key or button, pointer at
// (0, 0), sizes single, no menus, and the stand-in put back (StandIn_Reset).
void Reset_CocoaGL();

} // namespace CocoaGL
