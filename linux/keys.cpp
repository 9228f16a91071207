// Key symbols to scan codes, and the per-frame key table.
#include "linux/keys.h"

#include "base/base.h"
#include "game/start/start.h"

#include <gdk/gdkkeysyms.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Indexed by scan code. The only writers here are Set_Raw_Key, which drops any code outside 0 to
// 511, and the wheel pulses, which are cleared on every fold.
uint8_t raw_keys[RAW_KEYS];

namespace {

// One row of a lookup table: a key symbol or key value and its scan code. Several values may share
// one code.
struct KeyName {
    uint32_t value;
    uint8_t scan;
};

// The letter rows of a US keyboard start at these scan codes.
constexpr const char *LETTER_ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// Each letter's code is its row's start plus its place in the row. For example, 'e' is third in
// the first row, so 16 + 2 = 18, and 'm' is seventh in the third, so 44 + 6 = 50.
constexpr uint8_t LETTER_ROW_START[] = {16, 30, 44};

// The scan code of a lower-case letter, or -1.
int Letter_Scan_Code(uint32_t c)
{
    // Upper case and all other values fail here; callers fold GDK's capitals first.
    if (c < 'a' || c > 'z')
        return -1;
    for (int row = 0; row < 3; row++)
        if (const char *at = strchr(LETTER_ROWS[row], int(c)))
            return LETTER_ROW_START[row] + int(at - LETTER_ROWS[row]);
    // Reached only by a lower-case letter missing from the rows, which cannot happen with the
    // three rows shown.
    return -1;
}

// The scan code of a digit: 1 to 9 are 2 to 10, 0 is 11.
int Digit_Scan_Code(uint32_t c) { return c == '0' ? 11 : 2 + int(c - '1'); }

// A linear scan that returns the first row with a matching value, or -1 when none matches.
template <size_t N> int Find(const KeyName (&table)[N], uint32_t value)
{
    for (const KeyName &k : table)
        if (k.value == value)
            return k.scan;
    return -1;
}

// SDL's shifted symbols share their base key's code, so '_' and '-' both give 12. Only this table
// lists Caps Lock.
const KeyName SDL_KEYS[] = {
    {SDLK_ESCAPE, 1},      {SDLK_MINUS, 12},       {SDLK_UNDERSCORE, 12}, {SDLK_EQUALS, 13},
    {SDLK_PLUS, 13},       {SDLK_BACKSPACE, 14},   {SDLK_TAB, 15},        {SDLK_LEFTBRACKET, 26},
    {SDLK_RIGHTBRACKET, 27}, {SDLK_RETURN, 28},    {SDLK_LCTRL, 29},      {SDLK_RCTRL, 29},
    {SDLK_SEMICOLON, 39},  {SDLK_COLON, 39},       {SDLK_QUOTE, 40},      {SDLK_BACKQUOTE, 41},
    {SDLK_LSHIFT, 42},     {SDLK_RSHIFT, 42},      {SDLK_BACKSLASH, 43},  {SDLK_COMMA, 51},
    {SDLK_LESS, 51},       {SDLK_PERIOD, 52},      {SDLK_GREATER, 52},    {SDLK_SLASH, 53},
    {SDLK_QUESTION, 53},   {SDLK_LALT, 56},        {SDLK_RALT, 56},       {SDLK_SPACE, 57},
    {SDLK_HOME, 71},       {SDLK_UP, 72},          {SDLK_PAGEUP, 73},     {SDLK_LEFT, 75},
    {SDLK_RIGHT, 77},      {SDLK_END, 79},         {SDLK_DOWN, 80},       {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82},     {SDLK_DELETE, 83},      {SDLK_CAPSLOCK, 125},
};

// Keypad operators and Enter map onto the main keys' codes; for example, KP_Add and '+' both give
// 13.
const KeyName GDK_KEYS[] = {
    {GDK_KEY_Escape, 1},        {GDK_KEY_exclamdown, 2},   {GDK_KEY_at, 3},
    {GDK_KEY_numbersign, 4},    {GDK_KEY_dollar, 5},       {GDK_KEY_asciicircum, 7},
    {GDK_KEY_ampersand, 8},     {GDK_KEY_asterisk, 9},     {GDK_KEY_KP_Multiply, 9},
    {GDK_KEY_parenleft, 10},    {GDK_KEY_parenright, 11},  {GDK_KEY_minus, 12},
    {GDK_KEY_underscore, 12},   {GDK_KEY_KP_Subtract, 12}, {GDK_KEY_equal, 13},
    {GDK_KEY_plus, 13},         {GDK_KEY_KP_Add, 13},      {GDK_KEY_KP_Equal, 13},
    {GDK_KEY_BackSpace, 14},    {GDK_KEY_Tab, 15},         {GDK_KEY_bracketleft, 26},
    {GDK_KEY_bracketright, 27}, {GDK_KEY_Return, 28},      {GDK_KEY_KP_Enter, 28},
    {GDK_KEY_Control_L, 29},    {GDK_KEY_Control_R, 29},   {GDK_KEY_semicolon, 39},
    {GDK_KEY_colon, 39},        {GDK_KEY_apostrophe, 40},  {GDK_KEY_quotedbl, 40},
    {GDK_KEY_grave, 41},        {GDK_KEY_Shift_L, 42},     {GDK_KEY_Shift_R, 42},
    {GDK_KEY_backslash, 43},    {GDK_KEY_comma, 51},       {GDK_KEY_less, 51},
    {GDK_KEY_period, 52},       {GDK_KEY_greater, 52},     {GDK_KEY_KP_Decimal, 52},
    {GDK_KEY_slash, 53},        {GDK_KEY_question, 53},    {GDK_KEY_KP_Divide, 53},
    {GDK_KEY_Alt_L, 56},        {GDK_KEY_Alt_R, 56},       {GDK_KEY_space, 57},
    {GDK_KEY_Home, 71},         {GDK_KEY_Up, 72},          {GDK_KEY_Page_Up, 73},
    {GDK_KEY_Left, 75},         {GDK_KEY_Right, 77},       {GDK_KEY_End, 79},
    {GDK_KEY_Down, 80},         {GDK_KEY_Page_Down, 81},   {GDK_KEY_Insert, 82},
    {GDK_KEY_Delete, 83},
};

// Unknown keys arrive as -1 and are dropped here, so callers need not check.
void Set_Raw_Key(int scan, uint8_t down)
{
    if (scan >= 0 && scan < RAW_KEYS)
        raw_keys[scan] = down;
}

} // namespace

// Digits, F keys and letters are consecutive ranges in SDL's symbols, so they are computed;
// everything else goes through the table.
int SDL_Key_To_Scan_Code(SDLKey sym)
{
    const uint32_t s = uint32_t(sym);
    if (s >= SDLK_0 && s <= SDLK_9)
        return Digit_Scan_Code(s);
    // F1 is 59, so F10 is 68 and F12 is 70.
    if (s >= SDLK_F1 && s <= SDLK_F12)
        return 59 + int(s - SDLK_F1);
    // SDL's letter symbols are the ASCII lower-case letters, so the symbol goes to the row search
    // as it is.
    if (int letter = Letter_Scan_Code(s); letter >= 0)
        return letter;
    return Find(SDL_KEYS, s);
}

int GDK_Key_To_Scan_Code(guint keyval)
{
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return Digit_Scan_Code(keyval);
    // Keypad digits give the main row's codes. For example, KP_7 becomes '7', which gives 2 + 6 =
    // 8.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return Digit_Scan_Code('0' + (keyval - GDK_KEY_KP_0));
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return 59 + int(keyval - GDK_KEY_F1);
    // A capital (Shift held) maps to its lower-case letter, so 'Q' gives 16, the same as 'q'.
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return Letter_Scan_Code(keyval - GDK_KEY_A + 'a');
    if (int letter = Letter_Scan_Code(keyval); letter >= 0)
        return letter;
    return Find(GDK_KEYS, keyval);
}

void Record_SDL_Key(SDLKey sym, bool down)
{
    Set_Raw_Key(SDL_Key_To_Scan_Code(sym), down ? 1 : 0);
    if (sym == SDLK_2)
        AddMessage(down ? "2DOWN" : "2UP");
}

// The wheel pulses are cleared only after the fold, so the frame's table sees a notch exactly
// once.
void Fold_Raw_Keys()
{
    Fold_Key_Planes(raw_keys, Front_End_Key_Codes, FRONT_END_KEY_CODES);
    raw_keys[KEY_WHEEL_UP] = 0;
    raw_keys[KEY_WHEEL_DOWN] = 0;
}

void Check_Keys_SDL()
{
    SDL_Event event;
    // All waiting events are taken before the fold, so the table holds the last state of each key
    // this frame.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            Record_SDL_Key(event.key.keysym.sym, event.type == SDL_KEYDOWN);
        else if (event.type == SDL_QUIT)
            exit(0);
    }
    Fold_Raw_Keys();
}

bool Menu_Is_Open()
{
    GtkWidget *grab = gtk_grab_get_current();
    // GTK's current grab is a menu shell only while a menu is popped up.
    return grab && GTK_IS_MENU_SHELL(grab);
}

gint Key_Snooper(GtkWidget *, GdkEventKey *event, gpointer)
{
    // A key pressed while a menu is open is the menu's (Escape closes it, and must not also end
    // the program); a release still counts, so that no key stays down for the engine.
    if (event->type == GDK_KEY_PRESS && Menu_Is_Open())
        return 0;
    if (event->type == GDK_KEY_PRESS)
        Set_Raw_Key(GDK_Key_To_Scan_Code(event->keyval), 1);
    else if (event->type == GDK_KEY_RELEASE)
        Set_Raw_Key(GDK_Key_To_Scan_Code(event->keyval), 0);
    else
        fputs("Bad GDK key type\n", stderr);
    // 0 lets GTK deliver the event to the focused widget as usual.
    return 0;
}

void Reset_Linux_Keys() { memset(raw_keys, 0, sizeof raw_keys); }
