// Animation control: starting, replacing and stopping the animation scripts of the object or player
// in lock slot 3, rewriting a player's animation list, and the frame and delay instructions of
// animation scripts.

#include <algorithm>
#include <cstdint>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/forms.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// Whether a script started now runs at once or waits for the target's own turn.
enum class Rule { Object, Collision, Player, Schedule };

constexpr uint16_t SET_FRAME_ID = 80;

uint16_t Script_Number(int32_t value)
{
    return static_cast<uint16_t>(value);
}

// Every operand is read before anything runs: a nested run may end the caller's turn, and nothing of
// the caller's record is looked at after it.
struct Request {
    uint16_t script;
    int32_t x = NO_OFFSET;
    int32_t y = NO_OFFSET;
};

// The target switch: the schedulers (and, for the object start forms, the current object) point at
// the target for the operation and are put back exactly afterwards.
struct SavedSchedulers {
    FuncStruct *const curr = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    AniFuncStruct *const runningAnimation = RunningAnimation;
    FuncStruct *const running = RunningFuncStruct;
    ~SavedSchedulers()
    {
        CurrFuncStruct = curr;
        Curr_Animation = animation;
        RunningAnimation = runningAnimation;
        RunningFuncStruct = running;
    }
};

struct SavedObject {
    ObjectRecord *const object = CurrObj;
    int32_t *const values = CurrObjValues;
    ~SavedObject()
    {
        CurrObj = object;
        CurrObjValues = values;
    }
};

// The live player object (OBJ_PLAYER_MOVER) of the slot, or none.
const ObjectRecord *Player_Object(const PlayerSlot *player)
{
    const uint32_t used = Objects_In_Use();
    for (uint32_t i = 0; i < used; i++) {
        const ObjectRecord *o = Object[i];
        if (o->Values[ObjValue_Type] == OBJ_PLAYER_MOVER && o->Num_Values > NUM_OBJECT_BASE_VALUES &&
            uint32_t(o->Values[13]) == player->Index)
            return o;
    }
    return nullptr;
}

// True when the script starts at once. Read in the caller's state, before the switch.
bool Runs_Now(Rule rule, AniFuncStruct *target, uint32_t targetPosition, bool targetKnown)
{
    switch (rule) {
    case Rule::Object:
        return Object_Start_Runs_Now(targetPosition);
    case Rule::Collision:
        return CurrFuncStruct != &CollideObject && CurrFuncStruct != &PCollideObject;
    case Rule::Player:
        return CurrFuncStruct == target || (targetKnown && targetPosition < Table_Position(RealCurrObj));
    case Rule::Schedule:
        break;
    }
    return false;
}

// Starts the script on Curr_Animation (already switched).
void Start(const Request &r, bool now, bool offsets)
{
    if (offsets) {
        const uint8_t x = static_cast<uint8_t>(r.x), y = static_cast<uint8_t>(r.y);
        if (now)
            Ani_RunFunction_Offs(r.script, x, y);
        else
            Ani_CallFunction_Offs(r.script, x, y);
    } else if (now) {
        Ani_RunFunction(r.script);
    } else {
        Ani_CallFunction(r.script);
    }
}

// Slot 0 already runs the script (with the offsets asked, compared whole with the stored bytes).
bool Already_Running(const AniFuncStruct *a, const Request &r, bool compareOffsets)
{
    if (a->SlotCount == 0 || a->SlotFunctions[0] != r.script)
        return false;
    return !compareOffsets || (int32_t{a->XOffsets[0]} == r.x && int32_t{a->YOffsets[0]} == r.y);
}

enum class Act { Replace, Add, Stop };

void On_Object(ObjectRecord *object, const Request &r, Act op, Rule rule, bool offsets)
{
    AniFuncStruct *target = &object->Ani_Scripts;
    if (op == Act::Stop) {
        const SavedSchedulers saved;
        CurrFuncStruct = Curr_Animation = target;
        Ani_StopFunction(r.script);
        return;
    }
    if (op == Act::Replace && Already_Running(target, r, true))
        return;
    const bool now = Runs_Now(rule, target, object->List_ID, true);
    const SavedSchedulers saved;
    const SavedObject savedObject;
    CurrObj = object;
    CurrObjValues = object->Values;
    CurrFuncStruct = Curr_Animation = target;
    if (op == Act::Replace)
        Ani_Stop_All_Funcs();
    Start(r, now, offsets);
}

void On_Player(PlayerSlot *player, const Request &r, Act op, Rule rule)
{
    AniFuncStruct *target = &player->Ani_Scripts;
    if (op == Act::Replace && Already_Running(target, r, false))
        return;
    bool now = false;
    if (op != Act::Stop) {
        const ObjectRecord *object = Player_Object(player);
        now = Runs_Now(rule, target, Table_Position(object), object != nullptr);
    }
    const SavedSchedulers saved;
    CurrFuncStruct = Curr_Animation = target;
    if (op == Act::Stop) {
        Ani_StopFunction(r.script);
        return;
    }
    if (op == Act::Replace)
        Ani_Stop_All_Funcs();
    Start(r, now, false);
}

// The script at an index of the object type's animation list.
uint16_t Type_Animation(const ObjectRecord *object, int32_t index)
{
    const int32_t code = object->Values[ObjValue_Type];
    const EnemyDef *type = Object_Type(code);
    if (!type || uint32_t(index) >= type->Num_Animations || !type->Animations)
        TrapErrorf("Object type %d has no animation %d", code, index);
    return type->Animations[index];
}

// The player's loaded character, or none.
const CharacterType *Character_Of(const PlayerSlot *player)
{
    return player->Type < Num_Player_Types && Player_Info ? &Player_Info[player->Type] : nullptr;
}

// The player's own copy of its character's list; an index beyond it (or a slot without a
// character) stops the script.
uint16_t &Player_List_Entry(const PlayerSlot *player, const CharacterType *character, int32_t index)
{
    if (!character || uint32_t(index) >= character->Num_Animations || !player->Ani_List)
        TrapErrorf("Character %d has no animation %d", int(player->Type), index);
    return player->Ani_List[index];
}

template <Act op, Rule rule, bool offsets>
void Object_Script()
{
    Request r{Script_Number(Reg_Or_Const(ThisFunc[1]))};
    if constexpr (offsets) {
        r.x = ThisFunc[2];
        r.y = ThisFunc[3];
    }
    On_Object(Locked_Object<3>(), r, op, rule, offsets);
}

template <Act op, Rule rule, bool offsets>
void Object_List()
{
    ObjectRecord *object = Locked_Object<3>();
    Request r{Type_Animation(object, Reg_Or_Const(ThisFunc[1]))};
    if constexpr (offsets) {
        r.x = ThisFunc[2];
        r.y = ThisFunc[3];
    }
    On_Object(object, r, op, rule, offsets);
}

template <Act op, Rule rule>
void Player_Script()
{
    On_Player(Locked_Player<3>(), Request{Script_Number(Reg_Or_Const(ThisFunc[1]))}, op, rule);
}

// The script from the player's list (List) or relative to its character's function base; a slot
// without a loaded character starts and stops nothing.
template <Act op, Rule rule, bool List>
void Player_Character_Form()
{
    PlayerSlot *player = Locked_Player<3>();
    const int32_t operand = Reg_Or_Const(ThisFunc[1]);
    const CharacterType *character = Character_Of(player);
    if (!character)
        return;
    const uint16_t script =
        List ? Player_List_Entry(player, character, operand) : Script_Number(operand + character->Func_Base);
    On_Player(player, Request{script}, op, rule);
}

// The frame a slot switched to `script` at instruction `at` shows: that of a frame setting at `at`,
// else of the nearest one before it, else of the last one after it; none leaves it as it is.
void Derive_Frame(AniFuncStruct *a, int slot, uint16_t script)
{
    if (script >= a->FunctionCount)
        return;
    const FuncEntry &entry = a->FunctionList[script];
    auto frame_at = [&](uint32_t i, int16_t &frame) {
        const int32_t *record = entry.Instructions[i];
        if ((record[0] & 0xFFFF) != SET_FRAME_ID)
            return false;
        frame = static_cast<int16_t>(record[1]);
        return true;
    };
    const uint32_t count = entry.Count;
    const uint32_t at = std::min<uint32_t>(a->SlotInstructions[slot], count);
    int16_t frame;
    for (uint32_t i = at + 1; i-- > 0;)
        if (i < count && frame_at(i, frame)) {
            a->Frames[slot] = frame;
            return;
        }
    for (uint32_t i = count; i-- > at + 1;)
        if (frame_at(i, frame)) {
            a->Frames[slot] = frame;
            return;
        }
}

// The frame of a slot of another scheduler, into the register of word 2.
void Get_Slot_Frame(const AniFuncStruct &a)
{
    const int32_t slot = ThisFunc[1];
    if (uint32_t(slot) >= a.SlotCount)
        TrapErrorf("Animation slot %d is out of range", slot);
    *Reg::Place<1>(&ThisFunc[2]) = static_cast<uint16_t>(a.Frames[slot]);
}

PlayerSlot *Current_Player()
{
    if (!CurrPlayer_Ptr || !CurrPlayer_Data)
        TrapError("There is no current player");
    return CurrPlayer_Ptr;
}

int32_t Current_Player_Value(int32_t index)
{
    Current_Player();
    Test_Player_Value(index);
    return CurrPlayer_Data[uint32_t(index)];
}

int32_t Current_Object_Value(int32_t index)
{
    Test_Current_Object_Value(index);
    return CurrObjValues[uint32_t(index)];
}

void Set_Frame(const char *handler, int32_t frame)
{
    Running_Animation(handler)->Frames[CurrFuncID] = static_cast<int16_t>(frame);
}

void Relative_Delay(const char *handler, int32_t value, int32_t added, int32_t threshold)
{
    Ani_Set_Relative_Delay(Running_Animation(handler), value, added, threshold);
}

} // namespace

void Func_Set_Obj_Animation() { Object_Script<Act::Replace, Rule::Object, false>(); }
void Func_Add_Obj_Animation() { Object_Script<Act::Add, Rule::Object, false>(); }
void Func_Stop_Obj_Animation() { Object_Script<Act::Stop, Rule::Object, false>(); }
void Func_Set_Obj_Animation_From_List() { Object_List<Act::Replace, Rule::Object, false>(); }
void Func_Add_Obj_Animation_From_List() { Object_List<Act::Add, Rule::Object, false>(); }
void Func_Stop_Obj_Animation_From_List() { Object_List<Act::Stop, Rule::Object, false>(); }
void Func_Set_Obj_Animation_With_Offset() { Object_Script<Act::Replace, Rule::Object, true>(); }
void Func_Add_Obj_Animation_With_Offset() { Object_Script<Act::Add, Rule::Collision, true>(); }
void Func_Set_Obj_Animation_From_List_With_Offset() { Object_List<Act::Replace, Rule::Object, true>(); }
void Func_Add_Obj_Animation_From_List_With_Offset() { Object_List<Act::Add, Rule::Object, true>(); }
void Func_Set_Chr_Animation() { Player_Script<Act::Replace, Rule::Player>(); }
void Func_Add_Chr_Animation() { Player_Script<Act::Add, Rule::Schedule>(); }
void Func_Stop_Chr_Animation() { Player_Script<Act::Stop, Rule::Schedule>(); }
void Func_Set_Chr_Animation_From_List() { Player_Character_Form<Act::Replace, Rule::Player, true>(); }
void Func_Add_Chr_Animation_From_List() { Player_Character_Form<Act::Add, Rule::Schedule, true>(); }
void Func_Stop_Chr_Animation_From_List() { Player_Character_Form<Act::Stop, Rule::Schedule, true>(); }
void Func_Set_Chr_Specific_Animation() { Player_Character_Form<Act::Replace, Rule::Player, false>(); }
void Func_Add_Chr_Specific_Animation() { Player_Character_Form<Act::Add, Rule::Schedule, false>(); }
void Func_Stop_Chr_Specific_Animation() { Player_Character_Form<Act::Stop, Rule::Schedule, false>(); }

// Word 1 holds 3n, then n triples (list index, source, switch flag). The first triple that changes
// nothing ends the instruction.
void Func_Change_Player_Animations()
{
    PlayerSlot *player = Locked_Player<3>();
    const uint32_t triples = uint32_t(ThisFunc[1]) / 3;
    const int32_t *words = ThisFunc + 2;
    const int32_t characterNumber = player->Vars[Player_Type];
    const CharacterType *typeCharacter = uint32_t(characterNumber) < Num_Player_Types && Player_Info
                                             ? &Player_Info[characterNumber]
                                             : nullptr;
    for (uint32_t t = 0; t < triples; t++)
        if (words[3 * t + 1] < 0 && !typeCharacter)
            return;
    const CharacterType *listCharacter = Character_Of(player);
    for (uint32_t t = 0; t < triples; t++) {
        const int32_t *triple = words + 3 * t;
        const int32_t s = triple[1];
        constexpr uint32_t LIST_ENTRY = 0x40000000u, PLAYER_VALUE = 0x20000000u, LOW_BITS = 0x0FFFFFFFu;
        uint16_t v;
        if (s < 0)
            v = Script_Number(s + typeCharacter->Func_Base);
        else if (uint32_t(s) & LIST_ENTRY)
            v = Player_List_Entry(player, listCharacter, int32_t(uint32_t(s) & LOW_BITS));
        else if (uint32_t(s) & PLAYER_VALUE) {
            const int32_t index = int32_t(uint32_t(s) & LOW_BITS);
            Test_Player_Value(index);
            v = Script_Number(player->Constants[index]);
        } else
            v = Script_Number(s);
        uint16_t &entry = Player_List_Entry(player, listCharacter, triple[0]);
        const uint16_t old = entry;
        if (v == old)
            return;
        if (triple[2]) {
            AniFuncStruct *a = &player->Ani_Scripts;
            for (int slot = 0; slot < a->SlotCount; slot++)
                if (a->SlotFunctions[slot] == old) {
                    a->SlotFunctions[slot] = v;
                    Derive_Frame(a, slot, v);
                }
        }
        entry = v;
    }
}

void Ani_Set_Frame() { Set_Frame("Ani_Set_Frame", ThisFunc[1]); }
void Ani_Set_Frame_CurrObj() { Set_Frame("Ani_Set_Frame_CurrObj", Current_Object_Value(ThisFunc[1])); }
void Ani_Set_Frame_LockedObj() { Set_Frame("Ani_Set_Frame_LockedObj", *Obj::Place<1>(&ThisFunc[1])); }
void Ani_Set_Frame_CurrPlayer() { Set_Frame("Ani_Set_Frame_CurrPlayer", Current_Player_Value(ThisFunc[1])); }
void Ani_Set_Frame_LockedPlayer() { Set_Frame("Ani_Set_Frame_LockedPlayer", *Chr::Place<1>(&ThisFunc[1])); }
void Ani_Set_Frame_Register() { Set_Frame("Ani_Set_Frame_Register", *Reg::Place<1>(&ThisFunc[1])); }

void Ani_Get_Frame()
{
    AniFuncStruct *a = Running_Animation("Ani_Get_Frame");
    *Reg::Place<1>(&ThisFunc[1]) = static_cast<uint16_t>(a->Frames[CurrFuncID]);
}
void Ani_Get_Frame_CurrObj()
{
    if (!CurrObj)
        TrapError("There is no current object");
    Get_Slot_Frame(CurrObj->Ani_Scripts);
}
void Ani_Get_Frame_LockedObj() { Get_Slot_Frame(Locked_Object<1>()->Ani_Scripts); }
void Ani_Get_Frame_LockedPlayer() { Get_Slot_Frame(Locked_Player<1>()->Ani_Scripts); }
void Ani_Get_Frame_CurrPlayer() { Get_Slot_Frame(Current_Player()->Ani_Scripts); }

void Ani_Set_Delay() { Ani_Set_Fixed_Delay(Running_Animation("Ani_Set_Delay"), static_cast<uint16_t>(ThisFunc[1])); }
void Ani_Set_Delay_Chr()
{
    AniFuncStruct *a = Running_Animation("Ani_Set_Delay_Chr");
    Ani_Set_Fixed_Delay(a, static_cast<uint16_t>(Current_Player_Value(ThisFunc[1])));
}
void Ani_Set_Delay_Obj()
{
    AniFuncStruct *a = Running_Animation("Ani_Set_Delay_Obj");
    Ani_Set_Fixed_Delay(a, static_cast<uint16_t>(Current_Object_Value(ThisFunc[1])));
}

// Words 1 and 2: the added amount and the threshold; the speed is a variable of the current player.
void Ani_Set_Delay_Relative_Player_X()
{
    Relative_Delay("Ani_Set_Delay_Relative_Player_X", Current_Player_Value(NumPlayerConstants + Player_X_Vel),
                   ThisFunc[1], ThisFunc[2]);
}
void Ani_Set_Delay_Relative_Player_Y()
{
    Relative_Delay("Ani_Set_Delay_Relative_Player_Y", Current_Player_Value(NumPlayerConstants + Player_Y_Vel),
                   ThisFunc[1], ThisFunc[2]);
}
void Ani_Set_Delay_Relative_Player_Z()
{
    Relative_Delay("Ani_Set_Delay_Relative_Player_Z", Current_Player_Value(NumPlayerConstants + Player_Path_Vel),
                   ThisFunc[1], ThisFunc[2]);
}
// Word 1 the value index, words 2 and 3 the added amount and the threshold.
void Ani_Set_Delay_Relative_Player_Var()
{
    Relative_Delay("Ani_Set_Delay_Relative_Player_Var", Current_Player_Value(ThisFunc[1]), ThisFunc[2], ThisFunc[3]);
}
void Ani_Set_Delay_Relative_Object_Var()
{
    Relative_Delay("Ani_Set_Delay_Relative_Object_Var", Current_Object_Value(ThisFunc[1]), ThisFunc[2], ThisFunc[3]);
}
