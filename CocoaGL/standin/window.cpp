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

// The window system's focus makes the window key; losing it to no window of ours, none is.
gboolean Window_Focus(GtkWidget *, GdkEventFocus *event, gpointer window)
{
    NSWindow *w = static_cast<NSWindow *>(window);
    if (NSApp) {
        if (event->in)
            NSApp->Set_Key_Window(w);
        else if (NSApp->keyWindow() == w)
            NSApp->Set_Key_Window(nullptr);
    }
    return FALSE;
}

// The window system's own size for the window: a resize the window did not ask for is the user's.
gboolean Window_Configured(GtkWidget *, GdkEventConfigure *event, gpointer window)
{
    // An answer other than the size given: GTK does not take that size in, the answer's comes.
    return static_cast<NSWindow *>(window)->User_Resized(event->width, event->height);
}

// The window manager's functions follow the zoom button once the window exists.
void Window_Realized(GtkWidget *, gpointer window)
{
    static_cast<NSWindow *>(window)->Apply_Functions();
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
    setNextResponder(window);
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
    standin::Connect_View_Input(this, area);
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
    g_signal_connect(w, "realize", G_CALLBACK(Window_Realized), this);
    g_signal_connect(w, "configure-event", G_CALLBACK(Window_Configured), this);
    standin::Connect_Window_Input(this, w);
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
    if (background_)
        background_->release();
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

void NSWindow::setBackgroundColor(NSColor *color)
{
    if (!Keep_Retained(background_, color) || !color)
        return;
    GdkColor c;
    c.pixel = 0;
    c.red = guint16(color->redComponent() * 65535);
    c.green = guint16(color->greenComponent() * 65535);
    c.blue = guint16(color->blueComponent() * 65535);
    gtk_widget_modify_bg(platform_->window, GTK_STATE_NORMAL, &c);
}

bool NSWindow::User_Resized(int width, int height)
{
    const NSSize content = Content_Size();
    if (width == Pixels(content.width) && height == Pixels(content.height))
        return false;
    const double title = (style_ & NSTitledWindowMask) ? NS_TITLE_BAR_HEIGHT : 0;
    NSSize size{double(width), double(height) + title};
    if (delegate_)
        size = delegate_->windowWillResize_toSize(this, size);
    size.width = std::min(std::max(size.width, min_size_.width), max_size_.width);
    size.height = std::min(std::max(size.height, min_size_.height), max_size_.height);
    // The top stays where it is: the origin is the bottom-left corner.
    frame_.origin.y += frame_.size.height - size.height;
    frame_.size = size;
    const NSSize answer = Content_Size();
    const bool taken = Pixels(answer.width) == width && Pixels(answer.height) == height;
    // The hints' steps from the new size; the answer's size asked for when it is not the one given.
    Apply_Geometry(!taken);
    return !taken;
}

NSSize NSWindow::Content_Size() const
{
    const double title = (style_ & NSTitledWindowMask) ? NS_TITLE_BAR_HEIGHT : 0;
    return {frame_.size.width, std::max(0.0, frame_.size.height - title)};
}

// The window system's size limits and size: the user's limits, widened to take in the frame a
// program set (the platform never shrinks a frame set in code to its limits).
void NSWindow::Apply_Geometry(bool resize)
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
    hints.width_inc = std::max(1, int(increments_.width));
    hints.height_inc = std::max(1, int(increments_.height));
    // The steps count from a base the content's own size lies on: GTK keeps the size it asks for
    // on them too.
    hints.base_width = hints.min_width + (Pixels(content.width) - hints.min_width) % hints.width_inc;
    hints.base_height =
        hints.min_height + (Pixels(content.height) - hints.min_height) % hints.height_inc;
    gtk_window_set_geometry_hints(GTK_WINDOW(platform_->window), nullptr, &hints,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE |
                                                 GDK_HINT_BASE_SIZE | GDK_HINT_RESIZE_INC));
    if (resize)
        gtk_window_resize(GTK_WINDOW(platform_->window), Pixels(content.width),
                          Pixels(content.height));
}

void NSWindow::setFrame_display(NSRect frame, bool display)
{
    setFrame_display_animate(frame, display, false);
}

void NSWindow::setFrame_display_animate(NSRect frame, bool display, bool)
{
    frame_ = frame;
    Apply_Geometry();
    // The origin is the bottom-left corner: a new height moves the top.
    Apply_Position();
    if (display && content_view_)
        content_view_->setNeedsDisplay(true);
}

void NSWindow::setFrameOrigin(NSPoint origin)
{
    frame_.origin = origin;
    Apply_Position();
}

void NSWindow::Apply_Position()
{
    // The platform's origin is the frame's bottom-left corner on a screen whose y grows upward;
    // the window system places the content's top-left corner.
    double screen_height = 0;
    if (NSScreen *screen = NSScreen::mainScreen())
        screen_height = screen->frame().size.height;
    const double top = screen_height - (frame_.origin.y + Content_Size().height);
    gtk_window_move(GTK_WINDOW(platform_->window), int(frame_.origin.x), int(top));
}

void NSWindow::center()
{
    const NSScreen *screen = NSScreen::mainScreen();
    if (!screen)
        return;
    const NSRect area = screen->visibleFrame();
    frame_.origin.x = area.origin.x + std::floor((area.size.width - frame_.size.width) / 2);
    frame_.origin.y = area.origin.y + std::floor((area.size.height - frame_.size.height) / 2);
    Apply_Position();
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
    // The frame stays; the content takes in or gives up the title bar's height.
    Apply_Geometry();
    Apply_Position();
}

NSButton *NSWindow::standardWindowButton(NSWindowButton button)
{
    if (button != NSWindowZoomButton)
        return nullptr;
    if (!zoom_button_)
        zoom_button_ = new NSButton(this);
    return zoom_button_;
}

void NSWindow::Apply_Functions()
{
    GdkWindow *g = gtk_widget_get_window(platform_->window);
    if (!g)
        return;
    const bool zoom = !zoom_button_ || !zoom_button_->isHidden();
    // GDK_FUNC_ALL with others named: all but those.
    gdk_window_set_functions(g, zoom ? GDK_FUNC_ALL
                                     : GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
}

void NSButton::setHidden(bool flag)
{
    hidden_ = flag;
    if (window_)
        window_->Apply_Functions();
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
    makeKeyWindow();
}

void NSWindow::orderFront(NSObject *)
{
    if (closed_)
        return;
    if (!visible_ && (style_ & NSTitledWindowMask) && level_ < NSMainMenuWindowLevel) {
        // A titled window opens with its title bar below the menu bar's strip.
        standin::Update_Menu_Strip();
        const NSScreen *screen = NSScreen::mainScreen();
        const double height = screen ? screen->frame().size.height : 0;
        const double strip = standin::Menu_Strip_Height();
        if (height - frame_.origin.y - frame_.size.height < strip)
            frame_.origin.y = height - strip - frame_.size.height;
    }
    Apply_Position();
    visible_ = true;
    gtk_widget_show_all(platform_->window);
    gdk_window_raise(gtk_widget_get_window(platform_->window));
    standin::Restack();
}

void NSWindow::Hide_For_Application()
{
    if (!visible_)
        return;
    hidden_for_application_ = true;
    visible_ = false;
    gtk_widget_hide(platform_->window);
}

void NSWindow::Show_For_Application()
{
    if (!hidden_for_application_ || closed_)
        return;
    hidden_for_application_ = false;
    visible_ = true;
    Apply_Position();
    gtk_widget_show(platform_->window);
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
    hidden_for_application_ = false;
    if (NSApp)
        NSApp->Window_Closed(this);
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
    Window_Closed(window);
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

void NSApplication::Window_Closed(NSWindow *window)
{
    if (key_window_ == window)
        Set_Key_Window(nullptr);
    if (main_window_ == window)
        main_window_ = nullptr;
}
