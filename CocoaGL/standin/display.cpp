// The display services of the stand-in platform, over the monitors GDK reports for its default
// screen.
#include "CocoaGL/standin/display.h"
#include "CocoaGL/standin/platform.h"

#include <gdk/gdkx.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

// One value of a mode; a CFNumberRef points at one of these.
struct CFNumberStandIn {
    double value;
};
// Entries in insertion order. Lookups compare keys as text, so callers may pass any equal string,
// not only these constants.
struct CFDictionaryStandIn {
    std::vector<std::pair<CFStringRef, CFNumberStandIn>> entries;
};

const CFStringRef kCGDisplayBitsPerPixel = "BitsPerPixel";
const CFStringRef kCGDisplayRefreshRate = "RefreshRate";

namespace {

// Where Active_Displays takes its list: GDK, the test list, or nowhere (failure).
enum class Display_Source { WINDOW_SYSTEM, TEST, FAILING };
Display_Source Source = Display_Source::WINDOW_SYSTEM;
std::vector<StandInDisplay> Test_Displays;
// The window system's displays as last read; kept, so that reading them again allocates nothing.
std::vector<StandInDisplay> Window_System_Displays;
// Each display's current mode, kept at one address per display.
std::map<CGDirectDisplayID, CFDictionaryStandIn> Modes;

// Bits per pixel of the X pixmap format of the screen's depth; 0 when the server names none.
int Pixmap_Bits_Per_Pixel(Display *display, int screen)
{
    int count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
    int bits = 0;
    // If several formats share the depth, the last one wins.
    for (int i = 0; i < count; i++)
        if (formats[i].depth == DefaultDepth(display, screen))
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    return bits;
}

// The active displays; null when they cannot be listed.
const std::vector<StandInDisplay> *Active_Displays()
{
    // The test list is returned as given; its IDs, masks and modes are not checked.
    if (Source == Display_Source::TEST)
        return &Test_Displays;
    if (Source == Display_Source::FAILING)
        return nullptr;
    Display *display = standin::X_Display();
    GdkScreen *screen = display ? gdk_screen_get_default() : nullptr;
    if (!screen)
        return nullptr;
    // The X screen number serves both for the pixmap depth and for the mask bit.
    const int number = gdk_screen_get_number(screen);
    const int bits = Pixmap_Bits_Per_Pixel(display, number);
    // Rebuilt in place on every call, so a pointer from Find_Display holds only until the next
    // listing.
    std::vector<StandInDisplay> &list = Window_System_Displays;
    list.clear();
    const int monitors = gdk_screen_get_n_monitors(screen);
    // IDs are the monitor index plus 1, so no GDK monitor gets ID 0. A screen numbered 32 or more
    // gets mask 0.
    for (int m = 0; m < monitors; m++) {
        GdkRectangle r;
        gdk_screen_get_monitor_geometry(screen, m, &r);
        // GDK knows no refresh rate: the mode has none, as a flat panel's.
        list.push_back({CGDirectDisplayID(m + 1), number < 32 ? 1u << number : 0u,
                        CGRectMake(r.x, r.y, r.width, r.height),
                        bits > 0 ? std::optional<double>(bits) : std::nullopt, std::nullopt});
    }
    return &list;
}

const StandInDisplay *Find_Display(CGDirectDisplayID id)
{
    // Each lookup reads the window system's list again.
    const std::vector<StandInDisplay> *list = Active_Displays();
    if (list)
        for (const StandInDisplay &d : *list)
            if (d.display == id)
                return &d;
    return nullptr;
}

} // namespace

CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID *activeDisplays,
                               CGDisplayCount *displayCount)
{
    const std::vector<StandInDisplay> *list = Active_Displays();
    if (!list)
        return kCGErrorFailure;
    // Example: with three displays and maxDisplays 2, the first two are written and the count is
    // 2.
    CGDisplayCount count = CGDisplayCount(list->size());
    if (activeDisplays) {
        count = std::min(count, maxDisplays);
        for (CGDisplayCount i = 0; i < count; i++)
            activeDisplays[i] = (*list)[i].display;
    }
    if (displayCount)
        *displayCount = count;
    return kCGErrorSuccess;
}

CGOpenGLDisplayMask CGDisplayIDToOpenGLDisplayMask(CGDirectDisplayID display)
{
    const StandInDisplay *d = Find_Display(display);
    return d ? d->mask : 0;
}

CGRect CGDisplayBounds(CGDirectDisplayID display)
{
    const StandInDisplay *d = Find_Display(display);
    return d ? d->bounds : CGRect{};
}

CFDictionaryRef CGDisplayCurrentMode(CGDirectDisplayID display)
{
    const StandInDisplay *d = Find_Display(display);
    if (!d)
        return nullptr;
    // One dictionary per display ID, made on first use; std::map keeps its address fixed, and each
    // call refills it, so an earlier pointer sees the new values.
    CFDictionaryStandIn &mode = Modes[display];
    mode.entries.clear();
    if (d->bitsPerPixel)
        mode.entries.push_back({kCGDisplayBitsPerPixel, {*d->bitsPerPixel}});
    if (d->refreshRate)
        mode.entries.push_back({kCGDisplayRefreshRate, {*d->refreshRate}});
    return &mode;
}

CFNumberRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFStringRef key)
{
    if (!dictionary || !key)
        return nullptr;
    // A linear scan; the first entry with an equal key wins.
    for (const auto &[name, number] : dictionary->entries)
        if (strcmp(name, key) == 0)
            return &number;
    return nullptr;
}

bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void *value)
{
    if (!number)
        return false;
    // Any type other than kCFNumberDoubleType is written as a long.
    if (type == kCFNumberDoubleType) {
        *static_cast<double *>(value) = number->value;
        return true;
    }
    constexpr double low = double(std::numeric_limits<long>::min());
    constexpr double high = double(std::numeric_limits<long>::max());
    // NaN gives 0; values beyond long's range saturate, and others truncate toward zero. For
    // example, 59.94 gives 59 and -1e30 gives the least long. double(LONG_MAX) rounds up to 2^63,
    // so >= catches every value that long(v) could not hold.
    const double v = std::isnan(number->value) ? 0 : number->value;
    *static_cast<long *>(value) = v <= low ? std::numeric_limits<long>::min()
                                  : v >= high ? std::numeric_limits<long>::max()
                                              : long(v);
    return true;
}

void StandIn_Set_Displays(std::vector<StandInDisplay> displays)
{
    Test_Displays = std::move(displays);
    Source = Display_Source::TEST;
}

void StandIn_Fail_Display_List()
{
    // The test list is kept; StandIn_Set_Displays or StandIn_Real_Displays ends the failure.
    Source = Display_Source::FAILING;
}

void StandIn_Real_Displays()
{
    Test_Displays.clear();
    // Modes is cleared too, so every dictionary handed out earlier is freed.
    Modes.clear();
    Source = Display_Source::WINDOW_SYSTEM;
}
