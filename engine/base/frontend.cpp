// The front-end hooks and their inert members.
#include "base/frontend.h"

namespace {

// Inert front-end members for running without a window: each does nothing, accepts any icon or
// returns FIXED_CLOCK, and ResetFrontEnd puts them back with the program running.
void NoKeys() {}
void NoPresent() {}
void NoTitle(const char *) {}
bool AnyIcon(const uint8_t *, size_t) { return true; }
void NoFullScreen() {}
void NoQuit() {}
void NoExit() {}
int64_t FixedClock() { return FIXED_CLOCK; }

// The members are listed in FrontEndHooks' declaration order, since aggregate initialization fills
// them by position.
constexpr FrontEndHooks Inert = {NoKeys,       NoPresent, NoTitle, AnyIcon,          NoFullScreen,
                                   NoQuit,       NoExit,    FixedClock, &YARVLIN_STRINGS};

} // namespace

FrontEndHooks FrontEnd = Inert;
uint8_t GameRunning = 1;

void ResetFrontEnd()
{
    FrontEnd = Inert;
    GameRunning = 1;
}
