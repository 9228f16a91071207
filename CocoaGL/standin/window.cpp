// Views and windows of the stand-in platform: GTK top-level windows whose content is one drawing
// area with an X window of its own.
#include "CocoaGL/standin/platform.h"

#include <algorithm>
#include <cmath>

namespace {

int Pixels(double length)
{
    return std::max(1, int(std::lround(length)));
}

// The window system laid the drawing area out: the view's geometry follows.
void Area_Allocated(GtkWidget *, GtkAllocation *allocation, gpointer view)
{
    static_cast<NSView *>(view)->Geometry_Changed(allocation->width, allocation->height);
}

gboolean Area_Exposed(GtkWidget *, GdkEventExpose *, gpointer view)
{
    NSView *v = static_cast<NSView *>(view);
    v->setNeedsDisplay(true);
    if (NSWindow *w = v->window())
        if (NSWindowDelegate *d = w->delegate()) {
            NSNotification note(w);
            d->windowDidExpose(&note);
        }
    return TRUE;
}

// The window manager's close button.
gboolean Window_Delete(GtkWidget *, GdkEvent *, gpointer window)
{
    static_cast<NSWindow *>(window)->performClose(nullptr);
    return TRUE;   // the NSWindow decides what becomes of the GTK window
}

gboolean Window_Focus(GtkWidget *, GdkEventFocus *event, gpointer window)
{
    NSWindow *w = static_cast<NSWindow *>(window);
    if (NSWindowDelegate *d = w->delegate()) {
        NSNotification note(w);
        if (event->in) {
            d->windowDidBecomeKey(&note);
            d->windowDidBecomeMain(&note);
        } else {
            d->windowDidResignKey(&note);
            d->windowDidResignMain(&note);
        }
    }
    return FALSE;
}

} // namespace

// ---------------------------------------------------------------------------
// NSTrackingArea, NSView
// ---------------------------------------------------------------------------

NSTrackingArea *NSTrackingArea::initWithRect_options_owner_userInfo(NSRect rect, uint32_t options,
                                                                    NSResponder *owner, NSObject *)
{
    rect_ = rect;
    options_ = options;
    owner_ = owner;
    return this;
}

NSView *NSView::initWithFrame(NSRect frame)
{
    frame_ = frame;
    return this;
}

NSView::~NSView()
{
    for (NSTrackingArea *area : tracking_areas_)
        area->release();
    Drop_Platform();
}

void NSView::Drop_Platform()
{
    if (!platform_)
        return;
    Platform_Dropping();
    g_signal_handlers_disconnect_matched(platform_->area, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                         nullptr, this);
    g_object_unref(platform_->area);
    delete platform_;
    platform_ = nullptr;
}

void NSView::setFrame(NSRect frame)
{
    // A content view's geometry follows its window's content.
    if (!window_)
        frame_ = frame;
}

void NSView::addTrackingArea(NSTrackingArea *area)
{
    area->retain();
    tracking_areas_.push_back(area);
}

void NSView::drawRect(NSRect) {}

void NSView::Display_If_Needed(CFAbsoluteTime)
{
    if (!needs_display_)
        return;
    needs_display_ = false;
    drawRect(bounds());
}

CFAbsoluteTime NSView::Next_Display(CFAbsoluteTime now) const
{
    return needs_display_ ? now : INFINITY;
}

void NSView::Set_Window(NSWindow *window)
{
    window_ = window;
    if (!window) {
        Drop_Platform();
        return;
    }
    if (platform_)
        return;
    platform_ = new NSViewPlatform{gtk_drawing_area_new()};
    GtkWidget *area = platform_->area;
    g_object_ref_sink(area);
    // GL draws into the area's own window; GTK paints nothing over it.
    gtk_widget_set_double_buffered(area, FALSE);
    gtk_widget_set_app_paintable(area, TRUE);
    gtk_widget_add_events(area, GDK_EXPOSURE_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(area, "size-allocate", G_CALLBACK(Area_Allocated), this);
    g_signal_connect(area, "expose-event", G_CALLBACK(Area_Exposed), this);
    Platform_Made();
}

void NSView::Geometry_Changed(double width, double height)
{
    if (width == frame_.size.width && height == frame_.size.height)
        return;
    frame_.size = {width, height};
    Frame_Changed();
}

// ---------------------------------------------------------------------------
// NSWindow
// ---------------------------------------------------------------------------

NSWindow *NSWindow::initWithContentRect_styleMask_backing_defer(NSRect content, uint32_t style,
                                                                NSBackingStoreType, bool)
{
    NSApplication::sharedApplication();
    style_ = style;
    const double title = (style & NSTitledWindowMask) ? NS_TITLE_BAR_HEIGHT : 0;
    frame_ = NSMakeRect(content.origin.x, content.origin.y, content.size.width,
                        content.size.height + title);
    platform_ = new NSWindowPlatform{gtk_window_new(GTK_WINDOW_TOPLEVEL)};
    GtkWidget *w = platform_->window;
    g_object_ref_sink(w);
    gtk_window_set_title(GTK_WINDOW(w), "");
    gtk_window_set_default_size(GTK_WINDOW(w), Pixels(content.size.width),
                                Pixels(content.size.height));
    gtk_window_set_decorated(GTK_WINDOW(w), style != NSBorderlessWindowMask);
    g_signal_connect(w, "delete-event", G_CALLBACK(Window_Delete), this);
    g_signal_connect(w, "focus-in-event", G_CALLBACK(Window_Focus), this);
    g_signal_connect(w, "focus-out-event", G_CALLBACK(Window_Focus), this);
    if (NSApp->applicationIconImage())
        gtk_window_set_icon(GTK_WINDOW(w), NSApp->applicationIconImage()->Platform()->pixbuf);
    NSApp->Window_Made(this);
    return this;
}

NSWindow::~NSWindow()
{
    if (NSApp)
        NSApp->Window_Gone(this);
    if (content_view_) {
        content_view_->Set_Window(nullptr);
        content_view_->release();
    }
    if (zoom_button_)
        zoom_button_->release();
    if (platform_) {
        g_signal_handlers_disconnect_matched(platform_->window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                             nullptr, this);
        gtk_widget_destroy(platform_->window);
        g_object_unref(platform_->window);
        delete platform_;
    }
}

void NSWindow::setContentView(NSView *view)
{
    if (view == content_view_)
        return;
    if (view)
        view->retain();
    if (content_view_) {
        if (NSViewPlatform *p = content_view_->Platform())
            gtk_container_remove(GTK_CONTAINER(platform_->window), p->area);
        content_view_->Set_Window(nullptr);
        content_view_->release();
    }
    content_view_ = view;
    if (!view)
        return;
    view->Set_Window(this);
    gtk_container_add(GTK_CONTAINER(platform_->window), view->Platform()->area);
    if (visible_)
        gtk_widget_show(view->Platform()->area);
}

void NSWindow::setTitle(const char *utf8)
{
    title_ = utf8 ? utf8 : "";
    gtk_window_set_title(GTK_WINDOW(platform_->window), title_.c_str());
}

NSSize NSWindow::Content_Size() const
{
    const double title = (style_ & NSTitledWindowMask) ? NS_TITLE_BAR_HEIGHT : 0;
    return {frame_.size.width, std::max(0.0, frame_.size.height - title)};
}

// The window system's size limits and size: the user's limits, widened to take in the frame a
// program set (the platform never shrinks a frame set in code to its limits).
void NSWindow::Apply_Geometry()
{
    const double title = (style_ & NSTitledWindowMask) ? NS_TITLE_BAR_HEIGHT : 0;
    const NSSize content = Content_Size();
    GdkGeometry hints{};
    hints.min_width = std::min(std::max(1, int(min_size_.width)), Pixels(content.width));
    hints.min_height =
        std::min(std::max(1, int(min_size_.height - title)), Pixels(content.height));
    hints.max_width = std::max(int(std::min(max_size_.width, 1e6)), Pixels(content.width));
    hints.max_height =
        std::max(int(std::min(max_size_.height - title, 1e6)), Pixels(content.height));
    hints.base_width = hints.min_width;
    hints.base_height = hints.min_height;
    hints.width_inc = std::max(1, int(increments_.width));
    hints.height_inc = std::max(1, int(increments_.height));
    gtk_window_set_geometry_hints(GTK_WINDOW(platform_->window), nullptr, &hints,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE |
                                                 GDK_HINT_BASE_SIZE | GDK_HINT_RESIZE_INC));
    gtk_window_resize(GTK_WINDOW(platform_->window), Pixels(content.width), Pixels(content.height));
}

void NSWindow::setFrame_display(NSRect frame, bool display)
{
    setFrame_display_animate(frame, display, false);
}

void NSWindow::setFrame_display_animate(NSRect frame, bool display, bool)
{
    const bool moved = frame.origin.x != frame_.origin.x || frame.origin.y != frame_.origin.y;
    frame_ = frame;
    Apply_Geometry();
    if (moved)
        setFrameOrigin(frame.origin);
    if (display && content_view_)
        content_view_->setNeedsDisplay(true);
}

void NSWindow::setFrameOrigin(NSPoint origin)
{
    frame_.origin = origin;
    // The platform's origin is the frame's bottom-left corner on a screen whose y grows upward;
    // the window system places the content's top-left corner.
    double screen_height = 0;
    if (NSScreen *screen = NSScreen::mainScreen())
        screen_height = screen->frame().size.height;
    const double top = screen_height - (origin.y + Content_Size().height);
    gtk_window_move(GTK_WINDOW(platform_->window), int(origin.x), int(top));
}

void NSWindow::setMinSize(NSSize size)
{
    min_size_ = size;
    Apply_Geometry();
}

void NSWindow::setMaxSize(NSSize size)
{
    max_size_ = size;
    Apply_Geometry();
}

void NSWindow::setResizeIncrements(NSSize increments)
{
    increments_ = increments;
    Apply_Geometry();
}

void NSWindow::setStyleMask(uint32_t style)
{
    style_ = style;
    gtk_window_set_decorated(GTK_WINDOW(platform_->window), style != NSBorderlessWindowMask);
    Apply_Geometry();
}

NSButton *NSWindow::standardWindowButton(NSWindowButton button)
{
    if (button != NSWindowZoomButton)
        return nullptr;
    if (!zoom_button_)
        zoom_button_ = new NSButton;
    return zoom_button_;
}

bool NSWindow::makeFirstResponder(NSResponder *responder)
{
    if (first_responder_ == responder)
        return true;
    if (first_responder_ && !first_responder_->resignFirstResponder())
        return false;
    if (responder && (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()))
        return false;
    first_responder_ = responder;
    if (content_view_ && responder == content_view_ && content_view_->Platform()) {
        GtkWidget *area = content_view_->Platform()->area;
        gtk_widget_set_can_focus(area, TRUE);
        gtk_widget_grab_focus(area);
    }
    return true;
}

void NSWindow::makeKeyAndOrderFront(NSObject *sender)
{
    orderFront(sender);
    gtk_window_present(GTK_WINDOW(platform_->window));
}

void NSWindow::orderFront(NSObject *)
{
    if (closed_)
        return;
    visible_ = true;
    gtk_widget_show_all(platform_->window);
}

void NSWindow::performClose(NSObject *)
{
    close();
}

void NSWindow::close()
{
    if (closed_)
        return;
    if (delegate_) {
        NSNotification note(this);
        delegate_->windowWillClose(&note);
    }
    closed_ = true;
    visible_ = false;
    gtk_widget_hide(platform_->window);
    standin::Note_Window_Closed();
    if (released_when_closed_)
        autorelease();
}

// ---------------------------------------------------------------------------
// The application's window list
// ---------------------------------------------------------------------------

void NSApplication::Window_Made(NSWindow *window)
{
    windows_.push_back(window);
}

void NSApplication::Window_Gone(NSWindow *window)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}
