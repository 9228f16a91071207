// Reference counting, the clock, timers and the run loop of the stand-in platform.
#include "CocoaGL/standin/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <poll.h>

namespace {

constexpr double NEVER = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Objects waiting for the end of the pass.
// ---------------------------------------------------------------------------

// The lists below live as long as the process: objects may be let go of while it ends.
template <class T> std::vector<T> &Lasting_List(std::vector<T> *&list, size_t room)
{
    if (!list) {
        list = new std::vector<T>;
        list->reserve(room);
    }
    return *list;
}

std::vector<NSObject *> *Autoreleased_List;
std::vector<NSObject *> &Autoreleased()
{
    return Lasting_List(Autoreleased_List, 64);
}

// ---------------------------------------------------------------------------
// The clock.
// ---------------------------------------------------------------------------

// Seconds from 1970 to 2001, the platform's absolute epoch.
constexpr double EPOCH_2001 = 978307200.0;

bool Fake_Clock = false;
double Fake_Now = 0;

double Monotonic_Seconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The real clock reads the wall clock once and counts on from there monotonically.
double Real_Now()
{
    static const double offset = [] {
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        return double(wall.tv_sec) + double(wall.tv_nsec) * 1e-9 - EPOCH_2001 - Monotonic_Seconds();
    }();
    return Monotonic_Seconds() + offset;
}

// ---------------------------------------------------------------------------
// Timers.
// ---------------------------------------------------------------------------

// Every timer a mode holds (each retained once by the run loop), and the scratch list of a pass.
std::vector<NSTimer *> *Scheduled_List;
std::vector<NSTimer *> &Scheduled()
{
    return Lasting_List(Scheduled_List, 16);
}
std::vector<NSTimer *> *Due_List;
std::vector<NSTimer *> &Due()
{
    return Lasting_List(Due_List, 16);
}
uint64_t Next_Order = 0;

// Freed timer memory, handed out again: the frame timer is made anew every frame.
std::vector<void *> *Spare_List;
std::vector<void *> &Spare_Timers()
{
    return Lasting_List(Spare_List, 16);
}

bool Closed_This_Pass = false;

} // namespace

// ---------------------------------------------------------------------------
// NSObject
// ---------------------------------------------------------------------------

NSObject::~NSObject() = default;

NSObject *NSObject::retain()
{
    retains_++;
    return this;
}

void NSObject::release()
{
    if (--retains_ == 0)
        delete this;
}

NSObject *NSObject::autorelease()
{
    Autoreleased().push_back(this);
    return this;
}

void NSLog(const char *format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const size_t length = strlen(text);
    fputs(text, stderr);
    if (length == 0 || text[length - 1] != '\n')
        fputc('\n', stderr);
    fflush(stderr);
}

// ---------------------------------------------------------------------------
// The clock
// ---------------------------------------------------------------------------

CFAbsoluteTime CFAbsoluteTimeGetCurrent()
{
    return Fake_Clock ? Fake_Now : Real_Now();
}

void StandIn_Fake_Clock(CFAbsoluteTime start)
{
    Fake_Clock = true;
    Fake_Now = start;
}

void StandIn_Real_Clock()
{
    Fake_Clock = false;
}

bool StandIn_Clock_Is_Fake()
{
    return Fake_Clock;
}

void StandIn_Advance_Clock(NSTimeInterval seconds)
{
    if (Fake_Clock)
        Fake_Now += seconds;
}

// ---------------------------------------------------------------------------
// NSTimer
// ---------------------------------------------------------------------------

void *NSTimer::operator new(size_t bytes)
{
    std::vector<void *> &spare = Spare_Timers();
    if (bytes == sizeof(NSTimer) && !spare.empty()) {
        void *memory = spare.back();
        spare.pop_back();
        return memory;
    }
    return ::operator new(bytes);
}

void NSTimer::operator delete(void *memory)
{
    std::vector<void *> &spare = Spare_Timers();
    if (spare.size() < spare.capacity()) {
        spare.push_back(memory);
        return;
    }
    ::operator delete(memory);
}

NSTimer *NSTimer::timerWithTimeInterval_target_selector_userInfo_repeats(
    NSTimeInterval interval, NSObject *target, SEL selector, NSObject *userInfo, bool repeats)
{
    NSTimer *timer = new NSTimer;
    timer->target_ = target ? target->retain() : nullptr;
    timer->selector_ = selector;
    timer->user_info_ = userInfo ? userInfo->retain() : nullptr;
    timer->interval_ = interval;
    timer->fire_date_ = CFAbsoluteTimeGetCurrent() + interval;
    timer->repeats_ = repeats;
    timer->autorelease();
    return timer;
}

NSTimer::~NSTimer()
{
    if (target_)
        target_->release();
    if (user_info_)
        user_info_->release();
}

void NSTimer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    NSObject *target = target_, *info = user_info_;
    target_ = user_info_ = nullptr;
    std::vector<NSTimer *> &timers = Scheduled();
    const auto at = std::find(timers.begin(), timers.end(), this);
    const bool scheduled = at != timers.end();
    if (scheduled)
        timers.erase(at);
    modes_ = 0;
    // The target may hold the last reference to the timer's owner: let go of it last.
    if (info)
        info->release();
    if (target)
        target->release();
    if (scheduled)
        release();
}

// ---------------------------------------------------------------------------
// NSRunLoop
// ---------------------------------------------------------------------------

NSRunLoop *NSRunLoop::currentRunLoop()
{
    static NSRunLoop main_loop;
    return &main_loop;
}

void NSRunLoop::addTimer_forMode(NSTimer *timer, NSRunLoopMode mode)
{
    if (!timer || !timer->valid_)
        return;
    if (timer->modes_ == 0) {
        timer->retain();
        timer->order_ = Next_Order++;
        Scheduled().push_back(timer);
    }
    timer->modes_ |= mode;
}

// Fires every timer of the mode that is due now, in the order of their dates (and of their adding
// for equal dates); a timer added or made due by one that fires waits for the next pass.
void NSRunLoop::Fire_Due_Timers(NSRunLoopMode mode)
{
    const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
    std::vector<NSTimer *> &due = Due();
    due.clear();
    for (NSTimer *t : Scheduled())
        if ((t->modes_ & mode) && t->fireDate() <= now) {
            t->retain();
            due.push_back(t);
        }
    std::sort(due.begin(), due.end(), [](const NSTimer *a, const NSTimer *b) {
        if (a->fireDate() != b->fireDate())
            return a->fireDate() < b->fireDate();
        return a->order_ < b->order_;
    });
    // The list is the pass's own: a timer's action may start another pass.
    const size_t count = due.size();
    NSTimer *batch[64];
    const size_t taken = std::min(count, std::size(batch));
    std::copy(due.begin(), due.begin() + ptrdiff_t(taken), batch);
    for (size_t i = taken; i < count; i++)
        due[i]->release();   // more than a pass can hold: they stay due for the next one
    due.clear();
    for (size_t i = 0; i < taken; i++) {
        NSTimer *t = batch[i];
        if (t->valid_) {
            if (t->repeats_)
                t->fire_date_ = std::max(t->fire_date_ + t->interval_, now);
            t->selector_(t->target_, t);
            if (!t->repeats_)
                t->invalidate();
        }
        t->release();
    }
}

CFAbsoluteTime NSRunLoop::Next_Timer(NSRunLoopMode mode)
{
    CFAbsoluteTime next = NEVER;
    for (const NSTimer *t : Scheduled())
        if (t->modes_ & mode)
            next = std::min(next, t->fireDate());
    return next;
}

namespace {

// The display pass: every shown window's content view that needs display.
void Display_Windows(CFAbsoluteTime now)
{
    if (!NSApp)
        return;
    // A view's drawing may close a window: the list is walked by index.
    for (size_t i = 0; i < NSApp->windows().size(); i++) {
        NSWindow *w = NSApp->windows()[i];
        if (w->isVisible() && w->contentView())
            w->contentView()->Display_If_Needed(now);
    }
}

CFAbsoluteTime Next_Display(CFAbsoluteTime now)
{
    CFAbsoluteTime next = NEVER;
    if (NSApp)
        for (NSWindow *w : NSApp->windows())
            if (w->isVisible() && w->contentView())
                next = std::min(next, w->contentView()->Next_Display(now));
    return next;
}

void Dispatch_Events()
{
    if (!NSApp)
        return;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

// Waits for the window system's next event, at most `seconds` (forever when infinite).
void Wait_For_Events(double seconds)
{
    Display *display = standin::X_Display();
    if (display && (XPending(display) || gtk_events_pending()))
        return;
    int timeout = -1;
    if (std::isfinite(seconds))
        timeout = int(std::min(std::ceil(seconds * 1000), 60000.0));
    pollfd p{display ? ConnectionNumber(display) : -1, POLLIN, 0};
    poll(display ? &p : nullptr, display ? 1 : 0, timeout);
}

} // namespace

bool NSRunLoop::runMode_beforeDate(NSRunLoopMode mode, CFAbsoluteTime limit)
{
    const NSRunLoopMode outer = mode_;
    mode_ = mode;
    Dispatch_Events();
    Fire_Due_Timers(mode);
    Display_Windows(CFAbsoluteTimeGetCurrent());
    standin::Drain_Autoreleased();
    if (Closed_This_Pass) {
        Closed_This_Pass = false;
        bool open = false;
        if (NSApp) {
            for (NSWindow *w : NSApp->windows())
                open = open || w->isVisible();
            NSApplicationDelegate *delegate = NSApp->delegate();
            if (!open && delegate && delegate->applicationShouldTerminateAfterLastWindowClosed(NSApp))
                NSApp->terminate(nullptr);
        }
    }
    mode_ = outer;

    const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
    const CFAbsoluteTime next = std::min({limit, Next_Timer(mode), Next_Display(now)});
    const bool windows = NSApp && !NSApp->windows().empty();
    const bool something = Next_Timer(mode) < NEVER || windows;
    if (next <= now)
        return something;
    if (Fake_Clock) {
        if (std::isfinite(next))
            Fake_Now = next;
        return something;
    }
    if (!something && !std::isfinite(next))
        return false;
    Wait_For_Events(next - now);
    return something;
}

void NSRunLoop::runUntilDate(CFAbsoluteTime date)
{
    for (CFAbsoluteTime now; (now = CFAbsoluteTimeGetCurrent()) < date;) {
        if (runMode_beforeDate(NSDefaultRunLoopMode, date))
            continue;
        // Nothing to run: the time passes.
        if (Fake_Clock)
            Fake_Now = date;
        else
            Wait_For_Events(date - now);
    }
}

// ---------------------------------------------------------------------------
// The stand-in's own
// ---------------------------------------------------------------------------

namespace standin {

void Note_Window_Closed()
{
    Closed_This_Pass = true;
}

void Drain_Autoreleased()
{
    std::vector<NSObject *> &pool = Autoreleased();
    // A release may autorelease more: taken from the end until none is left.
    while (!pool.empty()) {
        NSObject *o = pool.back();
        pool.pop_back();
        o->release();
    }
}

void Invalidate_All_Timers()
{
    while (!Scheduled().empty())
        Scheduled().back()->invalidate();
}

} // namespace standin

size_t StandIn_Timer_Count()
{
    return Scheduled().size();
}

size_t StandIn_Autoreleased_Count()
{
    return Autoreleased().size();
}
