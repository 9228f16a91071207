// Function control: scripts call, run, stop and switch functions of their own scheduler, of the
// game, and of the current or locked player and object. Each form is a thin wrapper around the
// scheduler's call, run and stop; what differs is which scheduler, which loop handler and, for a
// locked record, which records are current while a nested run lasts.

#include <cstdlib>
#include <optional>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// Function numbers are the low 16 bits of their source.
uint16_t Function_Number(int32_t value)
{
    return uint16_t(uint32_t(value));
}

// Function `number` of the player's character's own functions (number + Func_Base); none when the
// player's type names no loaded character.
std::optional<int32_t> Character_Function(const PlayerSlot *player, int32_t number)
{
    if (player->Type >= Num_Player_Types || !Player_Info)
        return std::nullopt;
    return int32_t(Function_Number(number + Player_Info[player->Type].Func_Base));
}

// A source's number, or none: the character sources give none for a player without a character.
uint16_t Number_Of(int32_t value) { return Function_Number(value); }
std::optional<uint16_t> Number_Of(std::optional<int32_t> value)
{
    if (!value)
        return std::nullopt;
    return Function_Number(*value);
}

PlayerSlot *Current_Player()
{
    if (!CurrPlayer_Ptr || !CurrPlayer_Ptr->Constants)
        TrapError("There is no current player");
    return CurrPlayer_Ptr;
}

ObjectRecord *Current_Object()
{
    if (!CurrObj)
        TrapError("There is no current object");
    return CurrObj;
}

// ---------------------------------------------------------------------------
// Targets: the record whose scheduler is acted on, its scheduler, the loop handler of its kind of
// context, and what is current while a function of a locked record runs nested.
// ---------------------------------------------------------------------------

// Keeps the current player during a nested run and selects it again afterwards (register 9, the
// value pointers and the tile-test frame). A current-player register that names no slot is put back
// as it was.
class Player_Selection {
public:
    explicit Player_Selection(const PlayerSlot *player)
        : slot_(Registers[REG_CURRENT_PLAYER]), ptr_(CurrPlayer_Ptr), data_(CurrPlayer_Data),
          active_(CurrPlayer_ActiveData), plane_(testplane),
          bounds_{TileTest_WrapX1, TileTest_WrapX2, TileTest_XSize, TileTest_WrapY1, TileTest_WrapY2, TileTest_YSize}
    {
        Make_Player_Current(player->Index);
    }
    ~Player_Selection()
    {
        if (uint32_t(slot_) < NumPlayerStructs) {
            Make_Player_Current(uint32_t(slot_));
            return;
        }
        Registers[REG_CURRENT_PLAYER] = slot_;
        CurrPlayer_Ptr = ptr_;
        CurrPlayer_Data = data_;
        CurrPlayer_ActiveData = active_;
        testplane = plane_;
        TileTest_WrapX1 = bounds_[0];
        TileTest_WrapX2 = bounds_[1];
        TileTest_XSize = bounds_[2];
        TileTest_WrapY1 = bounds_[3];
        TileTest_WrapY2 = bounds_[4];
        TileTest_YSize = bounds_[5];
    }
    Player_Selection(const Player_Selection &) = delete;
    Player_Selection &operator=(const Player_Selection &) = delete;

private:
    int32_t slot_;
    PlayerSlot *ptr_;
    int32_t *data_;
    int32_t *active_;
    uint8_t plane_;
    int32_t bounds_[6];
};

class Object_Selection {
public:
    explicit Object_Selection(ObjectRecord *object) : object_(CurrObj), values_(CurrObjValues)
    {
        CurrObj = object;
        CurrObjValues = object->Values;
    }
    ~Object_Selection()
    {
        CurrObj = object_;
        CurrObjValues = values_;
    }
    Object_Selection(const Object_Selection &) = delete;
    Object_Selection &operator=(const Object_Selection &) = delete;

private:
    ObjectRecord *object_;
    int32_t *values_;
};

// Changes nothing: the current records stay as they are during a nested run.
struct Keep_Selection {
    template <class Record>
    explicit Keep_Selection(const Record *) {}
};

struct Target_Game {
    using Record = void;
    static Record *Find() { return nullptr; }
    static FuncStruct *Scheduler(Record *) { return &GameFuncStruct; }
    static constexpr InstructionHandler Loop = Func_Loop;
    using Selection = Keep_Selection;
};

struct Target_CurrPlayer {
    using Record = PlayerSlot;
    static Record *Find() { return Current_Player(); }
    static FuncStruct *Scheduler(Record *player) { return &player->Scripts; }
    static constexpr InstructionHandler Loop = Player_Loop;
    using Selection = Keep_Selection;
};

struct Target_LockedPlayer : Target_CurrPlayer {
    static Record *Find() { return Locked_Player<3>(); }
    using Selection = Player_Selection;
};

struct Target_CurrObject {
    using Record = ObjectRecord;
    static Record *Find() { return Current_Object(); }
    static FuncStruct *Scheduler(Record *object) { return &object->Mover_Scripts; }
    static constexpr InstructionHandler Loop = Object_Loop;
    using Selection = Keep_Selection;
};

struct Target_LockedObject : Target_CurrObject {
    static Record *Find() { return Locked_Object<3>(); }
    using Selection = Object_Selection;
};

// ---------------------------------------------------------------------------
// Sources of the function number (word 1).
// ---------------------------------------------------------------------------

struct Source_Reg {
    template <class Record>
    static int32_t Value(const Record *) { return Reg_Or_Const(ThisFunc[1]); }
};

// A value of the target player's block.
struct Source_Chr {
    static int32_t Value(const PlayerSlot *player)
    {
        ChrVarIDTest(ThisFunc[1]);
        return player->Constants[uint32_t(ThisFunc[1])];
    }
};

// Word 1 plus the first own function of the target player's character, in 16 bits; nothing when
// the player's type names no loaded character.
struct Source_PList {
    static std::optional<int32_t> Value(const PlayerSlot *player) { return Character_Function(player, ThisFunc[1]); }
};

// The object forms' word 1 as their operand reader writes it: a flagged register, whose value is
// read, or an object-script function number.
using Source_Obj = Source_Reg;

// Entry word 2 of value list word 1 of the target object's type; a type that is not loaded, or a
// list or entry it does not have, stops the script.
struct Source_OConst {
    static int32_t Value(const ObjectRecord *object)
    {
        const int32_t code = object->Values[ObjValue_Type];
        const uint32_t list = uint32_t(ThisFunc[1]);
        const uint32_t entry = uint32_t(ThisFunc[2]);
        const EnemyDef *type = Object_Type(code);
        if (!type)
            TrapErrorf("Object type %d is not loaded: value list %u, entry %u", code, list, entry);
        if (list >= type->Num_Value_Lists || entry >= type->Value_List_Lengths[list])
            TrapErrorf("Object type %d has no entry %u in value list %u", code, entry, list);
        return type->Value_Lists[list][entry];
    }
};

enum class Action { Call, Run, Stop };

// Acts on the target's scheduler with the target's loop handler installed, then puts back the
// scheduler, the running slot and the loop handler. Call and run leave the yield flag clear, so a
// nested run never ends the caller's run; a stop leaves it set only when it freed the running slot.
template <Action action, class Target, class Source>
void Control()
{
    typename Target::Record *record = Target::Find();
    FuncStruct *scheduler = Target::Scheduler(record);
    const std::optional<uint16_t> number = Number_Of(Source::Value(record));
    if (!number)
        return;
    const uint16_t function = *number;

    FuncStruct *const savedCurrent = CurrFuncStruct;
    FuncStruct *const savedRunning = RunningFuncStruct;
    const uint16_t savedID = CurrFuncID;
    const InstructionHandler savedLoop = Switch_Loop_Handler(Target::Loop);
    CurrFuncStruct = scheduler;
    if constexpr (action == Action::Call) {
        Func_CallFunction(function);
    } else if constexpr (action == Action::Run) {
        typename Target::Selection selection(record);
        Func_RunFunction(function);
    } else {
        Func_StopFunction(function);
    }
    Switch_Loop_Handler(savedLoop);
    CurrFuncStruct = savedCurrent;
    RunningFuncStruct = savedRunning;
    CurrFuncID = savedID;
    if constexpr (action != Action::Stop)
        BreakFunction = 0;
}

template <Action action>
void Act_Here(uint16_t function)
{
    if constexpr (action == Action::Call)
        Func_CallFunction(function);
    else if constexpr (action == Action::Run)
        Func_RunFunction(function);
    else
        Func_StopFunction(function);
}

// The number in a value of the current player's block, in the running scheduler.
template <Action action>
void Control_CharVar()
{
    Act_Here<action>(Function_Number(Source_Chr::Value(Current_Player())));
}

// The object's mover, drawer and animation slots go (a running one ends with this instruction);
// its children die with it when its type has flag C, else they only lose it as their parent; its
// type becomes word 1 and its mover the first built-in one.
void Stop_Object(ObjectRecord *object)
{
    FuncStruct *const savedCurrent = CurrFuncStruct;
    FuncStruct *const savedRunning = RunningFuncStruct;
    const uint16_t savedID = CurrFuncID;
    AniFuncStruct *const savedAnimation = Curr_Animation;
    for (FuncStruct *scheduler : {&object->Mover_Scripts, &object->Drawer_Scripts}) {
        CurrFuncStruct = scheduler;
        Func_Stop_All_Funcs();
    }
    Curr_Animation = &object->Ani_Scripts;
    Ani_Stop_All_Funcs();

    const EnemyDef *type = Object_Type(object->Values[ObjValue_Type]);
    const bool kill = type && (type->Type_Flags & TYPE_FLAG_CHILDREN_DIE);
    Unlink_Children(object, kill);
    if (kill) {
        std::free(object->Children);
        object->Children = nullptr;
        object->Num_Children = 0;
    }
    object->Values[ObjValue_Type] = ThisFunc[1];
    object->Mover_Callback = MoverFuncs[0];

    CurrFuncStruct = savedCurrent;
    RunningFuncStruct = savedRunning;
    CurrFuncID = savedID;
    Curr_Animation = savedAnimation;
}

// Word 1 (register or constant) of the current player's character's own functions, in the
// running scheduler; nothing without a character.
template <Action action>
void Control_CharListing()
{
    const std::optional<int32_t> function = Character_Function(Current_Player(), Reg_Or_Const(ThisFunc[1]));
    if (function)
        Act_Here<action>(Function_Number(*function));
}

} // namespace

void Func_Stop_Current_Object() { Stop_Object(Current_Object()); }
void Func_Stop_Locked_Object() { Stop_Object(Locked_Object<2>()); }

void Func_Call_Function() { Act_Here<Action::Call>(Function_Number(Reg_Or_Const(ThisFunc[1]))); }
void Func_Run_Function() { Act_Here<Action::Run>(Function_Number(Reg_Or_Const(ThisFunc[1]))); }
void Func_Stop_Function() { Act_Here<Action::Stop>(Function_Number(Reg_Or_Const(ThisFunc[1]))); }

// The number is not compared with the function count: one not below it leaves the slot free.
void Func_Switch_Current_Function()
{
    uint16_t function = Function_Number(Reg_Or_Const(ThisFunc[1]));
    CurrFuncStruct->SlotFunctions[CurrFuncID] = function;
    CurrFuncStruct->SlotInstructions[CurrFuncID] = 0;
    BreakFunction = 1;
}

#define YARV_DEFINE_CONTEXT_CONTROL(A, T, S) \
    void Func_##A##_Function_##T##_##S() { Control<Action::A, Target_##T, Source_##S>(); }
#define YARV_DEFINE_GAME_CONTROL(A) \
    void Func_##A##_Game_Function() { Control<Action::A, Target_Game, Source_Reg>(); }
#define YARV_DEFINE_CHARVAR_CONTROL(A) \
    void Func_##A##_Function_CharVar() { Control_CharVar<Action::A>(); }
CONTEXT_CONTROL_HANDLERS(YARV_DEFINE_CONTEXT_CONTROL)
GAME_CONTROL_HANDLERS(YARV_DEFINE_GAME_CONTROL)
#define YARV_DEFINE_CHARLISTING_CONTROL(A) \
    void Func_##A##_Function_CharListing() { Control_CharListing<Action::A>(); }
CHARVAR_CONTROL_HANDLERS(YARV_DEFINE_CHARVAR_CONTROL)
CHARLISTING_CONTROL_HANDLERS(YARV_DEFINE_CHARLISTING_CONTROL)
