// The live status object the status-object instructions act on, and its checked parts. Internal to
// the interpreter.
#pragma once

#include <cstdint>

#include "objects/objects.h"
#include "script/script.h"

namespace stat_state {

// The live state of the current object and its definition; none (and the instruction does
// nothing) when the current object holds no live state.
struct Running_Stat {
    ActiveStatObj *state;
    const StatusObjectDef *def;
};

inline Running_Stat Current_Stat()
{
    ActiveStatObj *state = Stat_Object_Of(CurrObj);
    if (!state || state->Definition >= NumStatusObjects)
        return {nullptr, nullptr};
    return {state, &Status_Objects[state->Definition]};
}

// A number a script names must exist in the live state: else the script stops, naming the number
// and how many there are.
inline int32_t &Stat_Variable(const Running_Stat &r, uint32_t n)
{
    if (!r.state->Variables || n >= r.state->NumVariables) [[unlikely]]
        TrapErrorf("Status Object Variable ID %d is out of range (%u variables)", int32_t(n),
                   uint32_t(r.state->NumVariables));
    return r.state->Variables[n];
}

inline ActiveStatItem &Stat_Item(const Running_Stat &r, uint32_t n)
{
    if (!r.state->Items || n >= r.state->NumItems) [[unlikely]]
        TrapErrorf("Status Object Item ID %d is out of range (%u items)", int32_t(n), uint32_t(r.state->NumItems));
    return r.state->Items[n];
}

// Window n of the definition: live record n + 2.
inline uint8_t Stat_Window_Record(const Running_Stat &r, uint32_t n)
{
    const uint32_t defined = r.state->NumWindows >= STAT_FIRST_DEFINED_WINDOW
                                 ? r.state->NumWindows - STAT_FIRST_DEFINED_WINDOW
                                 : 0;
    if (!r.state->Windows || n >= defined) [[unlikely]]
        TrapErrorf("Status Object Window ID %d is out of range (%u windows)", int32_t(n), defined);
    return uint8_t(n + STAT_FIRST_DEFINED_WINDOW);
}

// The live record of a window code in a state that has the window: the code plus two, the top
// windows' codes wrapping round to records 0 and 1, so that one range check covers every code.
inline uint8_t Stat_Live_Of_Code(uint8_t code)
{
    return uint8_t(code + STAT_FIRST_DEFINED_WINDOW);
}

// A window code: 0-253 window n of the definition, 254 the camera window, 255 the screen window.
inline uint8_t Stat_Coded_Window(const Running_Stat &r, uint8_t code)
{
    const uint8_t live = Stat_Live_Of_Code(code);
    if (live < r.state->NumWindows && r.state->Windows) [[likely]]
        return live;
    if (code == STAT_CAMERA_WINDOW)
        return STAT_LIVE_CAMERA_WINDOW;
    if (code == STAT_SCREEN_WINDOW)
        return STAT_LIVE_SCREEN_WINDOW;
    return Stat_Window_Record(r, code);
}

// An arrival counts in the mover's Counter variable; one naming no variable counts nothing.
inline void Stat_Count_Arrival(const Running_Stat &r, uint8_t counter)
{
    if (r.state->Variables && counter < r.state->NumVariables)
        r.state->Variables[counter]++;
}

} // namespace stat_state
