// The one place that resets the whole engine for the tests.
#include "testsupport.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "CommonIO/buffer/buffer.h"
#include "Scrollers/Scrollers.h"
#include "base/base.h"
#include "brask/brask.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "game/game.h"
#include "game/savestate/savestate.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "objects/spawn/objfile.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

void Reset_Engine_State()
{
    // Top layer first: the compiler closes its include files through the file layer, players and
    // objects release their schedulers through the interpreter.
    Reset_SaveState();
    Reset_Frame();
    Reset_Net_Screen();
    Reset_Start();
    Reset_GameLoad();
    Reset_Flow();
    Reset_Objects_Passes();
    Reset_Objects_Spawn();
    Reset_Compiler();
    Reset_Instructions();
    Reset_Objects_Behaviours_State();
    Reset_Brask();
    Reset_Objects();
    Reset_Net();
    Reset_Sound_Mixer();
    Reset_Sound();
    Reset_Scrollers();
    Reset_Game();
    Reset_CommonIO_Blitters();
    Reset_CommonIO_Buffer();
    Reset_CommonIO();
    Reset_Script();
    Reset_Files();
    Reset_Base();
}
