// The rows of the instruction numbering and the ids a context serves differently, for the three
// libraries that build tables from them. The includer defines ENTRY, PENDING, READ_ENTRY and
// READ_PENDING (each expands to: name text, routine or null, built) and includes this inside an
// anonymous namespace; the routines a library may not refer to it expands to null. The macros end here.
#pragma once

struct InstructionRow {
    const char *name;
    InstructionHandler handler;
    bool handler_built;
    const char *reader_name;
    FuncReader reader;
    bool reader_built;
    uint8_t size;
};

// Ids whose handler in the animation or status-object table is not their game handler.
// A name of none keeps the game table's entry.
struct ContextOverride {
    uint16_t first;
    uint16_t last;
    const char *ani_name;
    InstructionHandler ani;
    bool ani_built;
    const char *stat_name;
    InstructionHandler stat;
    bool stat_built;
};

#define AS_GAME nullptr, nullptr, false

#include "script/numbering_table.h"

// A missing row would otherwise be filled with an unnamed, empty entry.
static_assert(std::size(InstructionRows) == NUM_INSTRUCTIONS);

constexpr ContextOverride ContextOverrides[] = {
    {28, 28, ENTRY(Ani_Loop), ENTRY(Stat_Loop)},
    {30, 30, ENTRY(Ani_Call_Function), AS_GAME},
    {39, 39, ENTRY(Ani_Stop_Function), AS_GAME},
    {79, 79, ENTRY(Ani_FuncBreak), AS_GAME},
    {88, 88, ENTRY(Ani_Destroy_Current_Object), AS_GAME},
    {346, 346, ENTRY(Ani_Stop_Current_Function), AS_GAME},
    {78, 78, AS_GAME, ENTRY(Stat_Play_Temp_Music)},
    // Animation frames and delays, collision tests, the boundary-event abort and the
    // character-variable function control: not in status-object scripts.
    {80, 84, AS_GAME, ENTRY(Func_DoNothing)},
    {347, 349, AS_GAME, ENTRY(Func_DoNothing)},
    {379, 382, AS_GAME, ENTRY(Func_DoNothing)},
    {385, 386, AS_GAME, ENTRY(Func_DoNothing)},
    {472, 472, AS_GAME, ENTRY(Func_DoNothing)},
    {816, 821, AS_GAME, ENTRY(Func_DoNothing)},
    {846, 846, AS_GAME, ENTRY(Func_DoNothing)},
    {949, 956, AS_GAME, ENTRY(Func_DoNothing)},
    {1178, 1178, AS_GAME, ENTRY(Func_DoNothing)},
    // Layer-offset adjustments and object drawing: game, object and player scripts only.
    {1263, 1280, ENTRY(Func_DoNothing), ENTRY(Func_DoNothing)},
    {1408, 1408, ENTRY(Func_DoNothing), ENTRY(Func_DoNothing)},
    {1392, 1392, ENTRY(Ani_Set_Delay_Chr), AS_GAME},
    {1393, 1393, ENTRY(Ani_Set_Delay_Obj), AS_GAME},
    {1394, 1394, ENTRY(Ani_Set_Delay_Reg), AS_GAME},
    {1424, 1424, ENTRY(Stat_Set_Current_Selection), ENTRY(Stat_Set_Current_Selection)},
    {1425, 1425, ENTRY(Stat_Set_Current_Window), ENTRY(Stat_Set_Current_Window)},
};

#undef AS_GAME
#undef ENTRY
#undef PENDING
#undef READ_ENTRY
#undef READ_PENDING

enum Context { GAME, ANIMATION, STATUS };
