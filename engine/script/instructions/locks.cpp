// Lock slots, the current player and object, script handles and the operand range tests.

#include <algorithm>

#include "brask/brask.h"
#include "game/flow/flow.h"
#include "files/files.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/instructions/forms.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

PlayerSlot *LockedPlayer;
PlayerSlot *LockedPlayer2;
PlayerSlot *LockedPlayer3;
ObjectRecord *LockedObject;
ObjectRecord *LockedObject2;
ObjectRecord *LockedObject3;

// ---------------------------------------------------------------------------
// Range tests.
// ---------------------------------------------------------------------------

int RegIDTest(int32_t id)
{
    Test_Register(id);
    return 0;
}

int ChrVarIDTest(int32_t id)
{
    Test_Player_Value(id);
    return 0;
}

int ObjVarIDTest(int32_t id)
{
    Test_Current_Object_Value(id);
    return 0;
}

int ObjsTest(int32_t id, const ObjectRecord *object)
{
    Test_Object_Value(id, object);
    return 0;
}

int ZeroDivTest(int32_t divisor)
{
    Test_Divisor(divisor);
    return 0;
}

int32_t Reg_Or_Const(int32_t word)
{
    if (!(uint32_t(word) & 0x40000000u))
        return word;
    int32_t reg = int32_t(uint32_t(word) & 0x3FFFFFFFu);
    Test_Register(reg);
    return Registers[reg];
}

// ---------------------------------------------------------------------------
// Script handles.
// ---------------------------------------------------------------------------

ScriptHandle Object_ScriptHandle(const ObjectRecord *object)
{
    return Object_Handle(*object);
}

ScriptHandle Player_ScriptHandle(const PlayerSlot *player)
{
    return PLAYER_HANDLE_TAG | player->Index;
}

ObjectRecord *Decode_Object_Handle(int32_t handle)
{
    ObjectRecord *record = Object_Handle_Record(uint32_t(handle));
    if (!Object_Is_Live(record))
        TrapErrorf("%d is not the handle of a live object", handle);
    return record;
}

PlayerSlot *Decode_Player_Handle(int32_t handle)
{
    uint32_t value = uint32_t(handle);
    uint32_t slot = value & ~HANDLE_TAG_MASK;
    if ((value & HANDLE_TAG_MASK) != PLAYER_HANDLE_TAG || slot >= NumPlayerStructs || !Players[slot].Constants)
        TrapErrorf("%d is not the handle of a player", handle);
    return &Players[slot];
}

// ---------------------------------------------------------------------------
// Lock instructions.
// ---------------------------------------------------------------------------

namespace {

// Where a lock instruction finds its handle (word 2 is the index).
struct FromRegister {
    static int32_t Handle() { return *Reg::Place<1>(&ThisFunc[2]); }
};
struct FromCurrentPlayer {
    static int32_t Handle()
    {
        if (!CurrPlayer_Data)
            TrapError("There is no current player");
        Test_Player_Value(ThisFunc[2]);
        return CurrPlayer_Data[uint32_t(ThisFunc[2])];
    }
};
struct FromCurrentObject {
    static int32_t Handle()
    {
        Test_Current_Object_Value(ThisFunc[2]);
        return CurrObj->Values[uint32_t(ThisFunc[2])];
    }
};
struct FromLockedPlayer {
    static int32_t Handle() { return *Chr::Place<1>(&ThisFunc[2]); }
};
struct FromLockedObject {
    static int32_t Handle() { return *Obj::Place<1>(&ThisFunc[2]); }
};

// Every selected slot gets the record; the handle is read and decoded before any slot changes.
template <class Record, Record *(*Decode)(int32_t), Record **const (&Locks)[3], class Source>
void Lock()
{
    uint8_t slots = Lock_Selector_Slots(ThisFunc[1]);
    if (!slots)
        return;
    Record *record = Decode(Source::Handle());
    for (int s = 0; s < 3; s++)
        if (slots & (1 << s))
            *Locks[s] = record;
}

template <class Record, Record **const (&Locks)[3]>
void CopyLock()
{
    uint32_t source = uint32_t(ThisFunc[1]);
    if (source > 2)
        return;
    uint8_t slots = Lock_Selector_Slots(ThisFunc[2]);
    Record *record = *Locks[source];
    for (int s = 0; s < 3; s++)
        if (slots & (1 << s))
            *Locks[s] = record;
}

template <class Record, Record **const (&Locks)[3]>
void SwapLock()
{
    static const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    uint32_t which = uint32_t(ThisFunc[1]);
    if (which > 2)
        return;
    Record *first = *Locks[pairs[which][0]];
    *Locks[pairs[which][0]] = *Locks[pairs[which][1]];
    *Locks[pairs[which][1]] = first;
}

// The handle sources of the current-object, projectile and current-player instructions (word 1).
template <class C>
int32_t Handle_At_Word1()
{
    return *C::template Place<1>(&ThisFunc[1]);
}

template <class C>
void Set_CurrObj()
{
    ObjectRecord *object = Decode_Object_Handle(Handle_At_Word1<C>());
    CurrObj = object;
    CurrObjValues = object->Values;
}

// The projectile the tests examine, with the bounds of the frame it shows cached as its mover
// caches them; the current object stays.
template <class C>
void Set_CurrProjectile()
{
    ObjectRecord *object = Decode_Object_Handle(Handle_At_Word1<C>());
    ProjectileObject = object;
    Cache_Object_Bounds(*object);
}

template <class C>
void Set_CurrPlayer()
{
    PlayerSlot *player = Decode_Player_Handle(Handle_At_Word1<C>());
    Make_Player_Current(player->Index);
}

void Detach_From_Parent(ObjectRecord *object)
{
    ObjectRecord *parent = object->Parent;
    if (!parent)
        return;
    for (uint32_t c = 0; c < parent->Num_Children; c++)
        if (parent->Children[c] == object)
            parent->Children[c] = nullptr;
    object->Parent = nullptr;
}

ObjectRecord *Current_Object()
{
    if (!CurrObj)
        TrapError("There is no current object");
    return CurrObj;
}

// An index at or beyond the child count (negative included) reads an empty entry.
ObjectRecord *Child_Entry(const ObjectRecord *object, int32_t index)
{
    return uint32_t(index) < object->Num_Children ? object->Children[index] : nullptr;
}

// The count is 8 bits, so entry 254 is the last one a script can set; entries the array gains
// below the index are empty. The child's own parent link is not touched.
void Set_Child(ObjectRecord *target, int32_t index)
{
    constexpr uint32_t MAX_CHILD_INDEX = 254;
    if (uint32_t(index) > MAX_CHILD_INDEX)
        TrapErrorf("Child index %d is out of range", index);
    const uint32_t n = uint32_t(index);
    if (n >= target->Num_Children) {
        target->Children = static_cast<ObjectRecord **>(
            CheckedRealloc(target->Children, (n + 1) * sizeof(ObjectRecord *), "object children"));
        for (uint32_t c = target->Num_Children; c < n; c++)
            target->Children[c] = nullptr;
        target->Num_Children = uint8_t(n + 1);
    }
    target->Children[n] = LockedObject;
}

// The empty record (no object being run) is left as it is.
void Destroy_Object(ObjectRecord *object)
{
    if (!object || object == &ObjectNone)
        return;
    object->Spawn_Type = object->Values[ObjValue_Type];
    object->Values[ObjValue_Type] = 0;
}

} // namespace

void Func_LockPlayer_Reg() { Lock<PlayerSlot, Decode_Player_Handle, PlayerLocks, FromRegister>(); }
void Func_LockPlayer_Curr_Chr() { Lock<PlayerSlot, Decode_Player_Handle, PlayerLocks, FromCurrentPlayer>(); }
void Func_LockPlayer_Curr_Obj() { Lock<PlayerSlot, Decode_Player_Handle, PlayerLocks, FromCurrentObject>(); }
void Func_LockPlayer_Locked_Chr() { Lock<PlayerSlot, Decode_Player_Handle, PlayerLocks, FromLockedPlayer>(); }
void Func_LockPlayer_Locked_Obj() { Lock<PlayerSlot, Decode_Player_Handle, PlayerLocks, FromLockedObject>(); }
void Func_LockObject_Reg() { Lock<ObjectRecord, Decode_Object_Handle, ObjectLocks, FromRegister>(); }
void Func_LockObject_Curr_Chr() { Lock<ObjectRecord, Decode_Object_Handle, ObjectLocks, FromCurrentPlayer>(); }
void Func_LockObject_Curr_Obj() { Lock<ObjectRecord, Decode_Object_Handle, ObjectLocks, FromCurrentObject>(); }
void Func_LockObject_Locked_Chr() { Lock<ObjectRecord, Decode_Object_Handle, ObjectLocks, FromLockedPlayer>(); }
void Func_LockObject_Locked_Obj() { Lock<ObjectRecord, Decode_Object_Handle, ObjectLocks, FromLockedObject>(); }

void Func_LockObject_Current() { Fill_Locks(ObjectLocks, Lock_Selector_Slots(ThisFunc[1]), CurrObj); }
void Func_LockObject_Last_Spawned() { Fill_Locks(ObjectLocks, Lock_Selector_Slots(ThisFunc[1]), SpawnedObject); }
void Func_LockObject_Current_Projectile()
{
    Fill_Locks(ObjectLocks, Lock_Selector_Slots(ThisFunc[1]), ProjectileObject);
}

// A player number that names no slot changes nothing, as the current-player instruction.
void Func_LockPlayer()
{
    const uint8_t slots = Lock_Selector_Slots(ThisFunc[1]);
    const uint32_t number = uint32_t(Reg_Or_Const(ThisFunc[2]));
    if (slots && number < NumPlayerStructs)
        Fill_Locks(PlayerLocks, slots, &Players[number]);
}

void Func_LockObject_By_Register()
{
    Direct_Func_LockObject_By_Register<>(ThisFunc, RunningFuncStruct);
}

void Func_LockObject_Current_Parent() { Fill_Locks(ObjectLocks, Lock_Selector_Slots(ThisFunc[1]), Current_Object()->Parent); }
void Func_LockObject_Current_Child()
{
    Fill_Locks(ObjectLocks, Lock_Selector_Slots(ThisFunc[1]), Child_Entry(Current_Object(), Reg_Or_Const(ThisFunc[2])));
}
// Slot 1 is read before any slot is written, so every selected slot gets the parent or child of the
// object slot 1 held before.
void Func_LockObject_Locked_Parent() { Fill_Locks(ObjectLocks, Lock_Selector_Slots(ThisFunc[1]), Locked_Object<1>()->Parent); }
void Func_LockObject_Locked_Child()
{
    Fill_Locks(ObjectLocks, Lock_Selector_Slots(ThisFunc[1]), Child_Entry(Locked_Object<1>(), Reg_Or_Const(ThisFunc[2])));
}

// An empty slot 1 stores none, which clears the link.
void Func_Set_Locked_Obj_Parent() { Locked_Object<3>()->Parent = LockedObject; }
void Func_Set_Curr_Obj_Parent() { Current_Object()->Parent = LockedObject; }
void Func_Set_Locked_Obj_Child() { Set_Child(Locked_Object<3>(), Reg_Or_Const(ThisFunc[1])); }
void Func_Set_Curr_Obj_Child() { Set_Child(Current_Object(), Reg_Or_Const(ThisFunc[1])); }

// The pass removes the object once its type is 0; the type it had goes with it for its children.
void Func_Destroy_Current_Object() { Destroy_Object(CurrObj); }
// Animation scripts kill nothing while the game mode is 251.
void Ani_Destroy_Current_Object()
{
    constexpr uint8_t NO_ANIMATION_DEATHS_MODE = 251;
    if (Game_Mode != NO_ANIMATION_DEATHS_MODE)
        Destroy_Object(CurrObj);
}

void Func_CopyLock_Player() { CopyLock<PlayerSlot, PlayerLocks>(); }
void Func_CopyLock_Object() { CopyLock<ObjectRecord, ObjectLocks>(); }
void Func_SwapLock_Player() { SwapLock<PlayerSlot, PlayerLocks>(); }
void Func_SwapLock_Object() { SwapLock<ObjectRecord, ObjectLocks>(); }

void Func_Set_CurrObj_Reg() { Set_CurrObj<Reg>(); }
void Func_Set_CurrObj_Chr() { Set_CurrObj<Chr>(); }
void Func_Set_CurrObj_Obj() { Set_CurrObj<Obj>(); }
void Func_Set_CurrProjectile_Reg() { Set_CurrProjectile<Reg>(); }
void Func_Set_CurrProjectile_Chr() { Set_CurrProjectile<Chr>(); }
void Func_Set_CurrProjectile_Obj() { Set_CurrProjectile<Obj>(); }
void Func_Set_CurrPlayer_Reg() { Set_CurrPlayer<Reg>(); }
void Func_Set_CurrPlayer_Chr() { Set_CurrPlayer<Chr>(); }
void Func_Set_CurrPlayer_Obj() { Set_CurrPlayer<Obj>(); }

// A slot number other than a player slot's is ignored.
void Func_Set_CurrPlayer_ByID()
{
    uint32_t slot = uint32_t(Reg_Or_Const(ThisFunc[1]));
    if (slot < NumPlayerStructs)
        Make_Player_Current(slot);
}

void Func_Change_FetchedObject_Priority()
{
    ObjectRecord *object = Locked_Object<3>();
    Add_Priority_Request(object, Reg_Or_Const(ThisFunc[1]));
}

void Func_Change_CurrObject_Priority()
{
    ObjectRecord *object = Current_Object();
    Add_Priority_Request(object, Reg_Or_Const(ThisFunc[1]));
}

void Func_Object_Fetched_DetatchFromParent() { Detach_From_Parent(Locked_Object<2>()); }
void Func_Object_Current_DetatchFromParent() { Detach_From_Parent(Current_Object()); }
