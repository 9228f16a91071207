// The handler tables of the three kinds of script context, built at compile time from the rows of
// the instruction numbering: they refer to every handler, so they sit with the handlers.

#include "objects/behaviours/behaviours.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/sound.h"

namespace {

// Each macro gives a row's three fields: the name as text, the handler and whether it is built;
// PENDING rows are not built, so BuildHandlers fills their entries with the context's NotAvailable
// handler.
#define ENTRY(name) #name, name, true
#define PENDING(name) #name, nullptr, false
#define READ_ENTRY(name) #name, nullptr, true
#define READ_PENDING(name) #name, nullptr, false

#include "script/numbering_rows.h"

constexpr InstructionHandler NotAvailable(Context context)
{
    return context == GAME ? Func_NotAvailable : context == ANIMATION ? Ani_NotAvailable : Stat_NotAvailable;
}

constexpr InstructionTable BuildHandlers(Context context)
{
    InstructionTable table{};
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        const InstructionRow &row = InstructionRows[id];
        // A row not built gets the context's fallback: for example, a PENDING row in the animation
        // table gets Ani_NotAvailable.
        table[id] = row.handler_built ? row.handler : NotAvailable(context);
    }
    // The game table keeps the rows as they are; overrides change only the animation and status
    // tables.
    if (context == GAME)
        return table;
    for (const ContextOverride &o : ContextOverrides) {
        const char *name = context == ANIMATION ? o.ani_name : o.stat_name;
        InstructionHandler handler = context == ANIMATION ? o.ani : o.stat;
        bool built = context == ANIMATION ? o.ani_built : o.stat_built;
        // An override with no name for this context leaves that context's entries as the rows set
        // them.
        if (name == nullptr)
            continue;
        // The range is inclusive, and where overrides overlap the later one wins.
        for (size_t id = o.first; id <= o.last; id++)
            table[id] = built ? handler : NotAvailable(context);
    }
    return table;
}

// The instruction id whose handler GameFuncs switches per context.
constexpr size_t LOOP_INSTRUCTION = 28;

} // namespace

// GameFuncs stays writable so that its loop entry can be switched; constinit fills all three
// tables before any dynamic initialiser runs.
constinit Game_Handler_Table GameFuncs = BuildHandlers(GAME);
constinit const InstructionTable AniFuncs = BuildHandlers(ANIMATION);
constinit const InstructionTable MultiScriptFuncs = BuildHandlers(STATUS);

InstructionHandler Switch_Loop_Handler(InstructionHandler handler)
{
    // The old entry is read first so the caller can put it back; the store goes through Entry,
    // which tells the step loop.
    InstructionHandler previous = GameFuncs[LOOP_INSTRUCTION];
    GameFuncs[LOOP_INSTRUCTION] = handler;
    return previous;
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Instructions()
{
    // A second copy built the same way undoes every switched entry, and the whole-table store
    // tells the step loop of each id.
    static constexpr InstructionTable AtStartUp = BuildHandlers(GAME);
    GameFuncs = AtStartUp;

    LockedPlayer = LockedPlayer2 = LockedPlayer3 = nullptr;
    LockedObject = LockedObject2 = LockedObject3 = nullptr;
    // Points the calls back at the real functions, undoing any recording fakes a test left.
    Collision_Calls = Collision_Test_Calls{Projectile_Collisions};
    Stat_Music = Stat_Music_Calls{Play_Temp_Music};
    Reset_Kept_Placings();
}
