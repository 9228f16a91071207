// The Linux front end: the shell window with its menu bar and the GtkSocket that hosts the SDL
// 1.2 video surface, the window sizes and the menu actions, the presentation of each frame, and
// extra drawing windows. Only this library talks to GTK, SDL and Xlib; the engine reaches it
// through its hooks.
#pragma once

#include <SDL.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Window state (FullScreen, videodouble and TVBlur are the engine's, CommonIO/CommonIO.h).
// ---------------------------------------------------------------------------

// Size of the windowed picture and of the full-screen picture in the 320-wide draw modes:
// 0 single, 1 double.
extern uint8_t windowsize;
extern uint8_t fullscreensize;
// 1 while the shell window's menu bar is shown.
extern uint8_t MenuBarShown;

// ---------------------------------------------------------------------------
// Picture and surface sizes, display formats (no display needed).
// ---------------------------------------------------------------------------

// The picture the presentation writes for a draw mode and window state: the packed frame the
// converters fill (two views one above the other in mode 2, both wide in full screen; a 224-row
// view in its 240-row frame). Mode 4 and the numbers that name no mode keep the converters they
// have, so their picture is that of the converters in place. Never 0 x 0.
void Picture_Size(int32_t mode, uint8_t full_screen, uint8_t window_size,
                  uint8_t full_screen_size, int *width, int *height);
// The SDL surface for it: the picture itself while windowed; in full screen a display-sized
// surface (320x240, 640x480 or 848x480) that holds the picture, centred.
void Surface_Size(int32_t mode, uint8_t full_screen, uint8_t window_size,
                  uint8_t full_screen_size, int *width, int *height);
// The window-size hint record of that size (minimum = maximum), or null when there is none.
const GdkGeometry *Hint_Record(int width, int height);
constexpr int HINT_RECORDS = 6;
extern const GdkGeometry WindowHints[HINT_RECORDS];

// The display's pixel-format code from its bits per pixel and blue mask: 15, 16, 24, 32, raised
// by 2 (15, 16) or 1 (24, 32) when the blue mask lies above the lowest byte; any other depth is
// its bits per pixel.
uint8_t Display_BitFlag(int bits_per_pixel, uint32_t blue_mask);
// The BitFlag whose converters write exactly this pixel format (bits per pixel and masks in
// memory order), or 0 when none does: such displays are served through a 32-bit shadow.
uint8_t Served_BitFlag(int bits_per_pixel, uint32_t red_mask, uint32_t green_mask,
                       uint32_t blue_mask);
// The pixel format the converters of a served BitFlag write: its bits per pixel (0 for another
// BitFlag), and its masks.
int Converter_Masks(uint8_t bitflag, uint32_t *red, uint32_t *green, uint32_t *blue);

// ---------------------------------------------------------------------------
// Menu and hot-key actions (restarting video goes through Video_Restart_Hook).
// ---------------------------------------------------------------------------

void Menu_Exit();
void Menu_Window_Single();
void Menu_Window_Double();
void Set_Window_Size_ScanLine();
void Set_FullScreen_Size_Single();
void Set_FullScreen_Size_Double();
void Set_FullScreen_Size_ScanLine();
void Menu_Filter_None();
void Menu_Filter_TV_Blur();
void Menu_Filter_Anti_Alias();
void Toggle_FullScreen();
void Menu_FullScreen();
void Toggle_Menu_Bar();
void Hotkey_Toggle_Menu_Bar();
void Hotkey_Screenshot();
void Menu_About();

// ---------------------------------------------------------------------------
// The shell window.
// ---------------------------------------------------------------------------

// What the mouse handlers need of a window: the pointer in engine pixels and the window (for the
// focus test). The shell window and the drawing windows start with it.
struct MouseWindow {
    int32_t mouse_x;
    int32_t mouse_y;
    GtkWidget *window;
};

struct ShellWindow {
    MouseWindow pointer;
    GtkWidget *socket;
    GtkWidget *box;
    GtkWidget *about;         // the About dialog while it is shown
    SDL_Surface *surface;     // opened with the window
    uint8_t *pixels;          // of the current surface, refreshed before every presentation
    char window_id[1024];     // the socket's X window id, as given to SDL in SDL_WINDOWID
    GtkAccelGroup *accel_group;
    GtkItemFactory *item_factory;
};

// The shell window record of the process (zeroed until Create_Shell_Window fills it), and the
// record Create_Shell_Window filled last (Main_Shell until then).
extern ShellWindow Main_Shell;
extern ShellWindow *Shell;

// The mouse handlers the windows connect (motion-notify, button-press, button-release and
// scroll events, each with the window's record as user data); a null one is not connected.
struct MouseHandlers {
    GCallback motion;
    GCallback press;
    GCallback release;
    GCallback scroll;
};
extern MouseHandlers Window_Mouse_Handlers;
// Connects the set handlers: motion and buttons on the first widget, the wheel on the second.
void Connect_Mouse(GtkWidget *motion_source, GtkWidget *scroll_source, MouseWindow *record);

constexpr int MENU_ENTRIES = 13;
extern GtkItemFactoryEntry MenuEntryTable[MENU_ENTRIES];
// The product name, the default window title, is start-up's Product_Title (game/start/start.h).
// The About box's text.
extern const char *const About_Text;

// Builds and shows the window (menus from `entries` when not null), a 320x240 socket, tells SDL
// the socket's window, opens a first 320x240 surface and captions it. A failed SDL_SetVideoMode
// ends the process ("%s.\n", status 1).
void Create_Shell_Window(ShellWindow *record, const char *title, GtkItemFactoryEntry *entries);
// Points the engine's hooks this front end serves at it: present (Present_SDL), title, icon
// (Load_Window_Icon), full screen and quit in FrontEnd, and the draw modes' video restart
// (Init_Video_SDL).
void Install_Shell_Hooks();
// The SDL caption and the shell window's title.
void SetMainWindowTitle(const char *text);
// The window icon from the bytes of an icon file (the front end's icon hook); false when they do not
// load, and
// then the icon stays as it was.
bool Load_Window_Icon(const uint8_t *bytes, size_t size);
// The window icon from "icon/icon.ico", else the engine's own (DataFolder/icon/icon.ico);
// non-zero when the first one loaded.
int SetApplicationIcon();
// Closes the descriptor and puts both titles back to the product name.
void CloseSocket_Lin(int *socket);
// Display queries: 0, or -1 without a display ("Failed to open default display.\n"), -2
// without a default screen.
int Get_Root_Window_Size(int *width, int *height);
int Get_Screen_Size(int *width, int *height);

// ---------------------------------------------------------------------------
// SDL video and presentation.
// ---------------------------------------------------------------------------

// The current SDL surface: the last one SDL_SetVideoMode gave, or one set by Take_Surface_SDL.
extern SDL_Surface *Video_Surface;

// Reopens SDL video for draw mode Registers[0] and the window state; sets BitFlag.
void Init_Video_SDL();
// Opens the surface (flags 0 or SDL_FULLSCREEN) and takes it: BitFlag, the palettes re-packed.
void Set_Video_Mode_SDL(uint16_t width, uint16_t height, uint32_t flags);
// Makes the surface the current one: BitFlag from its format (32 with a shadow for a format no
// converter writes), both palette banks re-packed in it; the "Mode" message while Ctrl and Space
// are held.
void Take_Surface_SDL(SDL_Surface *surface);
// The converters for Registers[0] and BitFlag (SetBufferFunc).
void SetBufferFunc_SDL();
// Converts the frame into the current surface, straight into its pixels (locked when SDL asks
// for it) when it is packed and of the picture's size and format, else into a packed shadow that
// SDL converts into it, centred; then flips a video surface.
void Show_Buffer_SDL();
// The front end's present hook: shows the frame Show_Buffer has just converted into ScreenBuffer
// (the blit from the shadow, the flip) and points ScreenBuffer at the next frame's place. Between
// two frames ScreenBuffer is the surface's pixels only where they need no lock.
void Present_SDL();

// ---------------------------------------------------------------------------
// Extra drawing windows.
// ---------------------------------------------------------------------------

struct DrawingWindow;
using DrawingWindowCallback = int (*)(DrawingWindow *window);

struct DrawingWindow {
    MouseWindow pointer;
    GtkWidget *box;
    GtkWidget *drawing_area;
    int32_t width;
    int32_t height;
    int32_t min_width, min_height, max_width, max_height;
    uint32_t *palette;            // EditorPal
    uint8_t *palette_entries;     // EditorGetPal
    uint8_t *rgb;                 // width x height x 4: what GTK draws
    uint8_t *render;              // width x height x 4: the engine's drawing target
    DrawingWindowCallback close;  // non-zero keeps the window open
    DrawingWindowCallback callback2;
    DrawingWindowCallback callback3;
    GdkGeometry hints;
    GtkAccelGroup *accel_group;
    GtkItemFactory *item_factory;
};

extern DrawingWindow **DrawingWindowList;
extern uint16_t NumDrawingWindows;
// The tool windows' palette: packed colours and RGB entries.
extern uint32_t *EditorPal;
extern uint8_t *EditorGetPal;

// Opens a window without menu bar in the first free slot (or a new one); returns the slot.
int Add_Drawing_Window(const char *title, int width, int height, DrawingWindowCallback close,
                       DrawingWindowCallback callback2, DrawingWindowCallback callback3,
                       DrawingWindowCallback initialiser);
void Create_Drawing_Window(DrawingWindow *record, int width, int height,
                           DrawingWindowCallback close, DrawingWindowCallback callback2,
                           DrawingWindowCallback callback3, DrawingWindowCallback initialiser,
                           const char *title, GtkItemFactoryEntry *entries);
// Sizes both buffers of the record to width x height x 4 bytes (checked), the render buffer
// cleared, and makes the render buffer the window drawing target.
void Size_Drawing_Window(DrawingWindow *record, int width, int height);
// The render buffer's pixels into the RGB buffer: at BitFlag 32 and 33 each 0x00RRGGBB pixel
// becomes the bytes red, green, blue, 0; at 8, 15 and 16 the raw values are copied; otherwise
// nothing.
void Convert_Buffer_RGB32(int width, int height, uint8_t *rgb, const uint8_t *render);

// ---------------------------------------------------------------------------
// Input and sound output (linux/mouse.h, linux/joysticks.h, linux/audio.h): what the program's
// start-up calls, and when.
//   Create_Shell_Window      connects Window_Mouse_Handlers, which already hold the mouse
//                            handlers (Mouse_Handlers_GTK): nothing to install first.
//   Initialize_Everything    (with FrontEnd.ReadKeys = Check_Keys_SDL, linux/keys.h)
//   Start_Audio_SDL()        right after Initialize_Everything; on a negative result write
//                            "Couldn't start mixer!\n" to stderr, SDL_Quit() and return -1.
//   Joystick_Init()          right after Start_Audio_SDL, before gtk_main; takes 2000 ms.
// Lin_MainLoop (linux/pace.h) takes the mouse (Mouse_Frame_SDL) and drains the joysticks on
// every frame it runs: the program calls neither. At shutdown SDL_Quit ends the sound output.
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Start-up window state, no surface, no shadow, no shell record, no drawing windows, no key,
// button or joystick, the mouse handlers and the real system calls in place.
void Reset_Linux();
void Reset_Linux_Video();
void Reset_Linux_Drawing();
