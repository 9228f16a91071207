// The instruction numbering's names and record sizes, and the stand-ins for handlers this build does
// not have. The handler tables are built with the handlers (script/instructions/handlertables.cpp),
// the operand readers' table with the compiler (files/compiler/readertable.cpp), from the same rows.

#include "script/script.h"

namespace {

// Only names here: no routine of the libraries above is referred to.
#define ENTRY(name) #name, nullptr, true
#define PENDING(name) #name, nullptr, false
#define READ_ENTRY(name) #name, nullptr, true
#define READ_PENDING(name) #name, nullptr, false

#include "script/numbering_rows.h"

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

constexpr InstructionTable FallbackTable(InstructionHandler handler)
{
    InstructionTable table{};
    table.fill(handler);
    return table;
}

} // namespace

constinit const std::array<uint8_t, NUM_INSTRUCTIONS> FuncParamSizes = BuildSizes();

constinit const InstructionNameTable InstructionNames = BuildNames(GAME);
constinit const InstructionNameTable AniFuncNames = BuildNames(ANIMATION);
constinit const InstructionNameTable MultiScriptFuncNames = BuildNames(STATUS);
constinit const InstructionNameTable FuncLoaderNames = BuildReaderNames();

// Until the instruction library sets them, every instruction reports that it is not available.
static constinit const InstructionTable NoGameHandlers = FallbackTable(Func_NotAvailable);
static constinit const InstructionTable NoAniHandlers = FallbackTable(Ani_NotAvailable);
static constinit const InstructionTable NoStatHandlers = FallbackTable(Stat_NotAvailable);
const InstructionHandler *Default_Game_Handlers = NoGameHandlers.data();
const InstructionHandler *Default_Ani_Handlers = NoAniHandlers.data();
const InstructionHandler *Default_Stat_Handlers = NoStatHandlers.data();

void Func_DoNothing()
{
}

namespace {

void Force_Load_Not_Available(bool zone)
{
    TrapError(zone ? "Read_Zone_File is not available in this build"
                   : "Read_Act_Data is not available in this build");
}

} // namespace

void (*Force_Load_Definitions)(bool zone) = Force_Load_Not_Available;

namespace {

void Reload_Not_Available(const char *, uint8_t)
{
    TrapError("Read_Player_File is not available in this build");
}

} // namespace

void (*Reload_Character_Files)(const char *path, uint8_t type) = Reload_Not_Available;

namespace {

uint16_t *Key_Map_Code_Not_Available(uint32_t, uint32_t, uint32_t)
{
    TrapError("KeyMap is not available in this build");
}

void Save_Key_Maps_Not_Available()
{
    TrapError("Save_KeyMap_File is not available in this build");
}

} // namespace

uint16_t *(*Key_Map_Code)(uint32_t map, uint32_t entry, uint32_t slot) = Key_Map_Code_Not_Available;
void (*Save_Key_Maps)() = Save_Key_Maps_Not_Available;

// ---------------------------------------------------------------------------
// Stand-ins for what this build does not have yet.
// ---------------------------------------------------------------------------

namespace {

[[noreturn]] void Trap_Not_Available(const char *name)
{
    TrapErrorf("Instruction %s is not available in this build", name);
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
