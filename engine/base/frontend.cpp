// The front-end hooks and their inert members.
#include "base/frontend.h"

namespace {

void NoKeys() {}
void NoPresent() {}
void NoTitle(const char *) {}
int NoIcon() { return 0; }
void NoFullScreen() {}
void NoQuit() {}
int64_t FixedClock() { return FIXED_CLOCK; }

constexpr FrontEndHooks Inert = {NoKeys, NoPresent, NoTitle, NoIcon, NoFullScreen, NoQuit, FixedClock};

} // namespace

FrontEndHooks FrontEnd = Inert;

void ResetFrontEnd()
{
    FrontEnd = Inert;
}
