// The shell window: a menu bar over a GtkSocket into which SDL draws, the window title and icon,
// the About box, and two display queries.
#include "linux/front.h"
#include "linux/mouse.h"

#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "game/start/start.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// Create_Shell_Window fills this record by default. Reset_Linux zeroes it, so a null
// pointer.window means no shell window exists yet, and the title and icon code checks for that.
ShellWindow Main_Shell;
// Every function of this file reads the shell through this pointer. Create_Shell_Window points it
// at the record it filled, and Reset_Linux points it back at Main_Shell.
ShellWindow *Shell = &Main_Shell;
// Connect_Mouse reads these handlers when it wires up a shell window, so they must be set before
// Create_Shell_Window runs. Reset_Linux sets the GTK ones again.
MouseHandlers Window_Mouse_Handlers = Mouse_Handlers_GTK();

// Menu_About shows this text through a "%s" argument, so a percent sign in it is never read as a
// format.
const char *const About_Text =
    "Marblekite Game Engine v19.01.02\n"
    "Engine design and programming by the Marblekite developers.\n"
    "News and updates: https://marblekite.example/\n"
    "Made by the Marblekite project.\n"
    "\n"
    "YARV is a scriptable game engine that can be used to create various types of games.\n"
    "\n"
    "The engine may be used and passed on free of charge, as described in its terms of use.\n"
    "\n"
    "For more information and usage instructions, please see the included documentation.\n"
    "\n"
    "The game you are running and its author are not necessarily affiliated with the engine's "
    "maker; see the game's own documentation for game-specific information, credits and legal "
    "notices.";

namespace {

// The item factory calls an entry's callback with (data, action, widget).
template <void (*Action)()>
void Menu_Callback(gpointer, guint, GtkWidget *)
{
    // The three arguments the item factory passes are dropped. Each Action gives a separate
    // instantiation, so no callback data is needed to tell the menu items apart.
    Action();
}

// Casts the adapter to the factory's callback type so it can be stored in an entry. The factory
// calls it with the three arguments that Menu_Callback declares.
template <void (*Action)()>
GtkItemFactoryCallback Callback_Of()
{
    return reinterpret_cast<GtkItemFactoryCallback>(&Menu_Callback<Action>);
}

// The entry fields are declared as non-const gchar pointers, so string literals need this cast
// before they can be stored in them.
gchar *Text(const char *text)
{
    return const_cast<gchar *>(text);
}

// The item type "<Branch>" makes the path a submenu that the deeper paths hang from. It has no
// accelerator and no callback.
GtkItemFactoryEntry Branch(const char *path)
{
    return {Text(path), nullptr, nullptr, 0, Text("<Branch>"), nullptr};
}

// With no item type this is a plain item that runs action. The accelerator is in GTK's spelling,
// or null for none.
GtkItemFactoryEntry Item(const char *path, const char *accelerator, GtkItemFactoryCallback action)
{
    return {Text(path), Text(accelerator), action, 0, nullptr, nullptr};
}


} // namespace

// Only the handlers that are set get connected, and each receives record as its data. Motion,
// press and release come from motion_source; scroll comes from scroll_source. Create_Shell_Window
// passes the socket for the first and the top-level window for the second.
void Connect_Mouse(GtkWidget *motion_source, GtkWidget *scroll_source, MouseWindow *record)
{
    const MouseHandlers &h = Window_Mouse_Handlers;
    if (h.motion)
        g_signal_connect(G_OBJECT(motion_source), "motion-notify-event", h.motion, record);
    if (h.press)
        g_signal_connect(G_OBJECT(motion_source), "button-press-event", h.press, record);
    if (h.release)
        g_signal_connect(G_OBJECT(motion_source), "button-release-event", h.release, record);
    if (h.scroll)
        g_signal_connect(G_OBJECT(scroll_source), "scroll-event", h.scroll, record);
}

// GTK reads an accelerator in angle brackets as a modifier, so Exit's key is spelled "Escape".
GtkItemFactoryEntry MenuEntryTable[MENU_ENTRIES] = {
    Branch("/_File"),
    Item("/_File/E_xit", "Escape", Callback_Of<Menu_Exit>()),
    Branch("/_Video"),
    Branch("/_Video/Windowed _Size"),
    Item("/_Video/Windowed _Size/_Single", nullptr, Callback_Of<Menu_Window_Single>()),
    Item("/_Video/Windowed _Size/_Double", nullptr, Callback_Of<Menu_Window_Double>()),
    Branch("/_Video/F_ilter"),
    Item("/_Video/F_ilter/_None", nullptr, Callback_Of<Menu_Filter_None>()),
    Item("/_Video/F_ilter/_TV Blur", nullptr, Callback_Of<Menu_Filter_TV_Blur>()),
    Item("/_Video/F_ilter/_Anti-Alias", nullptr, Callback_Of<Menu_Filter_Anti_Alias>()),
    Item("/_Video/_FullScreen", "F4", Callback_Of<Menu_FullScreen>()),
    Branch("/_Help"),
    Item("/_Help/About YARV", nullptr, Callback_Of<Menu_About>()),
};

// With entries null there is no menu bar, no accelerator group and no GTK title. Shell is only
// pointed at record once the SDL surface is open.
void Create_Shell_Window(ShellWindow *record, const char *title, GtkItemFactoryEntry *entries)
{
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    record->pointer.window = window;
    record->socket = gtk_socket_new();
    record->box = gtk_vbox_new(FALSE, 0);
    if (entries) {
        // Escape and F4 reach their items only after this group is added to the window, a few
        // steps below.
        record->accel_group = gtk_accel_group_new();
        record->item_factory =
            gtk_item_factory_new(GTK_TYPE_MENU_BAR, "<menu>", record->accel_group);
        // Reads MENU_ENTRIES entries from the table passed in, so any table given here must hold
        // at least that many.
        gtk_item_factory_create_items(record->item_factory, MENU_ENTRIES, entries, nullptr);
        gtk_window_set_title(GTK_WINDOW(window), Product_Title);
        gtk_container_set_border_width(GTK_CONTAINER(window), 0);
        gtk_box_pack_start(GTK_BOX(record->box),
                           gtk_item_factory_get_widget(record->item_factory, "<menu>"), FALSE,
                           FALSE, 0);
        gtk_window_add_accel_group(GTK_WINDOW(window), record->accel_group);
        // F10 is the engine's (the frame-rate counter): the toolkit's key that opens the menu
        // bar is switched off.
        g_object_set(gtk_widget_get_settings(window), "gtk-menu-bar-accel", nullptr, nullptr);
    }
    // The socket starts at 320 x 240, the size the SDL surface is opened at below. Equal minimum
    // and maximum hints stop the user from resizing it; Init_Video_SDL sets new hints for other
    // sizes.
    gtk_widget_set_size_request(record->socket, 320, 240);
    gtk_box_pack_start(GTK_BOX(record->box), record->socket, TRUE, FALSE, 0);
    gtk_window_set_geometry_hints(GTK_WINDOW(window), record->socket,
                                  const_cast<GdkGeometry *>(Hint_Record(320, 240)),
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    gtk_container_add(GTK_CONTAINER(window), record->box);
    // Closing the window ends gtk_main, just as Menu_Exit does.
    g_signal_connect(G_OBJECT(window), "delete-event", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);

    // The socket must ask for motion (with hints), button and scroll events, or the handlers
    // connected next would get none.
    gtk_widget_add_events(record->socket, GDK_POINTER_MOTION_MASK | GDK_POINTER_MOTION_HINT_MASK |
                                              GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                              GDK_SCROLL_MASK);
    Connect_Mouse(record->socket, window, &record->pointer);

    // An X window id is 32 bits wide.
    snprintf(record->window_id, sizeof record->window_id, "%u",
             unsigned(gtk_socket_get_id(GTK_SOCKET(record->socket))));
    // From here on SDL_WINDOWID names this socket. Init_Video_SDL sets it again from window_id on
    // every windowed restart.
    unsetenv("SDL_WINDOWID");
    setenv("SDL_WINDOWID", record->window_id, 1);
    // SDL reads the window id when its video starts: started before the socket existed, it would
    // map a top-level window of its own until the first video restart, and that window could
    // take the focus and with it the keys pressed at start-up. So it starts again, into the socket.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
            fprintf(stderr, "%s.\n", SDL_GetError());
            exit(1);
        }
    }

    // The surface is opened after SDL_WINDOWID is set, so it lies inside the socket. Any failure
    // ends the program with SDL's error text.
    record->surface = SDL_SetVideoMode(320, 240, 32, 0);
    if (!record->surface) {
        fprintf(stderr, "%s.\n", SDL_GetError());
        exit(1);
    }
    record->pixels = static_cast<uint8_t *>(record->surface->pixels);
    SDL_WM_SetCaption(title, title);
    // From here SetMainWindowTitle, Load_Window_Icon and the menu actions act on this new window.
    Shell = record;
}

void Install_Shell_Hooks()
{
    // Routes the engine's front-end calls (present, title, icon, full screen, quit) to these SDL
    // and GTK functions. A video restart reopens SDL through Init_Video_SDL.
    FrontEnd.Present = Present_SDL;
    FrontEnd.SetTitle = SetMainWindowTitle;
    FrontEnd.SetIcon = Load_Window_Icon;
    FrontEnd.ToggleFullScreen = Toggle_FullScreen;
    FrontEnd.Quit = Menu_Exit;
    Video_Restart_Hook = Init_Video_SDL;
}

void SetMainWindowTitle(const char *text)
{
    SDL_WM_SetCaption(text, text);
    // The SDL caption is always set. The GTK title is only set when a shell window exists, so this
    // works before Create_Shell_Window and after Reset_Linux.
    if (Shell->pointer.window)
        gtk_window_set_title(GTK_WINDOW(Shell->pointer.window), text);
}

bool Load_Window_Icon(const uint8_t *bytes, size_t size)
{
    // Decoded from memory: the pixbuf library never opens a path of the game folder by itself.
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new();
    // The loader is closed even when the write failed. The icon is only taken when both steps
    // succeed.
    const bool written = gdk_pixbuf_loader_write(loader, bytes, size, nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf *icon = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // With no shell window the image is still decoded, and the return still reports success.
    if (icon && Shell->pointer.window)
        gtk_window_set_icon(GTK_WINDOW(Shell->pointer.window), icon);
    g_object_unref(loader);
    return icon != nullptr;
}

int SetApplicationIcon()
{
    return Load_Program_Icon(Load_Window_Icon);
}

void CloseSocket_Lin(int *socket)
{
    // After the descriptor is closed, the window title goes back to Product_Title.
    close(*socket);
    SetMainWindowTitle(Product_Title);
}

void Menu_Exit()
{
    // gtk_main_quit is only called while a gtk_main loop runs. At level 0, Exit does nothing.
    if (gtk_main_level() > 0)
        gtk_main_quit();
}

void Toggle_Menu_Bar()
{
    // The flag flips even in a shell made without entries. There is no bar to show or hide then,
    // so only the flag changes.
    MenuBarShown = MenuBarShown ? 0 : 1;
    if (!Shell->item_factory)
        return;
    GtkWidget *bar = gtk_item_factory_get_widget(Shell->item_factory, "<menu>");
    if (MenuBarShown)
        gtk_widget_show(bar);
    else
        gtk_widget_hide(bar);
}

void Menu_About()
{
    // The dialog is parented on the shell window when there is one. The text goes in as the
    // argument to "%s", so none of its characters act as a format.
    GtkWidget *dialog = gtk_message_dialog_new(
        Shell->pointer.window ? GTK_WINDOW(Shell->pointer.window) : nullptr,
        GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", About_Text);
    // Shell->about holds the dialog only while gtk_dialog_run keeps it modal. After OK or close,
    // the dialog is destroyed and the field is cleared.
    Shell->about = dialog;
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    Shell->about = nullptr;
}

int Get_Root_Window_Size(int *width, int *height)
{
    // Each call opens its own connection to the default X display and closes it before returning,
    // so it needs no GTK or SDL state.
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fputs("Failed to open default display.\n", stderr);
        // Returns -1 when no display can be opened; width and height are left untouched.
        return -1;
    }
    XWindowAttributes attributes;
    // The root window's attributes give the size of the whole root window.
    XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
    *width = attributes.width;
    *height = attributes.height;
    XCloseDisplay(display);
    return 0;
}

int Get_Screen_Size(int *width, int *height)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fputs("Failed to open default display.\n", stderr);
        return -1;
    }
    Screen *screen = DefaultScreenOfDisplay(display);
    // Returns -2 when there is no default screen. The connection is closed first, so no failure
    // leaves it open.
    if (!screen) {
        fputs("Failed to obtain the default screen of given display.\n", stderr);
        XCloseDisplay(display);
        return -2;
    }
    *width = WidthOfScreen(screen);
    *height = HeightOfScreen(screen);
    XCloseDisplay(display);
    return 0;
}
