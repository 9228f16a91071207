// Extra drawing windows: top-level windows with a picture of their own that the user may resize,
// a 32-bit render buffer the engine can draw into and an RGB buffer that GTK paints. Nothing in
// the engine opens one yet.
#include "linux/front.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/base.h"

#include <cstdlib>
#include <cstring>

// Add_Drawing_Window takes the first free slot of DrawingWindowList, zero-allocates a record and
// passes it to Create_Drawing_Window, which sizes both buffers, runs the initialiser and builds
// the GTK window around a drawing area. When GTK resizes the window, the configure handler resizes
// and clears the buffers through Size_Drawing_Window and refills the RGB buffer with
// Convert_Buffer_RGB32; the expose handler then paints that buffer. The shared state is the window
// list and the engine's Curr_DB, SrcDB, DestBB and BitFlag. Reset_Linux_Drawing frees every record
// and its buffers and empties the list.
DrawingWindow **DrawingWindowList;
uint16_t NumDrawingWindows;
uint32_t *EditorPal;
uint8_t *EditorGetPal;

namespace {

// Bounds for each side, used both by the clamp in Size_Drawing_Window (a width of 10 becomes 16)
// and by the geometry hints that limit the user's resizing.
constexpr int32_t MIN_SIDE = 16;
constexpr int32_t MAX_SIDE = 65535;

// Paints the whole RGB buffer at the area's origin with a row stride of width * 4; returning TRUE
// ends the expose handling here.
gboolean Drawing_Window_Expose(GtkWidget *area, GdkEventExpose *, gpointer data)
{
    DrawingWindow *w = static_cast<DrawingWindow *>(data);
    gdk_draw_rgb_32_image(area->window, area->style->fg_gc[GTK_STATE_NORMAL], 0, 0, w->width,
                          w->height, GDK_RGB_DITHER_NONE, w->rgb, w->width * 4);
    return TRUE;
}

// The buffers are rebuilt at the new size and the RGB buffer is converted from the freshly cleared
// render buffer; returning FALSE lets GTK go on handling the event.
gboolean Drawing_Window_Configure(GtkWidget *, GdkEventConfigure *event, gpointer data)
{
    DrawingWindow *w = static_cast<DrawingWindow *>(data);
    Size_Drawing_Window(w, event->width, event->height);
    gtk_widget_set_size_request(w->drawing_area, w->width, w->height);
    Convert_Buffer_RGB32(w->width, w->height, w->rgb, w->render);
    return FALSE;
}

// Returning TRUE from delete-event keeps the window open, so a window without a close callback, or
// whose callback returns 0, is closed.
gboolean Drawing_Window_Delete(GtkWidget *, GdkEvent *, gpointer data)
{
    DrawingWindow *w = static_cast<DrawingWindow *>(data);
    return w->close && w->close(w) != 0;
}

} // namespace

void Size_Drawing_Window(DrawingWindow *record, int width, int height)
{
    // The limits keep the product inside size_t; the allocation itself is checked.
    record->width = width < MIN_SIDE ? MIN_SIDE : width > MAX_SIDE ? MAX_SIDE : width;
    record->height = height < MIN_SIDE ? MIN_SIDE : height > MAX_SIDE ? MAX_SIDE : height;
    const size_t bytes = size_t(record->width) * size_t(record->height) * 4;
    record->rgb = static_cast<uint8_t *>(CheckedRealloc(record->rgb, bytes, "a drawing window"));
    record->render =
        static_cast<uint8_t *>(CheckedRealloc(record->render, bytes, "a drawing window"));
    // Only the render buffer is cleared; the RGB buffer keeps whatever the reallocation left until
    // the next conversion.
    memset(record->render, 0, bytes);
    // Drawing is redirected on every call, so the engine draws into the window that was sized
    // last.
    Curr_DB = reinterpret_cast<uint16_t *>(record->render);
}

void Convert_Buffer_RGB32(int width, int height, uint8_t *rgb, const uint8_t *render)
{
    // The converter pointers are left pointing at these buffers, but the loops below use the
    // arguments directly.
    SrcDB = const_cast<uint8_t *>(render);
    DestBB = rgb;
    // A negative side counts as 0, so nothing is written.
    const size_t pixels = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
    switch (BitFlag) {
    case 32:
    case 33:
        for (size_t i = 0; i < pixels; i++) {
            rgb[4 * i] = render[4 * i + 2];
            rgb[4 * i + 1] = render[4 * i + 1];
            rgb[4 * i + 2] = render[4 * i];
            rgb[4 * i + 3] = 0;
        }
        return;
    // These copy one or two bytes per pixel, so only the front of the four-byte-per-pixel RGB
    // buffer is written.
    case 8: memcpy(rgb, render, pixels); return;
    case 15:
    case 16: memcpy(rgb, render, pixels * 2); return;
    default: return;
    }
}

void Create_Drawing_Window(DrawingWindow *record, int width, int height,
                           DrawingWindowCallback close, DrawingWindowCallback callback2,
                           DrawingWindowCallback callback3, DrawingWindowCallback initialiser,
                           const char *title, GtkItemFactoryEntry *entries)
{
    record->close = close;
    record->callback2 = callback2;
    record->callback3 = callback3;
    record->palette = EditorPal;
    record->palette_entries = EditorGetPal;
    record->min_width = record->min_height = MIN_SIDE;
    record->max_width = record->max_height = MAX_SIDE;
    // Sized before the initialiser runs, so it finds both buffers allocated and Curr_DB set.
    Size_Drawing_Window(record, width, height);
    if (initialiser)
        initialiser(record);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    record->pointer.window = window;
    gtk_widget_realize(window);
    record->box = gtk_vbox_new(FALSE, 0);
    record->drawing_area = gtk_drawing_area_new();
    gtk_widget_set_size_request(record->drawing_area, record->width, record->height);
    gtk_container_add(GTK_CONTAINER(window), record->box);
    g_signal_connect(G_OBJECT(record->drawing_area), "expose-event",
                     G_CALLBACK(Drawing_Window_Expose), record);
    if (title)
        gtk_window_set_title(GTK_WINDOW(window), title);
    if (entries) {
        record->accel_group = gtk_accel_group_new();
        record->item_factory =
            gtk_item_factory_new(GTK_TYPE_MENU_BAR, "<menu>", record->accel_group);
        // Reads MENU_ENTRIES items, so a non-null `entries` must hold at least that many.
        gtk_item_factory_create_items(record->item_factory, MENU_ENTRIES, entries, nullptr);
        gtk_container_set_border_width(GTK_CONTAINER(window), 0);
        gtk_box_pack_start(GTK_BOX(record->box),
                           gtk_item_factory_get_widget(record->item_factory, "<menu>"), FALSE,
                           FALSE, 0);
        gtk_window_add_accel_group(GTK_WINDOW(window), record->accel_group);
    }
    gtk_box_pack_start(GTK_BOX(record->box), record->drawing_area, TRUE, TRUE, 0);
    g_signal_connect(G_OBJECT(window), "delete-event", G_CALLBACK(Drawing_Window_Delete), record);
    gtk_widget_show_all(window);
    gtk_widget_add_events(window, GDK_POINTER_MOTION_MASK | GDK_POINTER_MOTION_HINT_MASK |
                                      GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_SCROLL_MASK);
    Connect_Mouse(window, window, &record->pointer);
    g_signal_connect(G_OBJECT(window), "configure-event", G_CALLBACK(Drawing_Window_Configure),
                     record);

    record->hints = GdkGeometry{};
    record->hints.min_width = record->hints.min_height = MIN_SIDE;
    record->hints.max_width = record->hints.max_height = MAX_SIDE;
    // Together with the size limits, the user resizes in steps of 8 pixels between 16 and 65535.
    record->hints.width_inc = record->hints.height_inc = 8;
    gtk_window_set_geometry_hints(
        GTK_WINDOW(window), record->drawing_area, &record->hints,
        GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE | GDK_HINT_RESIZE_INC));
}

int Add_Drawing_Window(const char *title, int width, int height, DrawingWindowCallback close,
                       DrawingWindowCallback callback2, DrawingWindowCallback callback3,
                       DrawingWindowCallback initialiser)
{
    int slot = 0;
    // A slot freed earlier (null) is reused before the list grows.
    while (slot < NumDrawingWindows && DrawingWindowList[slot])
        slot++;
    if (slot == NumDrawingWindows) {
        DrawingWindowList = static_cast<DrawingWindow **>(CheckedRealloc(
            DrawingWindowList, sizeof(DrawingWindow *) * (NumDrawingWindows + 1u),
            "the drawing window list"));
        // The list grows by exactly one slot, set to null here and filled below.
        DrawingWindowList[NumDrawingWindows++] = nullptr;
    }
    DrawingWindow *record =
        static_cast<DrawingWindow *>(CheckedZalloc(1, sizeof(DrawingWindow), "a drawing window"));
    DrawingWindowList[slot] = record;
    // No entries are passed, so these windows never get a menu bar.
    Create_Drawing_Window(record, width, height, close, callback2, callback3, initialiser, title,
                          nullptr);
    return slot;
}

void Reset_Linux_Drawing()
{
    // The windows themselves belong to GTK; only the records and buffers are the front end's.
    for (uint16_t i = 0; i < NumDrawingWindows; i++) {
        if (DrawingWindowList[i]) {
            free(DrawingWindowList[i]->rgb);
            free(DrawingWindowList[i]->render);
            free(DrawingWindowList[i]);
        }
    }
    free(DrawingWindowList);
    DrawingWindowList = nullptr;
    NumDrawingWindows = 0;
    // The palette pointers are only forgotten here, not freed.
    EditorPal = nullptr;
    EditorGetPal = nullptr;
}
