// The stand-in platform of the macOS program: the application, its run loop with one-shot timers
// and its clock, windows and views, the main screen, images, the bundle's dictionary and the log,
// as C++ classes under the platform's names. It runs on GTK 2/GDK; nothing of the toolkit shows
// here, and it knows nothing of the engine.
//
// Conventions, as on the platform:
// - A selector's parts joined by "_" name its method (setFrame_display_animate).
// - Objects are reference counted. `new` gives an object its caller owns (one reference);
//   convenience constructors (NSTimer::timerWithTimeInterval_...) give an autoreleased one, which the
//   run loop lets go of at the end of its pass unless someone retained it. A window owns its content
//   view; a timer holds its target until it is invalidated; a closed window that is released when
//   closed goes at the end of the run-loop pass, never inside a callback.
// - Nothing here sends a message to an object that does not exist yet: callers test for null
//   where the platform would message nil (NSApp before NSApplicationMain).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Geometry, time, the log.
// ---------------------------------------------------------------------------

struct NSPoint {
    double x, y;
};
struct NSSize {
    double width, height;
};
// Origin at the bottom-left corner, y growing upward (window frames: of the screen; view frames:
// of the window's content).
struct NSRect {
    NSPoint origin;
    NSSize size;
};
inline NSRect NSMakeRect(double x, double y, double width, double height)
{
    return {{x, y}, {width, height}};
}
inline NSSize NSMakeSize(double width, double height) { return {width, height}; }
inline NSPoint NSMakePoint(double x, double y) { return {x, y}; }

using NSTimeInterval = double;
using CFAbsoluteTime = double;

// Seconds on the stand-in's clock (since 2001 on the real one). Monotonic.
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

// One line to standard error: the formatted text, with a line break added unless it ends in one.
void NSLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------
// Objects.
// ---------------------------------------------------------------------------

class NSObject {
public:
    NSObject() = default;
    NSObject(const NSObject &) = delete;
    NSObject &operator=(const NSObject &) = delete;

    NSObject *retain();
    // The last release destroys the object.
    void release();
    // Released at the end of the current run-loop pass.
    NSObject *autorelease();
    uint32_t retainCount() const { return retains_; }

protected:
    virtual ~NSObject();

private:
    uint32_t retains_ = 1;
};

// What a notification of a window's delegate is about.
class NSNotification {
public:
    explicit NSNotification(NSObject *object) : object_(object) {}
    NSObject *object() const { return object_; }

private:
    NSObject *object_;
};

// ---------------------------------------------------------------------------
// Timers and the run loop.
// ---------------------------------------------------------------------------

class NSTimer;

// A timer's action: the selector sent to its target with the timer that fired.
using SEL = void (*)(NSObject *target, NSTimer *timer);
template <class Receiver, void (Receiver::*Method)(NSTimer *)>
void Timer_Selector(NSObject *target, NSTimer *timer)
{
    (static_cast<Receiver *>(target)->*Method)(timer);
}
// @selector(method:) of a class whose method takes the timer.
#define TIMER_SELECTOR(Receiver, method) (&Timer_Selector<Receiver, &Receiver::method>)

// Run-loop modes, as a set: a timer is added in one or more of them and fires once, in any.
enum NSRunLoopMode : uint8_t {
    NSDefaultRunLoopMode = 1,
    NSEventTrackingRunLoopMode = 2,
};

class NSTimer : public NSObject {
public:
    // Autoreleased; it fires `interval` seconds from now once a run loop holds it.
    static NSTimer *timerWithTimeInterval_target_selector_userInfo_repeats(
        NSTimeInterval interval, NSObject *target, SEL selector, NSObject *userInfo, bool repeats);

    // Takes it off every run loop mode and lets its target and user info go; it never fires again.
    void invalidate();
    bool isValid() const { return valid_; }
    CFAbsoluteTime fireDate() const { return fire_date_; }
    NSTimeInterval timeInterval() const { return interval_; }
    NSObject *userInfo() const { return user_info_; }

    // Timers are made every frame: their memory is kept for the next one.
    static void *operator new(size_t bytes);
    static void operator delete(void *memory);

private:
    friend class NSRunLoop;
    NSTimer() = default;
    ~NSTimer() override;

    NSObject *target_ = nullptr;
    SEL selector_ = nullptr;
    NSObject *user_info_ = nullptr;
    NSTimeInterval interval_ = 0;
    CFAbsoluteTime fire_date_ = 0;
    uint64_t order_ = 0;    // ties of the fire date fire in the order the timers were added
    uint8_t modes_ = 0;     // the run-loop modes that hold it
    bool repeats_ = false;
    bool valid_ = true;
};

class NSRunLoop {
public:
    // The main thread's, the only one.
    static NSRunLoop *currentRunLoop();

    // The run loop retains the timer while any mode holds it; a timer added in several modes fires
    // once per due date.
    void addTimer_forMode(NSTimer *timer, NSRunLoopMode mode);
    // One pass in the mode: the window system's pending events, the due timers in the order of
    // their dates, the display of views that need it (each at most once per display refresh,
    // 1/60 s), the release of what was autoreleased; then a wait on the window system until the
    // next timer, the next display or `limit`, whichever comes first (no wait when a timer is due).
    // False when the mode holds no timer and no window is open.
    bool runMode_beforeDate(NSRunLoopMode mode, CFAbsoluteTime limit);
    // Passes in the default mode until the clock reaches `date`.
    void runUntilDate(CFAbsoluteTime date);
    // The mode of the pass that runs now (the default one between passes).
    NSRunLoopMode currentMode() const { return mode_; }

private:
    static void Fire_Due_Timers(NSRunLoopMode mode);
    static CFAbsoluteTime Next_Timer(NSRunLoopMode mode);

    NSRunLoopMode mode_ = NSDefaultRunLoopMode;
};

// ---------------------------------------------------------------------------
// Responders, views, windows.
// ---------------------------------------------------------------------------

class NSResponder : public NSObject {
public:
    virtual bool acceptsFirstResponder() { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }
};

class NSWindow;
struct NSViewPlatform;

// Options of a tracking area.
enum : uint32_t {
    NSTrackingMouseMoved = 0x02,
    NSTrackingActiveAlways = 0x80,
};

// A rectangle of a view whose pointer movements reach its owner.
class NSTrackingArea : public NSObject {
public:
    NSTrackingArea *initWithRect_options_owner_userInfo(NSRect rect, uint32_t options,
                                                        NSResponder *owner, NSObject *userInfo);
    NSRect rect() const { return rect_; }
    uint32_t options() const { return options_; }
    NSResponder *owner() const { return owner_; }

private:
    NSRect rect_{};
    uint32_t options_ = 0;
    NSResponder *owner_ = nullptr;   // not retained, as on the platform
};

class NSView : public NSResponder {
public:
    NSView *initWithFrame(NSRect frame);

    // The frame as the window system last laid it out (what setFrame asked for until then).
    NSRect frame() const { return frame_; }
    NSRect bounds() const { return NSMakeRect(0, 0, frame_.size.width, frame_.size.height); }
    // Asks for that frame; the new geometry arrives from the window system's events.
    void setFrame(NSRect frame);
    NSWindow *window() const { return window_; }

    void setNeedsDisplay(bool flag) { needs_display_ = flag; }
    bool needsDisplay() const { return needs_display_; }
    // The window system never resizes a window live here: the user's resize of a window arrives
    // as one geometry change.
    bool inLiveResize() const { return false; }

    void addTrackingArea(NSTrackingArea *area);
    const std::vector<NSTrackingArea *> &trackingAreas() const { return tracking_areas_; }

    // Draws the view; the stand-in's display pass calls it (the base draws nothing).
    virtual void drawRect(NSRect dirty);

    // The stand-in's own: the view's part in the display pass and in the window's geometry, for
    // the window and the run loop.
    virtual void Display_If_Needed(CFAbsoluteTime now);
    virtual CFAbsoluteTime Next_Display(CFAbsoluteTime now) const;
    NSViewPlatform *Platform() const { return platform_; }
    // The view joins a window (its platform part is made) or leaves it (null: the part goes).
    void Set_Window(NSWindow *window);
    // The window system laid the view out at this size.
    void Geometry_Changed(double width, double height);

protected:
    ~NSView() override;
    // The window system's geometry of the view changed (NSOpenGLView's update).
    virtual void Frame_Changed() {}
    // The view's platform part was made (the view joined a window), or is about to go.
    virtual void Platform_Made() {}
    virtual void Platform_Dropping() {}

private:
    void Drop_Platform();

    NSRect frame_{};
    NSWindow *window_ = nullptr;
    NSViewPlatform *platform_ = nullptr;
    std::vector<NSTrackingArea *> tracking_areas_;
    bool needs_display_ = false;
};

class NSWindowDelegate {
public:
    virtual ~NSWindowDelegate() = default;
    virtual void windowWillClose(NSNotification *) {}
    virtual void windowDidExpose(NSNotification *) {}
    virtual void windowDidBecomeKey(NSNotification *) {}
    virtual void windowDidResignKey(NSNotification *) {}
    virtual void windowDidBecomeMain(NSNotification *) {}
    virtual void windowDidResignMain(NSNotification *) {}
    virtual NSSize windowWillResize_toSize(NSWindow *, NSSize proposed) { return proposed; }
};

// Window style masks.
enum : uint32_t {
    NSBorderlessWindowMask = 0,
    NSTitledWindowMask = 1,
    NSClosableWindowMask = 2,
    NSMiniaturizableWindowMask = 4,
    NSResizableWindowMask = 8,
};
enum NSBackingStoreType { NSBackingStoreBuffered };
enum NSWindowButton { NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton };

// The height the window system adds above the content of a titled window for its title bar.
constexpr double NS_TITLE_BAR_HEIGHT = 22;

// A button of a window's title bar (only whether it shows is kept: the window manager draws it).
class NSButton : public NSObject {
public:
    void setHidden(bool flag) { hidden_ = flag; }
    bool isHidden() const { return hidden_; }

private:
    bool hidden_ = false;
};

struct NSWindowPlatform;

class NSWindow : public NSResponder {
public:
    NSWindow *initWithContentRect_styleMask_backing_defer(NSRect content, uint32_t style,
                                                          NSBackingStoreType backing, bool defer);

    // The window owns its content view, which fills its content.
    void setContentView(NSView *view);
    NSView *contentView() const { return content_view_; }
    void setDelegate(NSWindowDelegate *delegate) { delegate_ = delegate; }
    NSWindowDelegate *delegate() const { return delegate_; }

    void setTitle(const char *utf8);
    const std::string &title() const { return title_; }

    // The frame: the content and, when titled, the title bar above it (NS_TITLE_BAR_HEIGHT).
    NSRect frame() const { return frame_; }
    // Sets the frame at once, whatever the size limits (they hold for the user's resizing); the
    // content view's new geometry comes from the window system's events.
    void setFrame_display(NSRect frame, bool display);
    void setFrame_display_animate(NSRect frame, bool display, bool animate);
    void setFrameOrigin(NSPoint origin);
    // Limits of the frame while the user resizes the window.
    void setMinSize(NSSize size);
    void setMaxSize(NSSize size);
    NSSize minSize() const { return min_size_; }
    NSSize maxSize() const { return max_size_; }
    void setResizeIncrements(NSSize increments);
    NSSize resizeIncrements() const { return increments_; }
    uint32_t styleMask() const { return style_; }
    void setStyleMask(uint32_t style);
    void setLevel(int level) { level_ = level; }
    int level() const { return level_; }
    NSButton *standardWindowButton(NSWindowButton button);
    void setShowsResizeIndicator(bool flag) { shows_resize_indicator_ = flag; }
    bool showsResizeIndicator() const { return shows_resize_indicator_; }

    bool makeFirstResponder(NSResponder *responder);
    NSResponder *firstResponder() const { return first_responder_; }
    void setAcceptsMouseMovedEvents(bool flag) { accepts_mouse_moved_ = flag; }
    bool acceptsMouseMovedEvents() const { return accepts_mouse_moved_; }
    void setReleasedWhenClosed(bool flag) { released_when_closed_ = flag; }

    // Shows the window in front of the others.
    void makeKeyAndOrderFront(NSObject *sender);
    void orderFront(NSObject *sender);
    bool isVisible() const { return visible_; }
    // The user's close (the close button).
    void performClose(NSObject *sender);
    // The delegate hears windowWillClose, then the window hides for good; a window released when
    // closed is let go at the end of the run-loop pass.
    void close();

    // The stand-in's own, for the run loop and the views.
    NSWindowPlatform *Platform() const { return platform_; }
    // The content's size in the window system (frame minus title bar).
    NSSize Content_Size() const;

protected:
    ~NSWindow() override;

private:
    void Apply_Geometry();

    NSRect frame_{};
    NSSize min_size_{0, 0};
    NSSize max_size_{1e7, 1e7};
    NSSize increments_{1, 1};
    uint32_t style_ = 0;
    int level_ = 0;
    std::string title_;
    NSView *content_view_ = nullptr;
    NSWindowDelegate *delegate_ = nullptr;   // not retained, as on the platform
    NSResponder *first_responder_ = nullptr;
    NSButton *zoom_button_ = nullptr;
    NSWindowPlatform *platform_ = nullptr;
    bool visible_ = false;
    bool closed_ = false;
    bool released_when_closed_ = true;
    bool accepts_mouse_moved_ = false;
    bool shows_resize_indicator_ = true;
};

// ---------------------------------------------------------------------------
// Images, screens, the bundle.
// ---------------------------------------------------------------------------

struct NSImagePlatform;

class NSImage : public NSObject {
public:
    // From the bytes of an image file (any format the image library reads, icons among them);
    // isValid is false when they are none.
    NSImage *initWithData(const uint8_t *bytes, size_t size);
    bool isValid() const { return platform_ != nullptr; }
    NSSize size() const;
    NSImagePlatform *Platform() const { return platform_; }

protected:
    ~NSImage() override;

private:
    NSImagePlatform *platform_ = nullptr;
};

class NSScreen : public NSObject {
public:
    // The screen of the display the application is connected to; null before it is.
    static NSScreen *mainScreen();
    // Its whole area, origin (0, 0).
    NSRect frame() const;
};

// A dictionary of texts.
class NSDictionary : public NSObject {
public:
    explicit NSDictionary(std::map<std::string, std::string> entries)
        : entries_(std::move(entries))
    {
    }
    // The text of the key, or null.
    const char *objectForKey(const char *key) const;
    size_t count() const { return entries_.size(); }

private:
    std::map<std::string, std::string> entries_;
};

class NSBundle : public NSObject {
public:
    // The bundle the program lies in: the folder two above its executable
    // ("NAME.app/Contents/MacOS/NAME").
    static NSBundle *mainBundle();
    const std::string &bundlePath() const { return path_; }
    // The string entries of "Contents/Info.plist", or null when it cannot be read.
    NSDictionary *infoDictionary();

private:
    std::string path_;
    NSDictionary *info_ = nullptr;
    bool info_read_ = false;
};

class NSProcessInfo : public NSObject {
public:
    static NSProcessInfo *processInfo();
    // The executable's file name.
    const std::string &processName() const { return name_; }

private:
    std::string name_;
};

// ---------------------------------------------------------------------------
// The application.
// ---------------------------------------------------------------------------

class NSApplication;

class NSApplicationDelegate {
public:
    virtual ~NSApplicationDelegate() = default;
    virtual bool applicationShouldTerminateAfterLastWindowClosed(NSApplication *) { return false; }
};

class NSApplication : public NSResponder {
public:
    // Connects to the window system (the display of DISPLAY) and makes NSApp; a program that
    // cannot connect ends with a line on standard error and status 1.
    static NSApplication *sharedApplication();

    void setDelegate(NSApplicationDelegate *delegate) { delegate_ = delegate; }
    NSApplicationDelegate *delegate() const { return delegate_; }
    // Runs the run loop in the default mode until the application terminates.
    void run();
    // Ends the process with status 0.
    [[noreturn]] void terminate(NSObject *sender);
    // The icon of every window of the application.
    void setApplicationIconImage(NSImage *image);
    NSImage *applicationIconImage() const { return icon_; }
    // The windows made and not yet let go of.
    const std::vector<NSWindow *> &windows() const { return windows_; }

    // The stand-in's own, for the windows.
    void Window_Made(NSWindow *window);
    void Window_Gone(NSWindow *window);

private:
    NSApplicationDelegate *delegate_ = nullptr;   // not retained, as on the platform
    NSImage *icon_ = nullptr;
    std::vector<NSWindow *> windows_;
};

// The shared application; null until sharedApplication.
extern NSApplication *NSApp;

// The program's main interface, as the platform loads it from the bundle: a function of the
// program that makes the main window, its view and the application's delegate.
extern void (*NSMainInterface)();

// Makes the shared application, loads the main interface and runs; returns only if the
// application stops without terminating (never here).
int NSApplicationMain(int argc, char **argv);

// ---------------------------------------------------------------------------
// The stand-in's own controls (no platform counterpart).
// ---------------------------------------------------------------------------

// A clock of the test's own: it stands still, and the run loop's wait moves it on to what it
// waited for instead of sleeping. StandIn_Real_Clock goes back to the real one.
void StandIn_Fake_Clock(CFAbsoluteTime start);
void StandIn_Real_Clock();
bool StandIn_Clock_Is_Fake();
void StandIn_Advance_Clock(NSTimeInterval seconds);

// The timers every mode holds, and the objects waiting for release.
size_t StandIn_Timer_Count();
size_t StandIn_Autoreleased_Count();

// Invalidates every timer, closes and lets go of every window, releases what was autoreleased and
// goes back to the real clock; NSApp and its connection stay (a process connects once).
void StandIn_Reset();
