// The stand-in platform's display services: the active displays, their OpenGL display masks, their
// bounds and their current modes. Here a display is a monitor of the window system's default
// screen; its OpenGL display mask has the bit of that X screen, so every display of one screen
// shares its renderers (gl.h). A test may replace the list with one of its own.
#pragma once

#include "CocoaGL/standin/app.h"

#include <cstdint>
#include <optional>
#include <vector>

using CGDirectDisplayID = uint32_t;
using CGOpenGLDisplayMask = uint32_t;
using CGDisplayCount = uint32_t;
using CGFloat = double;

// The platform's geometry types are those of app.h. Display bounds are in the global display
// space: origin at the top-left corner of the first display, y growing downward.
using CGPoint = NSPoint;
using CGSize = NSSize;
using CGRect = NSRect;
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    return {{x, y}, {width, height}};
}

enum CGError : int32_t {
    kCGErrorSuccess = 0,
    kCGErrorFailure = 1,   // the displays cannot be listed (no window system connection)
};

// Up to `maxDisplays` active displays into `activeDisplays` in the system's order, and their number
// (at most `maxDisplays`) into `displayCount`; with a null list, the number of all of them.
CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID *activeDisplays,
                               CGDisplayCount *displayCount);
// The display's OpenGL display mask; 0 for a display that is not active.
CGOpenGLDisplayMask CGDisplayIDToOpenGLDisplayMask(CGDirectDisplayID display);
// The display's bounds; all zero for a display that is not active.
CGRect CGDisplayBounds(CGDirectDisplayID display);

// A display mode: a dictionary of numbers by name.
struct CFNumberStandIn;
struct CFDictionaryStandIn;
using CFNumberRef = const CFNumberStandIn *;
using CFDictionaryRef = const CFDictionaryStandIn *;
using CFStringRef = const char *;

// The keys of a mode's values: bits per pixel, and the refresh rate in hertz (a flat panel's mode
// has none).
extern const CFStringRef kCGDisplayBitsPerPixel;   // "BitsPerPixel"
extern const CFStringRef kCGDisplayRefreshRate;    // "RefreshRate"

// The display's current mode, or null for a display that is not active. The dictionary belongs to
// the display: it stays valid until the display's mode is asked for again.
CFDictionaryRef CGDisplayCurrentMode(CGDirectDisplayID display);
// The number under the key (compared as text), or null when the dictionary has none.
CFNumberRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFStringRef key);

enum CFNumberType {
    kCFNumberLongType,     // into a long, truncated
    kCFNumberDoubleType,   // into a double
};
// False (and nothing written) for a null number.
bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void *value);

// ---------------------------------------------------------------------------
// The stand-in's own controls (no platform counterpart).
// ---------------------------------------------------------------------------

struct StandInDisplay {
    CGDirectDisplayID display;
    CGOpenGLDisplayMask mask;
    CGRect bounds;
    std::optional<double> bitsPerPixel;   // none: the mode has no "BitsPerPixel"
    std::optional<double> refreshRate;    // none: the mode has no "RefreshRate"
};

// The window system's displays are replaced by these until StandIn_Real_Displays.
void StandIn_Set_Displays(std::vector<StandInDisplay> displays);
// From now on the displays cannot be listed, until the next StandIn_Set_Displays or
// StandIn_Real_Displays.
void StandIn_Fail_Display_List();
// Back to the window system's displays (StandIn_Reset does this).
void StandIn_Real_Displays();
