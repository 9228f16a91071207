// The Linux program's start-up and shutdown: GTK and SDL, the shell window, the frame tick, the
// engine's start-up, then the GTK main loop until the program is ended.
#pragma once

// Data_Missing_Text, what start-up writes when the current folder holds no folder "data", and the
// test for that folder, Data_Folder_Present, are start-up's (game/start/start.h).

// The process entry: returns the exit status (0 after a user's end, 1 when the timer or the data
// folder is missing, -1 when the audio output cannot be opened; video that cannot start ends the
// process with 1).
int Lin_Main(int argc, char **argv);
// Points every front-end hook at this front end: the shell's, the keyboard, the end of the
// program, the wall clock, the program's texts (YARVLIN_STRINGS).
void Install_Lin_Hooks();
// SDL video and SDL shut down, SDL_WINDOWID removed.
void Lin_Shutdown();
// The script's end of the program: the main loop quit, SDL shut down, the process ended with 0.
[[noreturn]] void Lin_Exit_Program();
