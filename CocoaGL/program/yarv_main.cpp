// The macOS program YARV: the engine is assembled and starts first, in the folder that holds the
// application package, then the application with its main window runs.
#include "CocoaGL/CocoaGL.h"

#include "assembly/assembly.h"

int main(int argc, char **argv)
{
    Install_Engine();
    CocoaGL::Install_YARV_Hooks();
    CocoaGL::E02Init(argc, argv);
    NSMainInterface = CocoaGL::Load_Main_Interface;
    return NSApplicationMain(argc, argv);
}
