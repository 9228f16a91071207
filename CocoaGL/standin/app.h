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

// Keeps the object in the slot, retained, and lets go of the one it held; false when it held
// that object already.
template <class T> bool Keep_Retained(T *&slot, T *object)
{
    if (object == slot)
        return false;
    if (object)
        object->retain();
    if (slot)
        slot->release();
    slot = object;
    return true;
}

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

// A selector: the method's name as the platform spells it ("animationTimer:"), and how to send it
// with its one argument (a timer, an action's sender) to an object: false, and nothing sent, when
// the object's class has no such method.
struct NSSelector {
    const char *name;
    bool (*send)(NSObject *receiver, NSObject *argument, bool perform);
};
using SEL = const NSSelector *;

inline const char *NSStringFromSelector(SEL selector) { return selector ? selector->name : ""; }

template <class Method> struct Selector_Method;
template <class Receiver, class Argument> struct Selector_Method<void (Receiver::*)(Argument *)> {
    using Class = Receiver;
    using Takes = Argument;
};
template <auto Method> bool Send_Selector(NSObject *receiver, NSObject *argument, bool perform)
{
    using M = Selector_Method<decltype(Method)>;
    auto *r = dynamic_cast<typename M::Class *>(receiver);
    if (!r)
        return false;
    if (perform)
        (r->*Method)(static_cast<typename M::Takes *>(argument));
    return true;
}
// @selector(method:) of a class whose method takes one object: a timer's target's, an action's.
#define SELECTOR(Receiver, method)                                                                 \
    ([] {                                                                                          \
        static constexpr NSSelector selector{#method ":", &Send_Selector<&Receiver::method>};      \
        return &selector;                                                                          \
    }())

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

class NSEvent;

// Events reach a responder through the method of their kind; one it does not take goes on to its
// next responder (a view's is its window), and ends there.
class NSResponder : public NSObject {
public:
    virtual bool acceptsFirstResponder() { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    NSResponder *nextResponder() const { return next_responder_; }
    void setNextResponder(NSResponder *responder) { next_responder_ = responder; }

    virtual void keyDown(NSEvent *event);
    virtual void keyUp(NSEvent *event);
    virtual void flagsChanged(NSEvent *event);
    virtual void mouseMoved(NSEvent *event);
    virtual void mouseDown(NSEvent *event);
    virtual void mouseUp(NSEvent *event);
    virtual void mouseDragged(NSEvent *event);
    virtual void rightMouseDown(NSEvent *event);
    virtual void rightMouseUp(NSEvent *event);
    virtual void rightMouseDragged(NSEvent *event);
    virtual void otherMouseDown(NSEvent *event);
    virtual void otherMouseUp(NSEvent *event);
    virtual void otherMouseDragged(NSEvent *event);
    virtual void scrollWheel(NSEvent *event);

    // Sends the action to the first of this responder and its next responders that has it.
    bool tryToPerform_with(SEL action, NSObject *sender);

private:
    NSResponder *next_responder_ = nullptr;   // not retained, as on the platform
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

// A button of a window's title bar: the window manager draws it, so a hidden zoom button is a
// window without the maximise function.
class NSButton : public NSObject {
public:
    explicit NSButton(NSWindow *window) : window_(window) {}
    void setHidden(bool flag);
    bool isHidden() const { return hidden_; }

private:
    NSWindow *window_;   // its owner
    bool hidden_ = false;
};

// Window levels: a window of a higher level stays in front of those of lower ones.
enum : int {
    NSNormalWindowLevel = 0,
    NSMainMenuWindowLevel = 24,
};

struct NSWindowPlatform;
class NSColor;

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
    // The colour the window shows where its content view draws nothing (retained).
    void setBackgroundColor(NSColor *color);
    NSColor *backgroundColor() const { return background_; }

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
    // Windows above the normal level stay in front of the menu bar's strip (level 24) and of each
    // other by level.
    void setLevel(int level);
    int level() const { return level_; }
    NSButton *standardWindowButton(NSWindowButton button);
    void setShowsResizeIndicator(bool flag) { shows_resize_indicator_ = flag; }
    bool showsResizeIndicator() const { return shows_resize_indicator_; }

    bool makeFirstResponder(NSResponder *responder);
    NSResponder *firstResponder() const { return first_responder_; }
    void setAcceptsMouseMovedEvents(bool flag) { accepts_mouse_moved_ = flag; }
    bool acceptsMouseMovedEvents() const { return accepts_mouse_moved_; }
    void setReleasedWhenClosed(bool flag) { released_when_closed_ = flag; }

    // Shows the window in front of the others (a titled window below the menu bar's strip) and
    // makes it the key window.
    void makeKeyAndOrderFront(NSObject *sender);
    void orderFront(NSObject *sender);
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    // Centred in the screen's area below the menu bar.
    void center();
    // The event to its responder: keys to the first responder (the window when there is none),
    // the mouse to the content view; a press makes the window key.
    void sendEvent(NSEvent *event);
    // The user's close (the close button).
    void performClose(NSObject *sender);
    // The delegate hears windowWillClose, then the window hides for good; a window released when
    // closed is let go at the end of the run-loop pass.
    void close();

    // The stand-in's own, for the run loop and the views.
    NSWindowPlatform *Platform() const { return platform_; }
    // The content's size in the window system (frame minus title bar).
    NSSize Content_Size() const;
    // Withdrawn while the application hides (isVisible false; the window is not closed).
    void Hide_For_Application();
    void Show_For_Application();
    // Whether the window manager may maximise the window (the zoom button shows).
    void Apply_Functions();
    // The window system gave the content this size (the user, or a window manager, resized it):
    // the delegate's answer to the frame it proposes, kept within the window's own minimum and
    // maximum (no window manager may be there to keep them), becomes the frame; false when that
    // answer is the size given, true when the window is asked for the answer's size instead.
    bool User_Resized(int width, int height);

protected:
    ~NSWindow() override;

private:
    // The window system's size limits and steps from the frame, and its size unless `resize` is
    // false (the window system gave that size already).
    void Apply_Geometry(bool resize = true);
    // The window system's position of the window: its frame's top-left corner on a screen whose y
    // grows downward.
    void Apply_Position();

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
    NSColor *background_ = nullptr;
    NSWindowPlatform *platform_ = nullptr;
    bool visible_ = false;
    bool hidden_for_application_ = false;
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
    // A transparent image of the size, to draw into while it has the focus (draw.h).
    NSImage *initWithSize(NSSize size);
    // Drawing goes into the image until unlockFocus; focus nests.
    void lockFocus();
    void unlockFocus();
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
    // The area below the menu bar's strip.
    NSRect visibleFrame() const;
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
    // The stand-in's own: the dictionary replaced (null: none) until StandIn_Reset, which reads
    // the file again.
    void Replace_Info_Dictionary(NSDictionary *info);
    void Forget_Info_Dictionary();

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

class NSMenu;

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

    // The main menu (retained), shown as a menu bar in a strip across the top of the screen and
    // rebuilt there whenever a menu changes; the application menu among its items.
    void setMainMenu(NSMenu *menu);
    NSMenu *mainMenu() const { return main_menu_; }
    void setAppleMenu(NSMenu *menu);
    NSMenu *appleMenu() const { return apple_menu_; }

    // The window that takes the keys (the last one made key), and the main window (the last key
    // window still shown); null when there is none.
    NSWindow *keyWindow() const { return key_window_; }
    NSWindow *mainWindow() const { return main_window_; }

    // A key press first looks for its key equivalent in the main menu, which takes it (and its
    // repeats); everything else goes to its window.
    void sendEvent(NSEvent *event);
    // The action to the target, or without one to the first that has it of: the key (else the
    // main) window's first responder and the responders after it, that window, the application
    // and the application's delegate. False when none has it.
    bool sendAction_to_from(SEL action, NSObject *target, NSObject *sender);

    // Hiding withdraws the application's windows (their frames go on) until unhidden, by Show
    // All or a click on the menu bar's strip; there are no other applications to hide here.
    void hide(NSObject *sender);
    void unhide(NSObject *sender);
    void unhideAllApplications(NSObject *sender);
    void hideOtherApplications(NSObject *sender);
    bool isHidden() const { return hidden_; }
    // A small window "About <name>" with the bundle's name (else the process's) and its version
    // ("CFBundleShortVersionString").
    void orderFrontStandardAboutPanel(NSObject *sender);

    // The stand-in's own, for the windows.
    void Window_Made(NSWindow *window);
    void Window_Gone(NSWindow *window);
    // The window became key (null: none is); the delegates hear of both windows.
    void Set_Key_Window(NSWindow *window);
    // A closed window is neither key nor main.
    void Window_Closed(NSWindow *window);

private:
    NSApplicationDelegate *delegate_ = nullptr;   // not retained, as on the platform
    NSImage *icon_ = nullptr;
    std::vector<NSWindow *> windows_;
    NSMenu *main_menu_ = nullptr;
    NSMenu *apple_menu_ = nullptr;
    NSWindow *key_window_ = nullptr;    // not retained: a window leaves both when it goes
    NSWindow *main_window_ = nullptr;
    bool hidden_ = false;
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

// Disposes of every audio unit, invalidates every timer, closes and lets go of every window,
// releases what was autoreleased and goes back to the real clock; NSApp and its connection stay (a process connects once).
void StandIn_Reset();
