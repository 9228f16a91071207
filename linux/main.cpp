// Start-up and shutdown of the Linux program.
#include "linux/main.h"

#include "linux/audio.h"
#include "linux/front.h"
#include "linux/joysticks.h"
#include "linux/keys.h"
#include "linux/pace.h"

#include "assembly/assembly.h"
#include "base/base.h"
#include "base/frontend.h"
#include "game/start/start.h"

#include <SDL.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

const char *const Usage_Text =
    "usage: YARVlin [OPTION]...\n"
    "Plays a game in a window. Start it in its run folder, beside the engine's folder \"data\" and the\n"
    "games' folders. Options:\n"
    "  -game NAME                       the game in the folder NAME beside the program (a folder\n"
    "                                   holding \"ver\"), or the installed game gdf/NAME.gdf\n"
    "  -warp ZONE ACT CHAR1 CHAR2 MODE  start at that zone (a number or the zone's name) and act,\n"
    "                                   with those characters and play mode (0 or 1 one view, 2 two)\n"
    "  -regs N REG VALUE ...            preset N registers (REG a number, or U and a number for a\n"
    "                                   game register) before the game starts\n"
    "  -nomusic                         play sound effects only\n"
    "  -pack                            accepted and ignored\n"
    "  --help                           print this and end\n"
    "Without -game the program starts gdf/default.gdf, else the folder \"game\". Every on-screen\n"
    "message is also written to standard error.\n";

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

static bool Asks_For_Help(int argc, char **argv)
{
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-help") == 0 || strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

int Lin_Main(int argc, char **argv)
{
    Install_Engine();
    // Before anything that needs a display or the data folder.
    if (Asks_For_Help(argc, argv)) {
        fputs(Usage_Text, stdout);
        return 0;
    }
    Echo_Messages(true);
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
