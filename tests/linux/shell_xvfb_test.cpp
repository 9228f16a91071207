// The shell window on a virtual X server of the program's own: menus, accelerators, the socket
// SDL draws into, titles and icon, the display queries, and a drawing window.
#include "base/sys.h"
#include "front_fixture.h"
#include "linux/keys.h"
#include "linux/mouse.h"
#include "testsupport.h"
#include "sdl_readback.h"
#include "xvfb_server.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/base.h"
#include "base/frontend.h"
#include "game/start/start.h"
#include "script/script.h"

#include <gdk/gdkkeysyms.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// GTK opens its display once per process: one server for all the tests of this program.
class ShellDisplay : public testing::Environment {
public:
    // The global set-up: it starts the server, points DISPLAY at it for GTK, SDL and the tests'
    // own XOpenDisplay(nullptr) calls, and uses SDL's dummy audio so no sound device is needed. If
    // the server does not start, ready stays false and every test fails its first assertion
    // instead of opening some other display.
    void SetUp() override
    {
        server_ = std::make_unique<XvfbServer>(24);
        if (server_->Display().empty())
            return;
        setenv("DISPLAY", server_->Display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // gtk_init_check returns false, instead of ending the process, when the display cannot be
        // opened.
        ready = gtk_init_check(nullptr, nullptr);
    }
    void TearDown() override
    {
        // The GDK display is closed only when GTK was set up on it, and before the server it is
        // connected to goes away.
        if (ready)
            gdk_display_close(gdk_display_get_default());
        ready = false;
        server_.reset();
    }
    static inline bool ready = false;

private:
    std::unique_ptr<XvfbServer> server_;
};

// Registering in a static initializer puts the environment in place before any test runs;
// GoogleTest owns the object from then on.
[[maybe_unused]] testing::Environment *const Display_Environment =
    testing::AddGlobalTestEnvironment(new ShellDisplay);

// Pump does not block: it handles GTK's pending events, then lets SDL read its own.
void Pump()
{
    while (gtk_events_pending())
        gtk_main_iteration();
    SDL_PumpEvents();
}

// Pumps the events until the check holds; false when it does not within 30 s (a loaded machine
// is slow, and the wait ends as soon as it holds).
bool Pump_Until(const std::function<bool()> &check)
{
    // The check is tried again every 5 ms, with a pump in between; the last call decides, so a
    // check that holds just at the deadline still passes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!check() && std::chrono::steady_clock::now() < end) {
        Pump();
        usleep(5000);
    }
    return check();
}

// Each test gets a new shell window, a new SDL video set-up and its own Xlib connection for faking
// input and reading pixels back.
struct ShellWindowTest : FrontFixture {
    Display *display = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(ShellDisplay::ready) << "no X server for GTK";
        // The previous test's shell set SDL_WINDOWID to a socket that its TearDown destroyed; it
        // is unset so SDL_Init does not start on that window.
        unsetenv("SDL_WINDOWID");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Create_Shell_Window(&Main_Shell, Product_Title, MenuEntryTable);
        Pump();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        // The hook is cleared because tests that call Install_Shell_Hooks leave it set.
        Video_Restart_Hook = nullptr;
        if (Main_Shell.pointer.window)
            gtk_widget_destroy(Main_Shell.pointer.window);
        // The pump lets GTK handle the window's destruction before SDL shuts down.
        Pump();
        SDL_Quit();
        if (display)
            XCloseDisplay(display);
        // WinMenuPressedKey is cleared so the F4 latch one test leaves set does not block F4 in
        // the next.
        WinMenuPressedKey = 0;
    }

    GtkWidget *Item(const std::string &path)
    {
        // The item factory's paths all start with "<menu>"; a path it does not know gives null.
        return gtk_item_factory_get_item(Main_Shell.item_factory, ("<menu>" + path).c_str());
    }
};

std::string Without_Underscores(std::string path)
{
    // The table's paths may mark mnemonics with underscores; these are dropped before comparing
    // with the plain paths.
    std::erase(path, '_');
    return path;
}

TEST_F(ShellWindowTest, TheWindowHasItsMenusAcceleratorsAndSocket)
{
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Main_Shell.pointer.window)), Product_Title);
    char *caption = nullptr, *icon_caption = nullptr;
    SDL_WM_GetCaption(&caption, &icon_caption);
    EXPECT_STREQ(caption, Product_Title);

    // The table's entries in order, each of which must also be found through the item factory.
    const char *paths[MENU_ENTRIES] = {
        "/File", "/File/Exit", "/Video", "/Video/Windowed Size",
        "/Video/Windowed Size/Single", "/Video/Windowed Size/Double", "/Video/Filter",
        "/Video/Filter/None", "/Video/Filter/TV Blur", "/Video/Filter/Anti-Alias",
        "/Video/FullScreen", "/Help", "/Help/About YARV"};
    for (int i = 0; i < MENU_ENTRIES; i++) {
        EXPECT_EQ(Without_Underscores(MenuEntryTable[i].path), paths[i]);
        EXPECT_NE(Item(paths[i]), nullptr) << paths[i];
    }
    // Escape and F4 without modifiers each have exactly one accelerator in the shell's group.
    for (guint key : {guint(GDK_Escape), guint(GDK_F4)}) {
        guint entries = 0;
        gtk_accel_group_query(Main_Shell.accel_group, key, GdkModifierType(0), &entries);
        EXPECT_EQ(entries, 1u) << gdk_keyval_name(key);
    }

    // At single size the socket both asks for and gets 320 x 240.
    gint w = 0, h = 0;
    gtk_widget_get_size_request(Main_Shell.socket, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(Main_Shell.socket->allocation.width, 320);
    EXPECT_EQ(Main_Shell.socket->allocation.height, 240);
    // The socket's X id, in decimal, is what the shell records and what SDL_WINDOWID carries, so
    // SDL's surface is drawn into the socket.
    const std::string id = std::to_string(gtk_socket_get_id(GTK_SOCKET(Main_Shell.socket)));
    EXPECT_EQ(id, Main_Shell.window_id);
    ASSERT_NE(getenv("SDL_WINDOWID"), nullptr);
    EXPECT_EQ(id, getenv("SDL_WINDOWID"));
    ASSERT_NE(Main_Shell.surface, nullptr);
    EXPECT_EQ(Main_Shell.surface->w, 320);
    EXPECT_EQ(Main_Shell.surface->h, 240);
}

TEST_F(ShellWindowTest, MenuItemsAndAcceleratorsRunTheirActions)
{
    struct Case {
        const char *path;
        uint8_t full_screen, window_size, blur;
        int restarts;
    };
    // In order, each after the ones before.
    const Case cases[] = {
        {"/Video/Filter/TV Blur", 0, 0, 1, 0},
        {"/Video/Filter/Anti-Alias", 0, 0, 2, 0},
        {"/Video/Filter/None", 0, 0, 0, 0},
        {"/Video/Windowed Size/Double", 0, 1, 0, 1},
        {"/Video/Windowed Size/Double", 0, 1, 0, 1},
        {"/Video/Windowed Size/Single", 0, 0, 0, 2},
        {"/Video/FullScreen", 1, 0, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        gtk_menu_item_activate(GTK_MENU_ITEM(Item(c.path)));
        EXPECT_EQ(FullScreen, c.full_screen);
        EXPECT_EQ(windowsize, c.window_size);
        EXPECT_EQ(TVBlur, c.blur);
        EXPECT_EQ(restarts, c.restarts);
    }
    // F4 while the latch is set does nothing; once it clears, F4 switches back.
    GObject *window = G_OBJECT(Main_Shell.pointer.window);
    // The accelerator is handled, returning TRUE, but while WinMenuPressedKey is set it leaves
    // FullScreen at 1 and restarts nothing.
    EXPECT_TRUE(gtk_accel_groups_activate(window, GDK_F4, GdkModifierType(0)));
    EXPECT_EQ(FullScreen, 1);
    WinMenuPressedKey = 0;
    EXPECT_TRUE(gtk_accel_groups_activate(window, GDK_F4, GdkModifierType(0)));
    EXPECT_EQ(FullScreen, 0);
    // Only the second F4 restarted the video: three restarts from the menus plus one.
    EXPECT_EQ(restarts, 4);
}

TEST_F(ShellWindowTest, ExitAndEscapeEndTheMainLoop)
{
    for (const char *how : {"menu", "Escape"}) {
        SCOPED_TRACE(how);
        // Static, so the capture-less timeout callback can set it.
        static bool timed_out;
        timed_out = false;
        // A 5 s guard quits the loop itself and flags the time-out, so an action that fails to end
        // the loop fails the test instead of hanging it.
        const guint guard = g_timeout_add(5000, [](gpointer) -> gboolean {
            timed_out = true;
            gtk_main_quit();
            return FALSE;
        }, nullptr);
        // The action is queued as an idle callback so it runs inside gtk_main, the loop it has to
        // end.
        if (how[0] == 'm')
            g_idle_add([](gpointer item) -> gboolean {
                gtk_menu_item_activate(GTK_MENU_ITEM(item));
                return FALSE;
            }, Item("/File/Exit"));
        else
            g_idle_add([](gpointer window) -> gboolean {
                gtk_accel_groups_activate(G_OBJECT(window), GDK_Escape, GdkModifierType(0));
                return FALSE;
            }, Main_Shell.pointer.window);
        gtk_main();
        EXPECT_FALSE(timed_out);
        // The guard is removed so it cannot fire in the next case's loop.
        g_source_remove(guard);
    }
}

TEST_F(ShellWindowTest, TheAboutBoxLetsFramesRunAndClosesWithOk)
{
    static int frames;
    static std::string text;
    frames = 0;
    text.clear();
    // Every 10 ms a tick stands for a frame; the ticks only run if the main loop keeps dispatching
    // while the box is open.
    const guint ticker = g_timeout_add(10, [](gpointer) -> gboolean {
        frames++;
        return TRUE;
    }, nullptr);
    // OK is pressed once frames have run behind the open box (or after five seconds).
    static int waited;
    waited = 0;
    // Every 20 ms it checks for the box; once the box exists and 3 ticks have run, or after 250
    // tries (5 s), it reads the box's text and answers OK, which closes it.
    g_timeout_add(20, [](gpointer) -> gboolean {
        GtkWidget *about = Main_Shell.about;
        if (!about || (frames < 3 && ++waited < 250))
            return TRUE;
        gchar *shown = nullptr;
        g_object_get(G_OBJECT(about), "text", &shown, nullptr);
        text = shown ? shown : "";
        g_free(shown);
        gtk_dialog_response(GTK_DIALOG(about), GTK_RESPONSE_OK);
        return FALSE;
    }, nullptr);
    // The activation returns only after the box has closed, so the ticker is removed right after
    // it and the counts are final.
    gtk_menu_item_activate(GTK_MENU_ITEM(Item("/Help/About YARV")));
    g_source_remove(ticker);
    EXPECT_GE(frames, 3);
    EXPECT_EQ(Main_Shell.about, nullptr);
    // The first line is the engine's version line; then comes the description line, and 11
    // newlines in all make 12 lines.
    EXPECT_EQ(text.substr(0, text.find('\n')), "Marblekite Game Engine v19.01.02");
    EXPECT_NE(text.find("\nYARV is a scriptable game engine that can be used to create various "
                        "types of games.\n"),
              std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
}

TEST_F(ShellWindowTest, WindowedDoubleSizeShowsTheDoubledPicture)
{
    // With the shell's hooks in place, drawing mode 0 opens a 320 x 240 surface in the socket.
    Install_Shell_Hooks();
    Set_Draw_Mode(0);
    Pump();
    ASSERT_NE(Video_Surface, nullptr);
    EXPECT_EQ(Video_Surface->w, 320);
    // Double restarts the video: the surface becomes 640 x 480, videodouble 1, and the socket asks
    // for the doubled size.
    gtk_menu_item_activate(GTK_MENU_ITEM(Item("/Video/Windowed Size/Double")));
    Pump();
    ASSERT_NE(Video_Surface, nullptr);
    EXPECT_EQ(Video_Surface->w, 640);
    EXPECT_EQ(Video_Surface->h, 480);
    EXPECT_EQ(videodouble, 1);
    gint w = 0, h = 0;
    gtk_widget_get_size_request(Main_Shell.socket, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // SDL draws into the socket's own window.
    const Window window = SDL_X_Window();
    EXPECT_EQ(std::to_string(window), Main_Shell.window_id);
    // The socket's allocation comes first, the X window's own size later; a frame drawn in
    // between is partly cleared by the resize. Wait for both (generous: CI machines are busy).
    auto sized = [&] {
        XWindowAttributes a;
        return Main_Shell.socket->allocation.height == 480 &&
               XGetWindowAttributes(display, window, &a) && a.width == 640 && a.height == 480;
    };
    ASSERT_TRUE(Pump_Until(sized));
    ASSERT_TRUE(Wait_Viewable(display, window));
    Pump();
    // A fixed seed, so every run draws the same random frame; scaling 1 compares each reference
    // pixel with a 2 x 2 block of the window.
    std::mt19937 rng(4);
    Random_Frame(rng);
    Show_Buffer_SDL();
    WindowPicture picture;
    ASSERT_TRUE(Read_Window(display, window, 640, 480, &picture));
    const std::string difference = Compare_With_Reference(picture, 0, 1);
    EXPECT_TRUE(difference.empty()) << difference;
    // ResetFrontEnd undoes the hooks and the video this test set up.
    ResetFrontEnd();
}

// The pointer moved over the socket reaches the shell's record at every move, not only the
// first, halved at double size.
TEST_F(ShellWindowTest, PointerMovesOverTheSocketReachTheShellRecord)
{
    const Window socket = GDK_WINDOW_XID(Main_Shell.socket->window);
    struct Move {
        uint8_t doubled;
        int x, y, want_x, want_y;
    };
    // Each move ends at an x the one before did not have, so the wait sees the new move arrive.
    // Doubled, 101 and 51 become 50 and 25, and 9 becomes 4.
    const Move moves[] = {{0, 101, 51, 101, 51}, {0, 30, 40, 30, 40}, {0, 200, 7, 200, 7},
                          {1, 101, 51, 50, 25}, {1, 9, 9, 4, 4}};
    for (const Move &m : moves) {
        videodouble = m.doubled;
        // With no source window, XWarpPointer moves the pointer to that position inside the
        // socket.
        XWarpPointer(display, None, socket, 0, 0, 0, 0, m.x, m.y);
        XSync(display, False);
        // The wait's result is not checked: the two expectations below report a move that never
        // came.
        Pump_Until([&] { return Main_Shell.pointer.mouse_x == m.want_x; });
        EXPECT_EQ(Main_Shell.pointer.mouse_x, m.want_x) << "moved to " << m.x << ", " << m.y;
        EXPECT_EQ(Main_Shell.pointer.mouse_y, m.want_y) << "moved to " << m.x << ", " << m.y;
    }
}

// Buttons pressed over the socket of the focused shell window reach the button values; the
// wheel over it is a one-frame key.
TEST_F(ShellWindowTest, ClicksAndTheWheelOverTheFocusedSocketReachTheEngine)
{
    GtkWindow *shell = GTK_WINDOW(Main_Shell.pointer.window);
    // There is no window manager, so the test gives the focus itself; the handlers drop presses
    // the shell gets without it.
    XSetInputFocus(display, GDK_WINDOW_XID(Main_Shell.pointer.window->window), RevertToParent,
                   CurrentTime);
    XWarpPointer(display, None, GDK_WINDOW_XID(Main_Shell.socket->window), 0, 0, 0, 0, 60, 60);
    XSync(display, False);
    ASSERT_TRUE(Pump_Until([&] { return gtk_window_has_toplevel_focus(shell) != 0; }));

    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(Pump_Until([] { return left_mouse_button == 1; }));
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(Pump_Until([] { return left_mouse_button == 0 && right_mouse_button == 1; }));
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    // X reports a wheel notch up as a press and release of button 4.
    XTestFakeButtonEvent(display, 4, True, CurrentTime);
    XTestFakeButtonEvent(display, 4, False, CurrentTime);
    XSync(display, False);
    // Without a fold the notch stays in raw_keys, which is where the handler puts it.
    EXPECT_TRUE(Pump_Until([] { return right_mouse_button == 0 && raw_keys[KEY_WHEEL_UP] == 1; }));
}

TEST_F(ShellWindowTest, TheMenuBarHidesAndShows)
{
    GtkWidget *bar = gtk_item_factory_get_widget(Main_Shell.item_factory, "<menu>");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(GTK_WIDGET_VISIBLE(bar));
    // Hiding the bar clears MenuBarShown; a second toggle shows it again.
    Toggle_Menu_Bar();
    EXPECT_FALSE(GTK_WIDGET_VISIBLE(bar));
    EXPECT_EQ(MenuBarShown, 0);
    Toggle_Menu_Bar();
    EXPECT_TRUE(GTK_WIDGET_VISIBLE(bar));
}

TEST_F(ShellWindowTest, TitlesComeBackWhenAConnectionCloses)
{
    // A game's title goes to the SDL caption, the icon caption and the GTK window alike.
    SetMainWindowTitle("Cave Story of the Week");
    char *caption = nullptr, *icon_caption = nullptr;
    SDL_WM_GetCaption(&caption, &icon_caption);
    EXPECT_STREQ(caption, "Cave Story of the Week");
    EXPECT_STREQ(icon_caption, "Cave Story of the Week");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Main_Shell.pointer.window)),
                 "Cave Story of the Week");
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    // Closing the connection closes the descriptor itself (fcntl then fails on it) and puts the
    // product title back on both the SDL caption and the window.
    CloseSocket_Lin(&fd);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    SDL_WM_GetCaption(&caption, &icon_caption);
    EXPECT_STREQ(caption, Product_Title);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Main_Shell.pointer.window)), Product_Title);
}

// A 16x16 icon file as GdkPixbuf writes it.
void Write_Icon(const std::string &path)
{
    // 16 x 16 with alpha, filled with one opaque colour. Inside this void helper a failed save
    // returns from the helper only, but the failure still fails the test.
    GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(pixbuf, 0x3366CCFF);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "ico", nullptr, nullptr));
    g_object_unref(pixbuf);
}

TEST_F(ShellWindowTest, TheIconComesFromTheGameOrTheDataFolder)
{
    TempDir dir;
    // Empty .keep files only create the folders the cases change into.
    dir.Write("game/icon/broken/.keep", "");
    dir.Write("data/icon/.keep", "");
    dir.Write("broken/icon/icon.ico", "not an icon at all");
    Write_Icon(dir.Sub("game/icon/icon.ico"));
    // A link out of the folder is not followed, even to a good icon.
    dir.Write("linked/icon/.keep", "");
    // linked's icon is a symbolic link to the game's good icon.
    ASSERT_EQ(symlink(dir.Sub("game/icon/icon.ico").c_str(), dir.Sub("linked/icon/icon.ico").c_str()), 0);
    // DataFolder points at this test's data folder, where the default icon is looked for.
    snprintf(DataFolder, sizeof DataFolder, "%s", dir.Sub("data").c_str());
    GtkWindow *window = GTK_WINDOW(Main_Shell.pointer.window);
    struct Case {
        const char *folder;
        bool data_icon;
        int result;
        bool icon;
    };
    // The result is 1 only when the current folder's own icon loads; a broken or linked icon gives
    // 0, and the window gets the data folder's icon only when that file exists.
    const Case cases[] = {
        {"game", false, 1, true},
        {"broken", false, 0, false},   // no default either: no icon
        {"broken", true, 0, true},     // the default
        {"linked", false, 0, false},
        {"data", true, 1, true},       // the selection screen runs in the data folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.folder << (c.data_icon ? " with" : " without")
                                        << " the default icon");
        // The default icon is removed before each case and written again only when the case wants
        // it.
        unlink(dir.Sub("data/icon/icon.ico").c_str());
        if (c.data_icon)
            Write_Icon(dir.Sub("data/icon/icon.ico"));
        // The window's icon is cleared so each check sees only what this call set.
        gtk_window_set_icon(window, nullptr);
        ASSERT_TRUE(SysChangeFolder(dir.Sub(c.folder).c_str()));
        EXPECT_EQ(SetApplicationIcon(), c.result);
        EXPECT_EQ(gtk_window_get_icon(window) != nullptr, c.icon);
    }
}

// The engine's own icon, drawn by the build into the run folder, loads through the engine's icon
// hook; a file that is no icon is refused and leaves the icon as it was.
TEST_F(ShellWindowTest, TheEnginesOwnIconLoadsThroughTheIconHook)
{
    Install_Shell_Hooks();
    GtkWindow *window = GTK_WINDOW(Main_Shell.pointer.window);
    gtk_window_set_icon(window, nullptr);
    const std::string bytes = ReadFileText(YARV_RUN_FOLDER "/data/icon/icon.ico");
    // SetIcon reads the icon from bytes in memory rather than from a file.
    ASSERT_TRUE(FrontEnd.SetIcon((const uint8_t *)bytes.data(), bytes.size()));
    GdkPixbuf *icon = gtk_window_get_icon(window);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 32);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(icon));
    const guchar *pixels = gdk_pixbuf_get_pixels(icon);
    const int stride = gdk_pixbuf_get_rowstride(icon);
    EXPECT_EQ(pixels[3], 0) << "the corner is transparent";
    // Row 13, column 15, at 4 bytes a pixel: a fully opaque pixel of the drawn picture.
    const guchar *marble = pixels + 13 * stride + 15 * 4;
    EXPECT_EQ((std::vector<int>{marble[0], marble[1], marble[2], marble[3]}),
              (std::vector<int>{60, 110, 220, 255}));

    const std::string junk = "not an icon at all";
    EXPECT_FALSE(FrontEnd.SetIcon((const uint8_t *)junk.data(), junk.size()));
    // The refused bytes leave the very same pixbuf on the window.
    EXPECT_EQ(gtk_window_get_icon(window), icon);
}

TEST_F(ShellWindowTest, DisplayQueriesReadTheServer)
{
    int w = 0, h = 0;
    EXPECT_EQ(Get_Root_Window_Size(&w, &h), 0);
    // The size of the test server's screen.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    w = h = 0;
    EXPECT_EQ(Get_Screen_Size(&w, &h), 0);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    const std::string display = getenv("DISPLAY");
    // No server answers on :9999, so both queries fail with -1 and the same message; DISPLAY is
    // set back afterwards.
    setenv("DISPLAY", ":9999", 1);
    for (auto query : {Get_Root_Window_Size, Get_Screen_Size}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(query(&w, &h), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open default display.\n");
    }
    setenv("DISPLAY", display.c_str(), 1);
}

TEST_F(ShellWindowTest, DrawingWindowsTakeFreeSlotsAndPaintTheirPicture)
{
    BitFlag = 32;
    // Slots are taken from 0 up; Curr_DB then points at the render buffer of the last window
    // added.
    const int first = Add_Drawing_Window("Palette", 64, 32, nullptr, nullptr, nullptr, nullptr);
    const int second = Add_Drawing_Window(nullptr, 40, 40, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(NumDrawingWindows, 2);
    DrawingWindow *w = DrawingWindowList[0];
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(w->pointer.window)), "Palette");
    EXPECT_EQ(reinterpret_cast<uint8_t *>(Curr_DB), DrawingWindowList[1]->render);

    // A freed slot is taken again before the list grows.
    gtk_widget_destroy(DrawingWindowList[1]->pointer.window);
    free(DrawingWindowList[1]->rgb);
    free(DrawingWindowList[1]->render);
    free(DrawingWindowList[1]);
    DrawingWindowList[1] = nullptr;
    EXPECT_EQ(Add_Drawing_Window("Again", 16, 16, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(NumDrawingWindows, 2);

    // The picture: the render buffer's 0x00RRGGBB pixels, painted on expose (once the window is
    // shown and its first configure has sized and cleared the buffers).
    Pump();
    GdkWindow *area = w->drawing_area->window;
    ASSERT_TRUE(Wait_Viewable(display, GDK_WINDOW_XID(w->pointer.window->window)));
    Pump();
    EXPECT_EQ(w->width, 64);
    EXPECT_EQ(w->height, 32);
    // Each pixel is 0x204060 plus its column, so at column 40 red is 0x20, green 0x40 and blue
    // 0x60 + 40.
    for (int i = 0; i < w->width * w->height; i++) {
        const uint32_t colour = 0x204060u + uint32_t(i % w->width);
        memcpy(w->render + 4 * i, &colour, 4);
    }
    // The render buffer is converted into the rgb buffer the expose handler paints.
    Convert_Buffer_RGB32(w->width, w->height, w->rgb, w->render);
    // The whole area is invalidated and repainted now; gdk_flush sends the drawing to the server
    // before the read.
    gdk_window_invalidate_rect(area, nullptr, FALSE);
    gdk_window_process_updates(area, FALSE);
    gdk_flush();
    WindowPicture picture;
    const Window top = GDK_WINDOW_XID(w->pointer.window->window);
    const GtkAllocation place = w->drawing_area->allocation;
    // The top window is read far enough to cover the drawing area's place inside it.
    ASSERT_TRUE(Read_Window(display, top, place.x + w->width, place.y + w->height, &picture));
    // Away from the top-left corner, which the later windows cover (no window manager).
    const Rgb at = picture.At(place.x + 40, place.y + 20);
    EXPECT_EQ(at.r, 0x20);
    EXPECT_EQ(at.g, 0x40);
    EXPECT_EQ(at.b, 0x60 + 40);
    for (uint16_t i = 0; i < NumDrawingWindows; i++)
        if (DrawingWindowList[i])
            gtk_widget_destroy(DrawingWindowList[i]->pointer.window);
    // Curr_DB is cleared so nothing later draws into this test's buffers.
    Curr_DB = nullptr;
}

} // namespace
