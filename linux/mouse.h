// The mouse of the Linux program: GTK's pointer, button and wheel signals of the shell window and
// the drawing windows, and once per frame the engine's mouse values with their click edges.
#pragma once

#include "linux/front.h"

#include <gtk/gtk.h>

#include <cstdint>

// The engine's mouse values. mouse_x and mouse_y are the shell window's pointer in view pixels,
// copied and clamped once per frame; the button values are 1 while the button is down; a click
// is 1 on the frame its button went down; holding is the button at the previous frame's test.
// The middle button is not tracked here.
extern int32_t mouse_x;
extern int32_t mouse_y;
extern int32_t left_mouse_button;
extern int32_t right_mouse_button;
extern int32_t Clicked_Left_Mouse_Button;
extern int32_t Clicked_Right_Mouse_Button;
extern int32_t Holding_Left_Mouse_Button;
extern int32_t Holding_Right_Mouse_Button;

// The GTK signal handlers; record is the window's MouseWindow (the first field of ShellWindow and
// DrawingWindow). Each returns FALSE, so the event goes on to the other handlers.
// The pointer in the record: the root position in full screen, else the window position, cut
// toward zero; halved (floored) for the shell window at double size except in draw mode 4.
gboolean Mouse_Motion(GtkWidget *widget, GdkEventMotion *event, gpointer record);
// With the record's window focused: buttons 1 and 3 set or clear the left and right button, 2 is
// ignored, any other press posts "MOUSE BUTTON n".
gboolean Mouse_Button_Press(GtkWidget *widget, GdkEventButton *event, gpointer record);
gboolean Mouse_Button_Release(GtkWidget *widget, GdkEventButton *event, gpointer record);
// With the record's window focused: a notch up or down is a one-frame press of scan code 126 or
// 127 (the key table ends the pulse).
gboolean Mouse_Scroll(GtkWidget *widget, GdkEventScroll *event, gpointer record);
// The four handlers as the windows connect them (Window_Mouse_Handlers starts as these).
MouseHandlers Mouse_Handlers_GTK();

// Whether a window has the top-level focus (gtk_window_has_toplevel_focus); replaceable so that
// the handlers can be driven without a display.
extern gboolean (*Mouse_Window_Focused)(GtkWidget *window);

// Once per frame, after mouse_x and mouse_y have been taken from the shell window: the click
// edges, then the position clamped to the view (registers 13 and 14).
void Mouse_Check_SDL();
// The shell window's pointer into mouse_x and mouse_y, then Mouse_Check_SDL.
void Mouse_Frame_SDL();
// Moves the pointer to (mouse_x, mouse_y), each taken as unsigned 16 bits. Nothing calls it.
void Mouse_Set_SDL();
// Nothing to set up on this platform. Nothing calls it.
void Mouse_Init_SDL();

// No button down, pointer at (0, 0), the real focus test.
void Reset_Linux_Mouse();
