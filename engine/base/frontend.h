// The front-end hooks: the engine's only way to reach a front end. A program installs its own
// members before start-up; the start library has a null front end for running without a window.
// They sit in the base layer so that every library may call them (the random seed takes the clock).
#pragma once

#include <cstddef>
#include <cstdint>

// What the two programs show and ask for differently, one constant per program, installed with its
// hooks (FrontEnd.Program). The network code reads these texts only from here.
struct ProgramStrings {
    // The program's word in the repository's paths and names: "YARV/Builds/%s/Ver",
    // "YARV/Builds/%s/Files.txt" and the download counter's "000 YARV %s".
    const char *Builds;
    // The program file that the engine-update texts name.
    const char *Program_File;
    // The engine-update screen once an update has been fetched: its lines, each at x 8 and its row.
    struct ScreenLine {
        int16_t y;
        const char *text;
    };
    static constexpr size_t UPDATE_LINES = 6;
    ScreenLine Update_Lines[UPDATE_LINES];
    // Whether closing an HTTP socket puts the window title back to the product title.
    bool Close_Resets_Title;
};

// The Linux program's, which the null front end and the inert hooks carry too.
inline constexpr ProgramStrings YARVLIN_STRINGS = {
    "Lin",
    "YARVlin",
    {{96, "Download complete!"},
     {104, "The new program files are in the"},
     {112, "folder update beside YARVlin."},
     {120, "YARV has not replaced itself:"},
     {128, "copy them over it by hand and"},
     {136, "start YARV again."}},
    true,
};

struct FrontEndHooks {
    // Fills the four key planes of key_table from the keys held now, once per frame.
    void (*ReadKeys)();
    // Shows the frame that Show_Buffer has just converted into ScreenBuffer.
    void (*Present)();
    // Sets the window's title (plain text).
    void (*SetTitle)(const char *title);
    // Sets the window's icon from the bytes of an icon file (the engine reads the file, so game data
    // is opened only through its confined open); false when they are no icon the front end can load.
    bool (*SetIcon)(const uint8_t *bytes, size_t size);
    // Switches between a window and full screen.
    void (*ToggleFullScreen)();
    // Ends the front end's loop; the engine has set GameRunning to 0 first.
    void (*Quit)();
    // Ends the program at once with status 0 (the script instruction that ends it; GameRunning is
    // 0 already). A front end without a process of its own to end returns, and the frame goes on.
    void (*ExitProgram)();
    // Seconds since 1970: the one clock of every time-based seed.
    int64_t (*Clock)();
    // The program's own texts and paths; never null.
    const ProgramStrings *Program;
};

// Icon files are read whole into memory: a larger file is taken for no icon (every size an icon
// file holds, up to 256 x 256 at 32 bits, stays far below this).
constexpr size_t MAX_ICON_BYTES = 4 * 1024 * 1024;

// The value of the clock while no front end is installed, so that runs repeat exactly.
constexpr int64_t FIXED_CLOCK = 1000000000;

// The installed members. Until a program installs its own (and after Reset_Base) they are inert:
// no key is ever read, frames go nowhere, the title, full screen, quit and exit do nothing, every
// icon is taken (there is no window to refuse it), the clock stands at FIXED_CLOCK, and the texts
// are YARVlin's.
extern FrontEndHooks FrontEnd;
// 1 while the program runs; the hot keys and the script instruction that ends the program clear
// it, and a front end's loop ends at 0.
extern uint8_t GameRunning;

// Puts the inert members back, and the program running.
void ResetFrontEnd();
