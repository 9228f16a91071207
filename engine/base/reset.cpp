// Reset_Base: every part of the base layer's state back to its start-up value.
#include "base/base.h"
#include "base/frontend.h"
#include "base/messagecount.h"
#include "base/sys.h"

#include <cstdlib>
#include <cstring>

void Reset_Base()
{
    memset(MainFolder, 0, sizeof MainFolder);
    memset(DataFolder, 0, sizeof DataFolder);
    memset(GameFolder, 0, sizeof GameFolder);
    CMDLN_vmode = 2;
    memset(GameName, 0, sizeof GameName);
    memset(GameFullName, 0, sizeof GameFullName);
    MainDrive = 0;
    memset(CMDLN_GameName, 0, sizeof CMDLN_GameName);
    PauseMusic = 0;
    PauseSFX = 0;

    SetFatalHook(nullptr);

    memset(MessageStrings, 0, sizeof MessageStrings);
    memset(MessageTimer, 0, sizeof MessageTimer);
    // Zeroes the count that MessageCount reports and turns off the echo to stderr, under
    // MessageLock.
    Reset_Base_Messages();

    // rnd's sequence starts over: the first call makes rns 12345 and returns 0.
    rns = 0;

    FreeDirectoryListing();

    ResetFrontEnd();
    // Closes every kept root descriptor and forgets the cached working folder, so the next open
    // looks each root up by its name again.
    Reset_Base_Sys();
}
