// The application, images, the main screen, the bundle and the stand-in's reset.
#include "CocoaGL/standin/platform.h"

#include <gdk/gdkx.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>

// Null until sharedApplication succeeds. While it is null, mainScreen returns null and
// StandIn_Reset skips the window and menu teardown.
NSApplication *NSApp;
// An optional hook that NSApplicationMain calls after the application exists and before the run
// loop starts.
void (*NSMainInterface)();

namespace {

// GTK's default X display, set once by sharedApplication; X_Display returns null before that.
Display *Connected_Display;

// The folder the process started in: a program's path relative to it names the program after the
// program has moved elsewhere.
std::string Folder_At_Start()
{
    // Given a null buffer and size 0, getcwd allocates the string itself, which is why it is freed
    // here. If the call fails, the folder becomes ".".
    char *here = getcwd(nullptr, 0);
    const std::string folder = here ? here : ".";
    free(here);
    return folder;
}
// Captured during static initialisation, so a later chdir does not change how a relative argv[0]
// is resolved.
const std::string Start_Folder = Folder_At_Start();

// The program's path as it was started (argv[0], from the folder it started in), or the
// executable's own when that names none.
std::string Program_Path()
{
    // Example: "bin/game" started from "/home/u" gives "/home/u/bin/game". A bare "game" has no
    // slash, so it names no path and /proc/self/exe is read instead.
    const std::string started = program_invocation_name ? program_invocation_name : "";
    if (started.find('/') != std::string::npos)
        return started[0] == '/' ? started : Start_Folder + "/" + started;
    char path[4096];
    // readlink does not null-terminate, so only the n bytes it returns are used. A failure (-1)
    // falls back to argv[0].
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : started;
}

std::string Parent(const std::string &path)
{
    // Examples: "a/b/c" gives "a/b", "/c" gives "/", and "c" gives ".".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The text of an XML element's content with the five predefined entities read.
std::string Unescape(const std::string &text)
{
    static const std::pair<const char *, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    // Each position is tried against all five entities. An unknown "&x;" is copied one character
    // at a time. Since a match skips past its entity, "&amp;lt;" gives "&lt;" and not "<".
    for (size_t i = 0; i < text.size();) {
        bool matched = false;
        for (auto [name, c] : entities)
            if (text.compare(i, strlen(name), name) == 0) {
                out += c;
                i += strlen(name);
                matched = true;
                break;
            }
        if (!matched)
            out += text[i++];
    }
    return out;
}

// The "<key>K</key><string>V</string>" pairs of a property list; other values are skipped.
std::map<std::string, std::string> String_Entries(const std::string &plist)
{
    std::map<std::string, std::string> entries;
    size_t at = 0;
    for (;;) {
        const size_t key = plist.find("<key>", at);
        if (key == std::string::npos)
            break;
        const size_t key_end = plist.find("</key>", key);
        if (key_end == std::string::npos)
            break;
        // 6 is the length of "</key>".
        at = key_end + 6;
        const size_t value = plist.find_first_not_of(" \t\r\n", at);
        // A non-string value such as <true/> or <dict> skips the key. The search resumes right
        // after that key, so keys inside a skipped <dict> are read as entries too.
        if (value == std::string::npos || plist.compare(value, 8, "<string>") != 0)
            continue;
        const size_t value_end = plist.find("</string>", value);
        if (value_end == std::string::npos)
            break;
        // 5 and 8 skip "<key>" and "<string>". A repeated key keeps its last value.
        entries[Unescape(plist.substr(key + 5, key_end - key - 5))] =
            Unescape(plist.substr(value + 8, value_end - value - 8));
        at = value_end + 9;
    }
    return entries;
}

} // namespace

// ---------------------------------------------------------------------------
// NSApplication
// ---------------------------------------------------------------------------

NSApplication *NSApplication::sharedApplication()
{
    if (NSApp)
        return NSApp;
    // GTK starts without argv. If it cannot reach the display, the process exits with status 1,
    // naming $DISPLAY.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char *display = getenv("DISPLAY");
        fprintf(stderr, "Cannot connect to the display \"%s\".\n", display ? display : "");
        exit(1);
    }
    Connected_Display = gdk_x11_get_default_xdisplay();
    NSApp = new NSApplication;
    return NSApp;
}

void NSApplication::run()
{
    NSRunLoop *loop = NSRunLoop::currentRunLoop();
    // The infinite date gives each pass no deadline. This loop never returns; only terminate or
    // another exit ends the process.
    for (;;)
        loop->runMode_beforeDate(NSDefaultRunLoopMode, std::numeric_limits<double>::infinity());
}

void NSApplication::terminate(NSObject *)
{
    fflush(nullptr);
    exit(0);
}

void NSApplication::setApplicationIconImage(NSImage *image)
{
    // An image drawn into (no pixbuf) is no icon here.
    if (!Keep_Retained(icon_, image) || !image || !image->isValid() || !image->Platform()->pixbuf)
        return;
    // The default icon covers windows made later; the loop below sets it on the windows already
    // open.
    GdkPixbuf *pixbuf = image->Platform()->pixbuf;
    gtk_window_set_default_icon(pixbuf);
    for (NSWindow *w : windows_)
        gtk_window_set_icon(GTK_WINDOW(w->Platform()->window), pixbuf);
}

int NSApplicationMain(int, char **)
{
    NSApplication::sharedApplication();
    if (NSMainInterface)
        NSMainInterface();
    NSApp->run();
    return 0;
}

namespace standin {

Display *X_Display()
{
    return Connected_Display;
}

} // namespace standin

// ---------------------------------------------------------------------------
// NSImage, NSScreen
// ---------------------------------------------------------------------------

NSImage *NSImage::initWithData(const uint8_t *bytes, size_t size)
{
    // Decoded from memory: the image library never opens a path by itself.
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new();
    // A zero size skips the write, but the loader is still closed. A failed write or close leaves
    // no pixbuf and no platform record.
    const bool written = size > 0 && gdk_pixbuf_loader_write(loader, bytes, size, nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf *pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf)
        platform_ = new NSImagePlatform{GDK_PIXBUF(g_object_ref(pixbuf)), nullptr};
    g_object_unref(loader);
    return this;
}

NSImage::~NSImage()
{
    if (platform_) {
        if (platform_->pixbuf)
            g_object_unref(platform_->pixbuf);
        if (platform_->surface)
            cairo_surface_destroy(platform_->surface);
        delete platform_;
    }
}

NSSize NSImage::size() const
{
    if (!platform_)
        return {0, 0};
    // A surface takes precedence over a pixbuf when both exist.
    if (platform_->surface)
        return {double(cairo_image_surface_get_width(platform_->surface)),
                double(cairo_image_surface_get_height(platform_->surface))};
    return {double(gdk_pixbuf_get_width(platform_->pixbuf)),
            double(gdk_pixbuf_get_height(platform_->pixbuf))};
}

NSScreen *NSScreen::mainScreen()
{
    static NSScreen *screen = nullptr;
    // Null until the application exists. After that, one screen is made on first use and kept.
    if (!NSApp)
        return nullptr;
    if (!screen)
        screen = new NSScreen;
    return screen;
}

NSRect NSScreen::frame() const
{
    GdkScreen *screen = gdk_screen_get_default();
    if (!screen)
        return {};
    // Read on every call, so the frame follows a change of screen size. The origin is always 0,0;
    // with no default screen the rect is empty.
    return NSMakeRect(0, 0, gdk_screen_get_width(screen), gdk_screen_get_height(screen));
}

// ---------------------------------------------------------------------------
// NSDictionary, NSBundle, NSProcessInfo
// ---------------------------------------------------------------------------

const char *NSDictionary::objectForKey(const char *key) const
{
    const auto at = entries_.find(key);
    // The pointer refers to the dictionary's own string and stays valid only while that entry
    // exists.
    return at == entries_.end() ? nullptr : at->second.c_str();
}

NSBundle *NSBundle::mainBundle()
{
    static NSBundle *bundle = nullptr;
    if (!bundle) {
        bundle = new NSBundle;
        // NAME.app/Contents/MacOS/NAME
        bundle->path_ = Parent(Parent(Parent(Program_Path())));
    }
    return bundle;
}

NSDictionary *NSBundle::infoDictionary()
{
    if (!info_read_) {
        // Set before reading, so a missing file is tried once and info_ stays as it was.
        // Forget_Info_Dictionary, called by StandIn_Reset, allows a reread.
        info_read_ = true;
        std::ifstream file(path_ + "/Contents/Info.plist", std::ios::binary);
        if (file) {
            const std::string text{std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>()};
            info_ = new NSDictionary(String_Entries(text));
        }
    }
    return info_;
}

NSProcessInfo *NSProcessInfo::processInfo()
{
    static NSProcessInfo *info = nullptr;
    if (!info) {
        info = new NSProcessInfo;
        const std::string path = Program_Path();
        const size_t slash = path.find_last_of('/');
        // Example: "/opt/Game.app/Contents/MacOS/Game" gives "Game"; a path with no slash is kept
        // whole.
        info->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return info;
}

// ---------------------------------------------------------------------------
// The stand-in's reset
// ---------------------------------------------------------------------------

void StandIn_Reset()
{
    StandIn_Reset_Audio();
    standin::Invalidate_All_Timers();
    if (NSApp) {
        NSApp->unhide(nullptr);
        // Closing lets a window released when closed go; the others are their owners'.
        const std::vector<NSWindow *> open = NSApp->windows();
        for (NSWindow *w : open) {
            // Cleared before close so the close reaches no delegate.
            w->setDelegate(nullptr);
            w->close();
        }
        NSApp->setDelegate(nullptr);
        // A null image only drops the retained icon; GTK keeps whatever default icon it was last
        // given.
        NSApp->setApplicationIconImage(nullptr);
        NSApp->setMainMenu(nullptr);
        NSApp->setAppleMenu(nullptr);
        standin::Reset_Menus();
    }
    standin::Reset_Input();
    NSBundle::mainBundle()->Forget_Info_Dictionary();
    standin::Drain_Autoreleased();
    NSOpenGLContext::clearCurrentContext();
    StandIn_Real_Displays();
    StandIn_Real_Renderers();
    StandIn_Real_Clock();
    // Events are drained only when GTK was initialised, so the window closes are processed before
    // the next run starts.
    if (NSApp)
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
}
