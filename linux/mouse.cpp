// The mouse: GTK's pointer signals between frames, the engine's mouse values once per frame.
#include "linux/mouse.h"

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/start/start.h"
#include "linux/keys.h"
#include "script/script.h"

#include <SDL.h>

int32_t mouse_x;
int32_t mouse_y;
int32_t left_mouse_button;
int32_t right_mouse_button;
int32_t Clicked_Left_Mouse_Button;
int32_t Clicked_Right_Mouse_Button;
int32_t Holding_Left_Mouse_Button;
int32_t Holding_Right_Mouse_Button;

namespace {

// The draw mode whose picture is never shown doubled, so its pointer is never halved.
constexpr int32_t UNSCALED_MODE = 4;
constexpr guint BUTTON_LEFT = 1;
constexpr guint BUTTON_MIDDLE = 2;
constexpr guint BUTTON_RIGHT = 3;

// The real focus test: whether the window holds the desktop's top-level focus.
gboolean Toplevel_Focus(GtkWidget *window)
{
    return gtk_window_has_toplevel_focus(GTK_WINDOW(window));
}

bool Focused(gpointer record)
{
    return Mouse_Window_Focused(static_cast<MouseWindow *>(record)->window);
}

// For example, with size 320, -5 becomes 0 and 400 becomes 319. With size 0 the result is -1.
int32_t Clamp_To_View(int32_t value, int32_t size)
{
    if (value < 0)
        value = 0;
    if (value >= size)
        value = size - 1;
    return value;
}

} // namespace

// Tests swap this so the handlers run without a display; Reset_Linux_Mouse puts the real test
// back.
gboolean (*Mouse_Window_Focused)(GtkWidget *window) = Toplevel_Focus;

gboolean Mouse_Motion(GtkWidget *, GdkEventMotion *event, gpointer record)
{
    MouseWindow *pointer = static_cast<MouseWindow *>(record);
    // Full screen 1 takes screen coordinates instead of window ones.
    const bool root = FullScreen == 1;
    // Truncation toward zero, as a cast does.
    int32_t x = int32_t(root ? event->x_root : event->x);
    int32_t y = int32_t(root ? event->y_root : event->y);
    // Only the shell window's own record is halved. For example, window x 301.7 truncates to 301,
    // then shifts to 150.
    if (pointer == &Shell->pointer && videodouble != 0 &&
        Registers[REG_DRAW_MODE] != UNSCALED_MODE) {
        x >>= 1;
        y >>= 1;
    }
    pointer->mouse_x = x;
    pointer->mouse_y = y;
    return FALSE;
}

gboolean Mouse_Button_Press(GtkWidget *, GdkEventButton *event, gpointer record)
{
    // Signals from an unfocused window are ignored, so its clicks do not reach the engine.
    if (!Focused(record))
        return FALSE;
    if (event->button == BUTTON_LEFT)
        left_mouse_button = 1;
    else if (event->button == BUTTON_RIGHT)
        right_mouse_button = 1;
    else if (event->button != BUTTON_MIDDLE)
        AddMessagef("MOUSE BUTTON %d", int(event->button));
    return FALSE;
}

gboolean Mouse_Button_Release(GtkWidget *, GdkEventButton *event, gpointer record)
{
    if (!Focused(record))
        return FALSE;
    if (event->button == BUTTON_LEFT)
        left_mouse_button = 0;
    else if (event->button == BUTTON_RIGHT)
        right_mouse_button = 0;
    return FALSE;
}

gboolean Mouse_Scroll(GtkWidget *, GdkEventScroll *event, gpointer record)
{
    if (!Focused(record))
        return FALSE;
    // Left and right scrolls are ignored. The pulse stays set until the next Fold_Raw_Keys.
    if (event->direction == GDK_SCROLL_UP)
        raw_keys[KEY_WHEEL_UP] = 1;
    else if (event->direction == GDK_SCROLL_DOWN)
        raw_keys[KEY_WHEEL_DOWN] = 1;
    return FALSE;
}

MouseHandlers Mouse_Handlers_GTK()
{
    // Brace initialization fills MouseHandlers in field order, so this order must match its
    // declaration.
    return {G_CALLBACK(Mouse_Motion), G_CALLBACK(Mouse_Button_Press),
            G_CALLBACK(Mouse_Button_Release), G_CALLBACK(Mouse_Scroll)};
}

void Mouse_Check_SDL()
{
    // The click edges are worked out before the position is clamped; neither step depends on the
    // other.
    Fold_Mouse_Button(left_mouse_button, Holding_Left_Mouse_Button, Clicked_Left_Mouse_Button);
    Fold_Mouse_Button(right_mouse_button, Holding_Right_Mouse_Button, Clicked_Right_Mouse_Button);
    mouse_x = Clamp_To_View(mouse_x, Registers[REG_VIEW_WIDTH]);
    mouse_y = Clamp_To_View(mouse_y, Registers[REG_VIEW_HEIGHT]);
}

// The copy must come first, because Mouse_Check_SDL clamps whatever mouse_x and mouse_y hold.
void Mouse_Frame_SDL()
{
    mouse_x = Shell->pointer.mouse_x;
    mouse_y = Shell->pointer.mouse_y;
    Mouse_Check_SDL();
}

void Mouse_Set_SDL()
{
    // The conversion wraps modulo 65536; the clamped values are in range except when the view size
    // is 0.
    SDL_WarpMouse(uint16_t(mouse_x), uint16_t(mouse_y));
}

void Mouse_Init_SDL() {}

void Reset_Linux_Mouse()
{
    mouse_x = mouse_y = 0;
    left_mouse_button = right_mouse_button = 0;
    Clicked_Left_Mouse_Button = Clicked_Right_Mouse_Button = 0;
    Holding_Left_Mouse_Button = Holding_Right_Mouse_Button = 0;
    Mouse_Window_Focused = Toplevel_Focus;
}
