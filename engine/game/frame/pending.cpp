// Stand-in for the selection screen until it is merged.
#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/frame/pending.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "script/script.h"

void Game_Selection()
{
    QuitError("Game_Selection is not available in this build");
}
