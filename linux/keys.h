// The keyboard of the Linux program: SDL's and GDK's key events recorded by PC scan code, and
// once per frame turned into the engine's key table.
#pragma once

#include <SDL.h>
#include <gtk/gtk.h>

#include <cstdint>

// 1 while the key of that scan code is down. 1-83 are keys, 125 Caps Lock (SDL only), 126 and 127
// one-frame pulses of the mouse wheel (up, down).
constexpr int RAW_KEYS = 512;
extern uint8_t raw_keys[RAW_KEYS];
// The mouse wheel's pulses in raw_keys: one notch up or down.
constexpr int KEY_WHEEL_UP = 126;
constexpr int KEY_WHEEL_DOWN = 127;

// The scan code of an SDL key symbol or a GDK key value (US layout; F11 and F12 are 69 and 70),
// or -1 for one the engine does not read.
int SDL_Key_To_Scan_Code(SDLKey sym);
int GDK_Key_To_Scan_Code(guint keyval);

// An SDL key event: records the key's state; the 2 key also posts "2DOWN" or "2UP".
void Record_SDL_Key(SDLKey sym, bool down);
// Turns raw_keys into the four planes of key_table, then ends the wheel's one-frame pulses.
void Fold_Raw_Keys();
// Takes SDL's waiting events (a quit event ends the process with status 0), then folds the keys.
void Check_Keys_SDL();
// True while one of the program's menus is open (it holds GTK's grab).
bool Menu_Is_Open();
// The GTK key snooper: records key presses and releases of every GTK window of the program,
// except presses while a menu is open, which belong to the menu; returns 0 so that the widgets
// and the menu accelerators still see the event.
gint Key_Snooper(GtkWidget *widget, GdkEventKey *event, gpointer data);

// No key down.
void Reset_Linux_Keys();
