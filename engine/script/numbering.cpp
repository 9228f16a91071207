// The instruction tables: handlers for the three kinds of script context, the compiler's operand
// readers, the generic reader's record sizes and the names behind them, all built at compile time
// from one row per id plus the list of ids that a context serves differently.

#include <cstdio>

#include "files/files.h"
#include "script/reset.h"
#include "script/script.h"

namespace {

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

// Whether a routine is built is kept beside it: the address of a routine defined elsewhere cannot
// be tested at compile time.
#define ENTRY(name) #name, name, true
#define PENDING(name) #name, nullptr, false
#define AS_GAME nullptr, nullptr, false

#include "script/numbering_table.h"

constexpr ContextOverride ContextOverrides[] = {
    {28, 28, ENTRY(Ani_Loop), PENDING(Stat_Loop)},
    {30, 30, ENTRY(Ani_Call_Function), AS_GAME},
    {39, 39, ENTRY(Ani_Stop_Function), AS_GAME},
    {79, 79, ENTRY(Ani_FuncBreak), AS_GAME},
    {88, 88, PENDING(Ani_Destroy_Current_Object), AS_GAME},
    {346, 346, ENTRY(Ani_Stop_Current_Function), AS_GAME},
    {78, 78, AS_GAME, PENDING(Stat_Play_Temp_Music)},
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
    {1392, 1392, PENDING(Ani_Set_Delay_Chr), AS_GAME},
    {1393, 1393, PENDING(Ani_Set_Delay_Obj), AS_GAME},
    {1394, 1394, ENTRY(Ani_Set_Delay_Reg), AS_GAME},
    {1424, 1424, PENDING(Stat_Set_Current_Selection), PENDING(Stat_Set_Current_Selection)},
    {1425, 1425, PENDING(Stat_Set_Current_Window), PENDING(Stat_Set_Current_Window)},
};

#undef ENTRY
#undef PENDING
#undef AS_GAME

enum Context { GAME, ANIMATION, STATUS };

constexpr InstructionHandler NotAvailable(Context context)
{
    return context == GAME ? Func_NotAvailable : context == ANIMATION ? Ani_NotAvailable : Stat_NotAvailable;
}

constexpr InstructionTable BuildHandlers(Context context)
{
    InstructionTable table{};
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        const InstructionRow &row = InstructionRows[id];
        table[id] = row.handler_built ? row.handler : NotAvailable(context);
    }
    if (context == GAME)
        return table;
    for (const ContextOverride &o : ContextOverrides) {
        const char *name = context == ANIMATION ? o.ani_name : o.stat_name;
        InstructionHandler handler = context == ANIMATION ? o.ani : o.stat;
        bool built = context == ANIMATION ? o.ani_built : o.stat_built;
        if (name == nullptr)
            continue;
        for (size_t id = o.first; id <= o.last; id++)
            table[id] = built ? handler : NotAvailable(context);
    }
    return table;
}

constexpr InstructionNameTable BuildNames(Context context)
{
    InstructionNameTable names{};
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        names[id] = InstructionRows[id].name;
    if (context == GAME)
        return names;
    for (const ContextOverride &o : ContextOverrides) {
        const char *name = context == ANIMATION ? o.ani_name : o.stat_name;
        if (name == nullptr)
            continue;
        for (size_t id = o.first; id <= o.last; id++)
            names[id] = name;
    }
    return names;
}

constexpr std::array<FuncReader, NUM_INSTRUCTIONS> BuildReaders()
{
    std::array<FuncReader, NUM_INSTRUCTIONS> readers{};
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        readers[id] = InstructionRows[id].reader_built ? InstructionRows[id].reader : FuncRead_NotAvailable;
    return readers;
}

constexpr InstructionNameTable BuildReaderNames()
{
    InstructionNameTable names{};
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        names[id] = InstructionRows[id].reader_name;
    return names;
}

constexpr std::array<uint8_t, NUM_INSTRUCTIONS> BuildSizes()
{
    std::array<uint8_t, NUM_INSTRUCTIONS> sizes{};
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        sizes[id] = InstructionRows[id].size;
    return sizes;
}

// The instruction id whose handler GameFuncs switches per context.
constexpr size_t LOOP_INSTRUCTION = 28;

} // namespace

constinit InstructionTable GameFuncs = BuildHandlers(GAME);
constinit const InstructionTable AniFuncs = BuildHandlers(ANIMATION);
constinit const InstructionTable MultiScriptFuncs = BuildHandlers(STATUS);
constinit const std::array<FuncReader, NUM_INSTRUCTIONS> FuncLoaders = BuildReaders();
constinit const std::array<uint8_t, NUM_INSTRUCTIONS> FuncParamSizes = BuildSizes();

constinit const InstructionNameTable InstructionNames = BuildNames(GAME);
constinit const InstructionNameTable AniFuncNames = BuildNames(ANIMATION);
constinit const InstructionNameTable MultiScriptFuncNames = BuildNames(STATUS);
constinit const InstructionNameTable FuncLoaderNames = BuildReaderNames();

void Func_DoNothing()
{
}

InstructionHandler Switch_Loop_Handler(InstructionHandler handler)
{
    InstructionHandler previous = GameFuncs[LOOP_INSTRUCTION];
    GameFuncs[LOOP_INSTRUCTION] = handler;
    return previous;
}

// ---------------------------------------------------------------------------
// Stand-ins for what this build does not have yet.
// ---------------------------------------------------------------------------

namespace {

[[noreturn]] void Trap_Not_Available(const char *name)
{
    char message[256];
    snprintf(message, sizeof message, "Instruction %s is not available in this build", name);
    TrapError(message);
}

// The name that the given table holds for the instruction being executed.
const char *Running_Instruction_Name(const InstructionNameTable &names)
{
    if (ThisFunc == nullptr)
        return "(unknown)";
    uint16_t id = ThisFunc[0] & 0xFFFF;
    return id < NUM_INSTRUCTIONS ? names[id] : "(unknown)";
}

} // namespace

void Func_NotAvailable()
{
    Trap_Not_Available(Running_Instruction_Name(InstructionNames));
}

void Ani_NotAvailable()
{
    Trap_Not_Available(Running_Instruction_Name(AniFuncNames));
}

void Stat_NotAvailable()
{
    Trap_Not_Available(Running_Instruction_Name(MultiScriptFuncNames));
}

bool Handler_Is_Pending(InstructionHandler handler)
{
    static constexpr InstructionHandler pending[] = {
        Func_NotAvailable, Ani_NotAvailable, Stat_NotAvailable,
    };
    for (InstructionHandler h : pending)
        if (h == handler)
            return true;
    return false;
}

void FuncRead_NotAvailable(BFile *, uint16_t, uint16_t id)
{
    QuitErrorf("Operand reader %s is not available in this build",
               id < NUM_INSTRUCTIONS ? FuncLoaderNames[id] : "(unknown)");
}

bool Reader_Is_Pending(FuncReader reader)
{
    return reader == FuncRead_NotAvailable;
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Script_Handlers()
{
    static constexpr InstructionTable AtStartUp = BuildHandlers(GAME);
    GameFuncs = AtStartUp;
}
