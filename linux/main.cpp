// Start-up and shutdown of the Linux program.
#include "linux/main.h"

#include "linux/audio.h"
#include "linux/front.h"
#include "linux/joysticks.h"
#include "linux/keys.h"
#include "linux/pace.h"

#include "assembly/assembly.h"
#include "base/frontend.h"
#include "game/start/start.h"

#include <SDL.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int64_t Wall_Clock()
{
    return int64_t(time(nullptr));
}

} // namespace

void Install_Lin_Hooks()
{
    Install_Shell_Hooks();
    FrontEnd.ReadKeys = Check_Keys_SDL;
    FrontEnd.ExitProgram = Lin_Exit_Program;
    FrontEnd.Clock = Wall_Clock;
    FrontEnd.Program = &YARVLIN_STRINGS;
}

void Lin_Shutdown()
{
    // The mixer stops before anything it reads is torn down.
    Close_Audio_SDL();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    unsetenv("SDL_WINDOWID");
}

void Lin_Exit_Program()
{
    if (gtk_main_level() > 0)
        gtk_main_quit();
    // SDL is shut down first so that no SDL thread runs on while the process exits.
    Lin_Shutdown();
    exit(0);
}

int Lin_Main(int argc, char **argv)
{
    Install_Engine();
    gtk_init(&argc, &argv);
    // The window-size hint records are constant tables (WindowHints).
    if (SDL_Init(SDL_INIT_TIMER) < 0) {
        fprintf(stderr, "Error: unable to initialize timer: %s\n", SDL_GetError());
        return 1;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "%s.\n", SDL_GetError());
        exit(1);
    }
    // The hooks first: the window connects the mouse handlers it finds set.
    Install_Lin_Hooks();
    Create_Shell_Window(&Main_Shell, Product_Title, MenuEntryTable);
    g_idle_add(Lin_MainLoop, Main_Shell.pointer.window);
    gtk_key_snooper_install(Key_Snooper, nullptr);
    if (!Data_Folder_Present()) {
        // Not started from its own folder is a failure, so the status says so.
        fputs(Data_Missing_Text, stderr);
        Lin_Shutdown();
        return 1;
    }
    Parse_Command_Line(argc, argv);
    Initialize_Everything();
    if (Start_Audio_SDL() < 0) {
        fputs("Couldn't start mixer!\n", stderr);
        SDL_Quit();
        return -1;
    }
    // Two seconds when a joystick opened, none without one; sound is already playing.
    Joystick_Init();
    gtk_main();
    Lin_Shutdown();
    return 0;
}
