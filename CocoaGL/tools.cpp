// Tool windows: extra windows whose pictures callbacks draw, each with its own view and frame
// timer. Nothing in the engine opens one; the mechanism stays callable.
#include "CocoaGL/CocoaGL.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/base.h"

#include <cstdlib>
#include <cstring>

namespace CocoaGL {

std::vector<ScreenEntry *> Screens;
uint16_t NumScreens;
std::vector<NSWindow *> window;
std::vector<BasicOpenGLView *> newview;
uint32_t NumWins;
uint32_t EditorPal[512];
uint8_t EditorGetPal[2048];
uint8_t *Curr_BB;

namespace {

ScreenEntry *Entry(int index)
{
    if (index < 0 || index >= NumScreens)
        return nullptr;
    ScreenEntry *entry = Screens[size_t(index)];
    return entry && !entry->Closed ? entry : nullptr;
}

uint32_t *New_Pixels(uint32_t width, uint32_t height)
{
    return static_cast<uint32_t *>(
        CheckedZalloc(size_t(width) * height, sizeof(uint32_t), "a tool window's picture"));
}

void Free_Entry(ScreenEntry *entry)
{
    free(entry->Pixels);
    free(entry->SparePixels);
    delete entry;
}

// A callback runs with the entry held: a close during it empties the slot, and the entry goes
// when the last holder lets go.
struct Held_Entries {
    ScreenEntry *entry;
    uint32_t holds;
};
// Few entries are ever held at once (a callback that draws another window holds two).
std::vector<Held_Entries> Held;

uint32_t &Holds(ScreenEntry *entry)
{
    for (Held_Entries &h : Held)
        if (h.entry == entry)
            return h.holds;
    Held.push_back({entry, 0});
    return Held.back().holds;
}

void Hold(ScreenEntry *entry)
{
    Holds(entry)++;
}

// False when the entry was closed while held (it is freed once no one holds it).
bool Let_Go(ScreenEntry *entry)
{
    uint32_t &holds = Holds(entry);
    holds--;
    const bool closed = entry->Closed;
    if (holds == 0) {
        for (size_t i = 0; i < Held.size(); i++)
            if (Held[i].entry == entry) {
                Held.erase(Held.begin() + ptrdiff_t(i));
                break;
            }
        if (closed)
            Free_Entry(entry);
    }
    return !closed;
}

bool Is_Held(ScreenEntry *entry)
{
    for (const Held_Entries &h : Held)
        if (h.entry == entry)
            return h.holds > 0;
    return false;
}

// One drawing of the entry: the frame buffer and render buffer aimed, the palettes swapped, the
// picture cleared, the callback, the conversion while the entry lives and fits the buffer, the
// palettes back.
void Draw_Entry(ScreenEntry *entry, ScreenCallback callback, bool with_mouse)
{
    Curr_BB = ScreenBuffer;
    Curr_DB = reinterpret_cast<uint16_t *>(entry->Pixels);
    uint32_t *const saved_pal = LongPal;
    uint8_t *const saved_get = GetPalette;
    LongPal = entry->Pal;
    GetPalette = entry->GetPal;
    if (with_mouse) {
        const int right = int(entry->ScreenWidth) - 1, bottom = int(entry->ScreenHeight) - 1;
        mouse_x = entry->MouseX < 0 ? 0 : entry->MouseX > right ? right : entry->MouseX;
        mouse_y = entry->MouseY < 0 ? 0 : entry->MouseY > bottom ? bottom : entry->MouseY;
    }
    const uint32_t width = entry->ScreenWidth, height = entry->ScreenHeight;
    memset(entry->Pixels, 0, size_t(width) * height * 4);
    Hold(entry);
    if (callback)
        callback(entry);
    if (Let_Go(entry) && Curr_BB && size_t(entry->ScreenWidth) * entry->ScreenHeight * 4 <=
                                        size_t(ScreenBufferSize))
        Show_Buffer2(entry->ScreenWidth, entry->ScreenHeight, Curr_BB,
                     reinterpret_cast<const uint8_t *>(entry->Pixels));
    LongPal = saved_pal;
    GetPalette = saved_get;
}

} // namespace

int AddScreen(const char *title, int width, int height, ScreenCallback OnClose,
              ScreenCallback OnDraw, ScreenCallback OnDrawActive, ScreenCallback Init)
{
    if (width <= 0 || height <= 0)
        return -1;
    size_t index = 0;
    while (index < Screens.size() && Screens[index])
        index++;
    if (index == Screens.size()) {
        if (Screens.size() >= MAX_SCREENS)
            return -1;
        Screens.push_back(nullptr);
        NumScreens = uint16_t(Screens.size());
    }
    ScreenEntry *entry = new ScreenEntry;
    entry->OnClose = OnClose;
    entry->OnDraw = OnDraw;
    entry->OnDrawActive = OnDrawActive;
    entry->Pal = EditorPal;
    entry->GetPal = EditorGetPal;
    entry->ScreenWidth = uint32_t(width);
    entry->ScreenHeight = uint32_t(height);
    entry->MinWidth = entry->MinHeight = SCREEN_MIN_SIZE;
    entry->MaxWidth = entry->MaxHeight = SCREEN_MAX_SIZE;
    entry->Pixels = New_Pixels(entry->ScreenWidth, entry->ScreenHeight);
    entry->SparePixels = New_Pixels(entry->ScreenWidth, entry->ScreenHeight);
    entry->Index = int(index);
    Screens[index] = entry;
    if (Init)
        Init(entry);
    OpenNewWindow(title, int(index), width, height);
    return int(index);
}

void OpenNewWindow(const char *title, int index, int width, int height)
{
    if (index < 0 || width <= 0 || height <= 0)
        return;
    const NSRect frame = NSMakeRect(0, 0, width, height);
    if (uint32_t(index) >= NumWins) {
        NumWins = uint32_t(index) + 1;
        window.resize(NumWins, nullptr);
        newview.resize(NumWins, nullptr);
    }
    NSWindow *w = (new NSWindow)->initWithContentRect_styleMask_backing_defer(
        frame,
        NSTitledWindowMask | NSClosableWindowMask | NSMiniaturizableWindowMask |
            NSResizableWindowMask,
        NSBackingStoreBuffered, false);
    BasicOpenGLView *view = (new BasicOpenGLView)->initWithFrame(frame);
    view->InitFB();
    // The identifier is still 0: the picture and its buffer take the size too.
    view->Width_Height(uint32_t(width), uint32_t(height));
    w->setBackgroundColor(NSColor::blueColor());
    w->setContentView(view);
    view->release();
    view->MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(
        VIEW_MIN_SIZE, VIEW_MIN_SIZE, SCREEN_MAX_SIZE, SCREEN_MAX_SIZE, TITLE_HEIGHT,
        uint32_t(index));
    w->orderFront(nullptr);
    w->setTitle(title);
    w->setAcceptsMouseMovedEvents(true);
    // Keys typed into the window reach the game through its view.
    w->makeFirstResponder(view);
    w->setReleasedWhenClosed(true);
    window[size_t(index)] = w;
    newview[size_t(index)] = view;
}

void DoWindow(int index)
{
    if (ScreenEntry *entry = Entry(index))
        Draw_Entry(entry, entry->Active ? entry->OnDrawActive : entry->OnDraw, true);
}

void DrawWindow(int index)
{
    if (ScreenEntry *entry = Entry(index))
        Draw_Entry(entry, entry->OnDraw, false);
}

void ResizeWindow(int index, int width, int height)
{
    ScreenEntry *entry = Entry(index);
    if (!entry || width <= 0 || height <= 0)
        return;
    entry->ScreenWidth = uint32_t(width);
    entry->ScreenHeight = uint32_t(height);
    // The spare picture keeps its size.
    free(entry->Pixels);
    entry->Pixels = New_Pixels(entry->ScreenWidth, entry->ScreenHeight);
    DrawWindow(index);
}

void ActivateWindow(int index, int value)
{
    if (ScreenEntry *entry = Entry(index))
        entry->Active = uint8_t(value);
}

int GetScreenProperty(int index, int type)
{
    const ScreenEntry *entry = Entry(index);
    if (!entry)
        return 0;
    switch (uint8_t(type)) {
    case 0: return entry->MinWidth;
    case 1: return entry->MinHeight;
    case 2: return entry->MaxWidth;
    case 3: return entry->MaxHeight;
    default: return 0;
    }
}

void DoCloseWindow(int index)
{
    ScreenEntry *entry = Entry(index);
    if (!entry)
        return;
    // Closed from now on: OnClose closing it again finds nothing.
    entry->Closed = true;
    if (entry->OnClose)
        entry->OnClose(entry);
    Screens[size_t(index)] = nullptr;
    if (!Is_Held(entry))
        Free_Entry(entry);
}

void CloseWindow(int index)
{
    if (Entry(index) && size_t(index) < window.size() && window[size_t(index)])
        window[size_t(index)]->close();
}

void E02TextEditLoop() {}

void Reset_Tool_Windows()
{
    // The stand-in's reset closes the windows and ends their views' timers.
    for (ScreenEntry *entry : Screens)
        if (entry)
            Free_Entry(entry);
    Screens.clear();
    NumScreens = 0;
    window.clear();
    newview.clear();
    NumWins = 0;
    Held.clear();
    memset(EditorPal, 0, sizeof EditorPal);
    memset(EditorGetPal, 0, sizeof EditorGetPal);
    Curr_BB = nullptr;
}

} // namespace CocoaGL
