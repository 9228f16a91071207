// The slot scheduler: every runnable context owns one. Each live slot runs one compiled function
// from an instruction index; a pass runs every live slot until an instruction yields.

#include <atomic>

#include "script/reset.h"
#include "script/script.h"
#include "script/slots.h"

FuncStruct GameFuncStruct;
FuncStruct Screen_Effect_FuncStruct;

namespace slots {

// Filled at start-up by the instruction handlers' library, which has the step forms.
std::array<InstructionHandler, NUM_INSTRUCTIONS> Known_Handlers;
std::array<StepHandler, NUM_INSTRUCTIONS> Steps;

namespace {

// Until Install_Engine sets the step loop, a run says that it was not called.
void Run_Slot_Not_Installed(FuncStruct *, const InstructionHandler *, uint16_t)
{
    TrapError("The step loop is not installed: the program did not call Install_Engine");
}

} // namespace

constinit SlotRunner Slot_Runner = Run_Slot_Not_Installed;

void Trap_Instruction_Index(uint16_t index)
{
    TrapErrorf("Instruction index %u is past the end of the function", index);
}

int32_t &Register(uint32_t index)
{
    if (Registers == nullptr || index >= NUM_RESERVED_REGISTERS + Num_Registers)
        TrapErrorf("Register ID %d is out of range", static_cast<int32_t>(index));
    return Registers[index];
}

} // namespace slots

namespace {

void Set_Slot_Count(FuncStruct *fs, size_t count)
{
    slots::Set_Slot_Count(fs, count, fs->SlotFunctions, fs->SlotInstructions);
}

void Release_Slots(FuncStruct *fs)
{
    slots::Release_Slots(fs, fs->SlotFunctions, fs->SlotInstructions);
}

} // namespace

void Func_InitFuncStruct()
{
    CurrFuncStruct->SlotCount = 0;
    CurrFuncStruct->SlotCapacity = 0;
    CurrFuncStruct->SlotFunctions = nullptr;
    CurrFuncStruct->SlotInstructions = nullptr;
}

void Func_DestroyFuncStruct()
{
    Release_Slots(CurrFuncStruct);
}

void Func_ResizeFuncStruct(uint32_t count)
{
    Set_Slot_Count(CurrFuncStruct, count & 0xFF);
}

void Func_GrowFuncStruct()
{
    FuncStruct *fs = CurrFuncStruct;
    if (fs->SlotCount == MAX_FUNC_SLOTS)
        return;
    uint8_t slot = fs->SlotCount;
    Set_Slot_Count(fs, slot + 1);
    fs->SlotFunctions[slot] = FREE_SLOT;
    fs->SlotInstructions[slot] = 0;
}

void Func_ShrinkFuncStruct()
{
    if (CurrFuncStruct->SlotCount > 0)
        Set_Slot_Count(CurrFuncStruct, CurrFuncStruct->SlotCount - 1);
}

// An animation scheduler keeps six more arrays per slot than the plain two a game scheduler has: a
// game instruction that calls or runs a function in it (the run and call instructions an animation
// script shares with game scripts) takes the slot the animation's way (Is_Current_Animation), so
// that every array grows with the slot count and the slot starts fresh.

void Func_CallFunction(uint16_t function)
{
    if (Is_Current_Animation(CurrFuncStruct)) [[unlikely]] {
        Ani_CallFunction(function);
        return;
    }
    slots::Take_Slot(CurrFuncStruct, function);
}

void Func_RunFunction(uint16_t function)
{
    FuncStruct *fs = CurrFuncStruct;
    if (Is_Current_Animation(fs)) [[unlikely]] {
        Ani_RunFunction(function);
        return;
    }
    int slot = slots::Take_Slot(fs, function);
    if (slot < 0)
        return;
    const slots::SavedRun saved;
    CurrFuncID = static_cast<uint16_t>(slot);
    RunningFuncStruct = fs;
    BreakFunction = 0;
    slots::Slot_Runner(fs, fs->HandlerTable, CurrFuncID);
    slots::Drop_Ended_Slot(fs, slot);
    saved.Restore();
}

void Func_StopFunction(uint16_t function)
{
    slots::Stop_Function(CurrFuncStruct, function);
}

void Func_Stop_All_Funcs()
{
    if (CurrFuncStruct == RunningFuncStruct)
        BreakFunction = 1;
    Func_DestroyFuncStruct();
}

void Process_Funcs()
{
    FuncStruct *fs = CurrFuncStruct;
    const InstructionHandler *handlers = fs->HandlerTable;
    RunningFuncStruct = fs;
    // The slot and function counts are read again for every slot: instructions add and remove
    // slots, and loads rebuild the function list.
    for (CurrFuncID = 0; CurrFuncID < fs->SlotCount; CurrFuncID++) {
        if (fs->SlotFunctions[CurrFuncID] >= fs->FunctionCount)
            continue;
        BreakFunction = 0;
        slots::Slot_Runner(fs, handlers, CurrFuncID);
    }
}

// ---------------------------------------------------------------------------
// Handlers.
// ---------------------------------------------------------------------------

void Func_FuncBreak()
{
    CurrFuncStruct->SlotInstructions[CurrFuncID]++;
    BreakFunction = 1;
}

void Func_Stop_Current_Function()
{
    Func_StopFunction(CurrFuncStruct->SlotFunctions[CurrFuncID]);
}

// ---------------------------------------------------------------------------
// Script events from the audio thread.
// ---------------------------------------------------------------------------

namespace {

struct GameFunctionRequest {
    uint16_t function;
    int32_t parameter;
    uint32_t generation; // of the function lists the number was read from
};

// A ring of requests with one producer (the audio thread) and one consumer (the main thread). Each
// side writes only its own position; the release on a position publishes the entries before it.
constexpr uint32_t REQUEST_QUEUE_SIZE = 64;
GameFunctionRequest Requests[REQUEST_QUEUE_SIZE];
std::atomic<uint32_t> RequestsWritten{0};
std::atomic<uint32_t> RequestsRead{0};
// Raised (main thread) after every clear of the game function lists; a request of an older
// generation is dropped, since its number may name another function by then.
std::atomic<uint32_t> FunctionListGeneration{0};

void Push_Request(uint16_t function, int32_t parameter, uint32_t generation)
{
    uint32_t written = RequestsWritten.load(std::memory_order_relaxed);
    if (written - RequestsRead.load(std::memory_order_acquire) >= REQUEST_QUEUE_SIZE)
        return;
    Requests[written % REQUEST_QUEUE_SIZE] = {function, parameter, generation};
    RequestsWritten.store(written + 1, std::memory_order_release);
}

} // namespace

void Queue_Game_Function(uint16_t function, int32_t parameter)
{
    Push_Request(function, parameter, FunctionListGeneration.load(std::memory_order_acquire));
}

void Queue_XM_Event(int32_t parameter)
{
    // The generation first: a clear stores XMFunc before it raises the generation, so an event
    // that read a number from before the clear carries the old generation.
    const uint32_t generation = FunctionListGeneration.load(std::memory_order_acquire);
    const int16_t function = XMFunc.load(std::memory_order_acquire);
    if (function != -1)
        Push_Request(uint16_t(function), parameter, generation);
}

void Drop_Queued_Game_Functions()
{
    FunctionListGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void Run_Queued_Game_Functions()
{
    uint32_t read = RequestsRead.load(std::memory_order_relaxed);
    while (read != RequestsWritten.load(std::memory_order_acquire)) {
        GameFunctionRequest request = Requests[read % REQUEST_QUEUE_SIZE];
        RequestsRead.store(++read, std::memory_order_release);
        if (request.generation != FunctionListGeneration.load(std::memory_order_relaxed))
            continue;
        slots::Register(REG_TRACKER_EVENT) = request.parameter;
        FuncStruct *saved = CurrFuncStruct;
        CurrFuncStruct = &GameFuncStruct;
        Func_RunFunction(request.function);
        CurrFuncStruct = saved;
    }
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Script_Scheduler()
{
    for (FuncStruct *fs : {&GameFuncStruct, &Screen_Effect_FuncStruct}) {
        Release_Slots(fs);
        *fs = FuncStruct{};
    }
    // Only the main thread runs this, with no audio thread posting.
    for (GameFunctionRequest &request : Requests)
        request = {};
    RequestsWritten.store(0, std::memory_order_relaxed);
    RequestsRead.store(0, std::memory_order_relaxed);
    FunctionListGeneration.store(0, std::memory_order_relaxed);
}
