// The one place that resets the whole engine for the tests.
#include "testsupport.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "net/net.h"
#include "objects/objects.h"
#include "script/script.h"
#include "sound/sound.h"

void Reset_Engine_State()
{
    // Top layer first: players and objects release their schedulers through the interpreter.
    Reset_Brask();
    Reset_Objects();
    Reset_Script();
    Reset_Files();
    Reset_Game();
    Reset_CommonIO();
    Reset_Sound();
    Reset_Net();
}
