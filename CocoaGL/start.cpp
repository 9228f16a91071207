// The macOS program's start-up (before the application exists), its main interface, and the
// title and icon services.
#include "CocoaGL/CocoaGL.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "game/start/start.h"
#include "script/script.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace CocoaGL {

uint8_t initted;

namespace {

int64_t Wall_Clock()
{
    return int64_t(::time(nullptr));
}

void Present_Main_View()
{
    if (mainview)
        mainview->setNeedsDisplay(true);
}

// The frame itself ends the process once GameRunning is 0.
void No_Quit() {}

[[noreturn]] void Exit_Program()
{
    exit(0);
}

// Every view shows 32-bit pixels: the converters of BitFlag 32, both palette banks packed for it.
void Video_Restart()
{
    if (BitFlag == 32)
        return;
    BitFlag = 32;
    for (int i = 0; i < PALETTE_BANKS * PALETTE_REGISTERS; i++)
        Palettes[i] = Pack_Colour(GetPalEntries + 3 * i);
}

} // namespace

void Install_YARV_Hooks()
{
    FrontEnd.ReadKeys = Check_Keys;
    FrontEnd.Present = Present_Main_View;
    FrontEnd.SetTitle = SetMainWindowTitle;
    FrontEnd.SetIcon = Load_Application_Icon;
    FrontEnd.ToggleFullScreen = ToggleFullScreen;
    FrontEnd.Quit = No_Quit;
    FrontEnd.ExitProgram = Exit_Program;
    FrontEnd.Clock = Wall_Clock;
    FrontEnd.Program = &YARV_STRINGS;
    Video_Restart_Hook = Video_Restart;
}

std::string Program_Folder(const char *program_path)
{
    const std::string path = program_path ? program_path : "";
    const size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const size_t last = path.find_last_of("/\\");
    if (last == std::string::npos || last < start)
        return ".";
    return path.substr(start, last - start);
}

bool Enter_Installation_Folder(const char *program_path)
{
    // An empty folder cannot be entered: the current one stays.
    SysChangeFolder(Program_Folder(program_path).c_str());
    SysChangeFolder("../../..");
    return Data_Folder_Present();
}

void E02Init(int argc, char **argv)
{
    if (initted)
        return;
    if (!Enter_Installation_Folder(argc > 0 ? argv[0] : nullptr)) {
        // Not started from its own folder is a failure, so the status says so.
        fputs(Data_Missing_Text, stderr);
        if (char *here = getcwd(nullptr, 0)) {
            fputs(here, stderr);
            free(here);
        }
        exit(1);
    }
    // As in the Linux program: no message is only drawn, where it may be unreadable.
    Echo_Messages(true);
    Parse_Command_Line(argc, argv);
    Initialize_Everything();
    // Without sound the program runs on, silent.
    StartAudioDevice();
    initted = 1;
}

void Load_Main_Interface()
{
    // Both live as long as the application.
    NSApp->setDelegate(new AppDelegate);
    NSWindow *window = (new NSWindow)->initWithContentRect_styleMask_backing_defer(
        NSMakeRect(0, 0, 320, 240), NSTitledWindowMask | NSClosableWindowMask | NSMiniaturizableWindowMask,
        NSBackingStoreBuffered, false);
    BasicOpenGLView *view = (new BasicOpenGLView)->initWithFrame(NSMakeRect(0, 0, 320, 240));
    window->setContentView(view);
    view->release();
    view->awakeFromNib();
    window->center();
    window->makeKeyAndOrderFront(nullptr);
}

void SetMainWindowTitle(const char *text)
{
    if (mainwindow)
        mainwindow->setTitle(text);
}

bool Load_Application_Icon(const uint8_t *bytes, size_t size)
{
    NSImage *image = (new NSImage)->initWithData(bytes, size);
    const bool valid = image->isValid();
    if (valid && NSApp)
        NSApp->setApplicationIconImage(image);
    image->release();
    return valid;
}

uint8_t SetApplicationIcon()
{
    return Load_Program_Icon(Load_Application_Icon);
}

} // namespace CocoaGL
