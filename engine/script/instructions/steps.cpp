// The step forms of the handlers, by instruction id, and the step loop the schedulers run: it
// takes the steps of the value and jump instructions in line (their bodies from forms.h), each
// body jumping straight to the next, so a script's hot arithmetic costs no call per instruction.

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "script/instructions/forms.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"

using namespace operands;

#define YARV_VALUE_FORM(NAME, ...) uint32_t Step_##NAME(int32_t *record, uint32_t at);
#define YARV_JUMP_FORM YARV_VALUE_FORM
YARV_STEP_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM

namespace slots {

namespace {

// One per handler with a step form, in list order; 0 for the ids whose step is called.
enum Form : uint16_t {
    CALLED_STEP,
#define YARV_VALUE_FORM(NAME, ...) FORM_##NAME,
#define YARV_JUMP_FORM YARV_VALUE_FORM
    YARV_STEP_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM
    FORM_COUNT
};

std::array<Form, NUM_INSTRUCTIONS> Forms;

// What the loop dispatches on, per id: the handler the running table must hold there for the loop
// to run the id's body in line, and where in the loop that body is. Two tables indexed alike in one
// block, so that a dispatch reaches both from one base. Filled on the loop's first run, since only
// the loop knows its bodies.
struct Dispatch_Tables {
    std::array<InstructionHandler, NUM_INSTRUCTIONS> known;
    std::array<const void *, NUM_INSTRUCTIONS> body;
};
Dispatch_Tables Dispatch;
bool Dispatch_Filled = false;

// Where the loop goes per id, for a table whose entries cannot change unseen: GameFuncs, each of
// whose writes is told at once (Game_Handler_Written), and the two constant tables. An entry is the
// id's body where the table holds the handler the body stands for, else the general handler run; so
// the loop compares no entry on the way. Any other table (a private copy, which may change at any
// time) goes through Compared_Bodies, whose every entry is the compare of the table's entry.
typedef std::array<const void *, NUM_INSTRUCTIONS> Body_Table;
Body_Table Game_Bodies, Animation_Bodies, Status_Bodies, Compared_Bodies;
// The general handler run, where the tables above send an id whose handler has no body.
const void *Handler_Body;

const void *Body_For(const InstructionHandler *table, size_t id)
{
    return table[id] == Dispatch.known[id] ? Dispatch.body[id] : Handler_Body;
}

const void *const *Bodies_Of(const InstructionHandler *handlers)
{
    if (handlers == GameFuncs.data())
        return Game_Bodies.data();
    if (handlers == AniFuncs.data())
        return Animation_Bodies.data();
    if (handlers == MultiScriptFuncs.data())
        return Status_Bodies.data();
    return Compared_Bodies.data();
}

// The instruction id of a record: the low 16 bits of word 0.
inline uint16_t Id_Of(const int32_t *record)
{
    return static_cast<uint16_t>(record[0] & 0xFFFF);
}

// A caller whose nested run of a script function of its own scheduler goes on in the same loop:
// its slot, its handler table and its record. The loop takes a nested run only where the
// interpreter state is the caller's own (its slot current on a running scheduler, no stop pending),
// so the state the run puts back follows from these, without a copy of it read and kept on every
// call.
struct Waiting_Caller {
    RunningSlot run;
    const InstructionHandler *handlers;
    int32_t *record;
};

// The size of the register file as the loop's bodies see it, taken when a loop starts and again
// after every handler that runs outside the bodies (the bodies only compute values and move the
// index; resizing the file is left to handlers). A register operand is then checked against a size
// at hand instead of one recomputed from the game's count in every body, and since an int32 store
// cannot alias it, no store of a body makes the compiler read it again.
size_t Loop_Register_Count;

void Take_Register_File()
{
    Loop_Register_Count = size_t{NUM_RESERVED_REGISTERS} + Num_Registers;
}

// Reports a register operand outside the file. Given the operand's place, so that a body readies
// no argument for the report.
[[noreturn, gnu::cold, gnu::noinline]] void Trap_Register_At(const int32_t *word)
{
    Trap_Register(*word);
}

// The register operand class of the loop's bodies: the same check and the same place as Reg's,
// against the size taken above.
struct Loop_Reg : Reg {
    template <int Slot>
    [[gnu::always_inline]] static int32_t *Place(int32_t *word)
    {
        const uint32_t id = uint32_t(*word);
        if (id >= Loop_Register_Count) [[unlikely]]
            Trap_Register_At(word);
        return &Registers[id];
    }
};

// Where the taken jumps went last, by the jump's index and its function's code. A jump's target is
// read from its record, which is read through the code by index: two loads in a row stand between
// one instruction's index and the next one's record, on every taken jump. A jump that goes where the
// one at its place went last goes on at the index remembered here, whose load waits only on the
// jump's own index; the target read from the record is compared on the side (a branch the processor
// predicts), so the remembered index is only ever used where it is the target. Only a hint: what it
// holds never changes what runs, so no reset clears it.
constexpr size_t REMEMBERED_JUMPS = 1024;
uint32_t Last_Jump_Targets[REMEMBERED_JUMPS];

// The place of the jump at index in code: the code's address spreads the functions over the places,
// so that jumps at the same index of different functions rarely take each other's.
inline size_t Jump_Slot(int32_t *const *code, size_t index)
{
    return (index + (reinterpret_cast<uintptr_t>(code) >> 4)) % REMEMBERED_JUMPS;
}

// Whether a jump form's record names one target: a switch picks its target by a value, so that what
// its jump went to last foretells little, and it goes on at the target its record names.
template <uint32_t (*Body)(int32_t *)>
constexpr bool One_Target = true;
#define YARV_SWITCH_TARGETS(V)                                 \
    template <> constexpr bool One_Target<Switch<V>> = false;  \
    template <> constexpr bool One_Target<StateSwitch<V>> = false;
YARV_SWITCH_TARGETS(Loop_Reg)
YARV_SWITCH_TARGETS(Chr)
YARV_SWITCH_TARGETS(Obj)
#undef YARV_SWITCH_TARGETS

// Nested runs taken inside one loop; deeper ones enter the loop again through the handler.
constexpr int MOST_WAITING_CALLERS = 8;

// Room for a waiting caller, left unwritten until a nested run takes it: the loop is entered for
// every slot of every pass, most of which call nothing.
union Caller_Place {
    Caller_Place() {}
    Waiting_Caller caller;
};

// Runs a live slot as Run_Slot does (slots.h), with the bodies of the step forms in line and each
// body ending in a dispatch of its own: a jump straight to the next body, no jump back to a shared
// head, so that the processor predicts each body's successor from that body. A nested run of a
// function of the running scheduler continues in this loop as Func_RunFunction would run it (the
// caller waits on a small stack), which spares the entry and exit of a loop per call.
void Run_Slot_Threaded(FuncStruct *fs, const InstructionHandler *handlers, uint16_t slot)
{
    static const void *const Bodies[FORM_COUNT] = {
        &&called_step,
#define YARV_VALUE_FORM(NAME, ...) &&form_##NAME,
#define YARV_JUMP_FORM YARV_VALUE_FORM
        YARV_STEP_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM
    };
    if (!Dispatch_Filled) [[unlikely]] {
        for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
            Dispatch.known[id] = Known_Handlers[id];
            Dispatch.body[id] = Bodies[Forms[id]];
            // Every function ends in a stop of itself, run once per call: taken in line, as the
            // other handlers are not, since a nested run pays it on every return.
            if (GameFuncs[id] == Func_Stop_Current_Function) {
                Dispatch.known[id] = Func_Stop_Current_Function;
                Dispatch.body[id] = &&stop_current;
            }
            // A nested run, paid on every call of a script function: taken in this loop.
            if (GameFuncs[id] == Func_Run_Function) {
                Dispatch.known[id] = Func_Run_Function;
                Dispatch.body[id] = &&run_function;
            }
#define YARV_DIRECT_FORM(NAME)                     \
    if (GameFuncs[id] == NAME) {                   \
        Dispatch.known[id] = NAME;                 \
        Dispatch.body[id] = &&direct_##NAME;       \
    }
            YARV_DIRECT_FORMS
#undef YARV_DIRECT_FORM
        }
        Handler_Body = &&other_handler;
        for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
            Game_Bodies[id] = Body_For(GameFuncs.data(), id);
            Animation_Bodies[id] = Body_For(AniFuncs.data(), id);
            Status_Bodies[id] = Body_For(MultiScriptFuncs.data(), id);
            Compared_Bodies[id] = &&compared_entry;
        }
        Dispatch_Filled = true;
    }

    RunningSlot run{fs, slot, fs->SlotFunctions[slot]};
    int32_t *const *code = fs->FunctionList[run.function].Instructions;
    // Both held at the machine's width: an index used to address the code needs no widening, and a
    // running index is below the count, so the next one needs no cut to 16 bits.
    size_t count = fs->FunctionList[run.function].Count;
    // The stored index is kept current, since fault reports and handlers read it; its place moves
    // only under a handler without a step form, so it is taken again after each of those.
    uint16_t *stored = &fs->SlotInstructions[slot];
    size_t index = *stored;
    int32_t *record;
    const void *const *bodies = Bodies_Of(handlers);
    Caller_Place callers[MOST_WAITING_CALLERS];
    int waiting = 0;
    Take_Register_File();
    // The bodies below name their register operands Reg: checked against the size taken above.
    using Reg = Loop_Reg;

// Runs the instruction at index: in line where the table holds the handler with the step form
// (bodies). The id is read again off the record where a body needs it, so that it is not kept
// across bodies.
#define YARV_DISPATCH()                                               \
    do {                                                              \
        if (index >= count) [[unlikely]]                              \
            Trap_Instruction_Index(static_cast<uint16_t>(index));     \
        record = code[index];                                         \
        goto *bodies[Id_Of(record)];                                  \
    } while (0)
// Goes on at the given index (the low 16 bits of AT).
#define YARV_NEXT(AT) YARV_GO_TO(static_cast<uint16_t>(AT))
// Goes on at an index known to fit in 16 bits.
#define YARV_GO_TO(INDEX)                                             \
    do {                                                              \
        index = INDEX;                                                \
        *stored = static_cast<uint16_t>(index);                       \
        YARV_DISPATCH();                                              \
    } while (0)
// Goes on at the next instruction.
#define YARV_GO_ON()                                                  \
    do {                                                              \
        index++;                                                      \
        *stored = static_cast<uint16_t>(index);                       \
        YARV_DISPATCH();                                              \
    } while (0)

    YARV_DISPATCH();

#define YARV_VALUE_FORM(NAME, ...) \
    form_##NAME : {                \
        __VA_ARGS__(record);       \
        YARV_GO_ON();              \
    }
// The two outcomes of a jump dispatch apart: going on needs no cut of the index to 16 bits, and
// each outcome's successor is predicted on its own. A taken jump goes on at its remembered target
// (Last_Jump_Targets) where that is the one its record names.
#define YARV_JUMP_FORM(NAME, ...)                                          \
    form_##NAME : {                                                        \
        const uint32_t outcome = __VA_ARGS__(record);                      \
        if (outcome == GO_ON)                                              \
            YARV_GO_ON();                                                  \
        if constexpr (!One_Target<__VA_ARGS__>)                            \
            YARV_NEXT(outcome + 1);                                        \
        const uint32_t target = static_cast<uint16_t>(outcome + 1);        \
        uint32_t &last = Last_Jump_Targets[Jump_Slot(code, index)];        \
        uint32_t at = last;                                                \
        /* Compared through a value the compiler cannot see into, so that \
           it does not put the target in for the index where they agree. */ \
        uint32_t differ = at ^ target;                                     \
        asm("" : "+r"(differ));                                            \
        if (differ != 0) [[unlikely]] {                                    \
            last = target;                                                 \
            at = target;                                                   \
        }                                                                  \
        YARV_GO_TO(at);                                                    \
    }
    YARV_STEP_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM

called_step:
    YARV_NEXT(Steps[Id_Of(record)](record, index));

// A table the loop cannot watch: its entry is compared with the handler the id's body stands for.
compared_entry : {
    const uint16_t id = Id_Of(record);
    if (handlers[id] != Dispatch.known[id])
        goto other_handler;
    goto *Dispatch.body[id];
}

#define YARV_DIRECT_FORM(NAME)              \
    direct_##NAME : {                       \
        if (Direct_##NAME<Reg>(record, fs)) \
            YARV_GO_ON();                   \
        goto other_handler;                 \
    }
    YARV_DIRECT_FORMS
#undef YARV_DIRECT_FORM

// The handler's work with the running slot known: its function is stopped wherever it runs.
// Only where the handler would name this slot (the running scheduler is this one).
stop_current:
    if (CurrFuncStruct != fs || CurrFuncID != run.slot) [[unlikely]]
        goto other_handler;
    ThisFunc = record;
    Stop_Function(fs, fs->SlotFunctions[run.slot]);
    goto direct_ran;

// A nested run: Func_RunFunction's work on the running scheduler, the called function run from here
// while the caller waits. Another scheduler, an animation scheduler or a full stack of callers takes
// the handler.
run_function:
    ThisFunc = record;
    if (CurrFuncStruct != fs || CurrFuncID != run.slot || RunningFuncStruct != fs || BreakFunction ||
        waiting == MOST_WAITING_CALLERS || Is_Current_Animation(fs)) [[unlikely]] {
        Func_Run_Function();
        Take_Register_File();
        goto direct_ran;
    }
    {
        const uint16_t function = static_cast<uint16_t>(static_cast<uint32_t>(Reg_Or_Const(record[1])));
        const int taken = Take_Slot(fs, function);
        if (taken < 0)
            goto direct_ran;
        new (&callers[waiting++].caller) Waiting_Caller{run, handlers, record};
        CurrFuncID = static_cast<uint16_t>(taken);
        run = {fs, static_cast<uint16_t>(taken), function};
        handlers = fs->HandlerTable;
        bodies = Bodies_Of(handlers);
        code = fs->FunctionList[function].Instructions;
        count = fs->FunctionList[function].Count;
        stored = &fs->SlotInstructions[taken];
        index = 0;
        YARV_DISPATCH();
    }

direct_ran:
    stored = Still_Running(run);
    if (!stored)
        goto run_ended;
    goto handler_ran;

other_handler:
    stored = Run_Handler(run, handlers[Id_Of(record)], record);
    // The handler may have resized the register file (a nested run in this loop took the file
    // again after each of its own handlers).
    Take_Register_File();
    if (!stored)
        goto run_ended;
handler_ran:
    // The handler may have loaded definitions (directly or in a nested run) that recompiled this
    // function: its code is read again.
    code = fs->FunctionList[run.function].Instructions;
    count = fs->FunctionList[run.function].Count;
    YARV_NEXT(*stored + 1);

// The slot's run ends; a waiting caller goes on after its nested run as after the handler's.
run_ended:
    if (waiting == 0)
        return;
    Drop_Ended_Slot(fs, run.slot);
    {
        const Waiting_Caller &caller = callers[--waiting].caller;
        CurrFuncID = caller.run.slot;
        RunningFuncStruct = fs;
        BreakFunction = 0;
        ThisFunc = caller.record;
        run = caller.run;
        handlers = caller.handlers;
        bodies = Bodies_Of(handlers);
    }
    goto direct_ran;
#undef YARV_GO_ON
#undef YARV_NEXT
#undef YARV_GO_TO
#undef YARV_DISPATCH
}

uint32_t Step_Nothing(int32_t *, uint32_t at)
{
    return at + 1;
}

struct KnownHandler {
    InstructionHandler handler;
    StepHandler step;
    Form form;
};

// The step forms of the game table: an id keeps its step only while its table holds the handler
// recorded here.
void Fill_Step_Forms()
{
#define YARV_VALUE_FORM(NAME, ...) {NAME, Step_##NAME, FORM_##NAME},
#define YARV_JUMP_FORM YARV_VALUE_FORM
    std::vector<KnownHandler> known = {YARV_STEP_FORMS{Func_DoNothing, Step_Nothing, CALLED_STEP}};
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM
    const auto byHandler = [](const KnownHandler &a, const KnownHandler &b) {
        return std::less<InstructionHandler>()(a.handler, b.handler);
    };
    std::sort(known.begin(), known.end(), byHandler);
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        const KnownHandler wanted{GameFuncs[id], nullptr, CALLED_STEP};
        auto found = std::lower_bound(known.begin(), known.end(), wanted, byHandler);
        if (found != known.end() && found->handler == wanted.handler) {
            Known_Handlers[id] = found->handler;
            Steps[id] = found->step;
            Forms[id] = found->form;
        }
    }
}

} // namespace

SlotRunner Step_Loop()
{
    // Filled once, from the game table as it stands at start-up.
    static const bool filled = (Fill_Step_Forms(), true);
    (void)filled;
    return Run_Slot_Threaded;
}

} // namespace slots

void Game_Handler_Written(size_t id)
{
    if (slots::Dispatch_Filled)
        slots::Game_Bodies[id] = slots::Body_For(GameFuncs.data(), id);
}
