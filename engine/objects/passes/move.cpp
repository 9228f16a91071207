// The move pass: every player and object steps once per level frame, in priority order; then the
// table is tidied: the dead removed, the new filed by priority, queued priority changes applied.

#include "objects/passes/passes.h"
#include "objects/passes/reset.h"

#include <cstdint>
#include <cstdlib>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

Move_Pass_Calls Move_Calls = {
    Check_Player_Key_Events, Player_Mode_Function, Check_Boundary_Events,
    Move_Titlecard,          CubeWorld_Init,       Cubeworld_Move,
};

namespace {

// Register 2: bit 3 freezes every ordinary object.
constexpr int32_t FREEZE_ALL_OBJECTS = 0x8;
// Player_Flags: the camera follows the player.
constexpr int32_t PLAYER_FLAG_CAMERA = 0x10;
// Key table: left Ctrl held, Q pressed this frame.
constexpr uint32_t KEY_LEFT_CTRL_HELD = 128 + 29;
constexpr uint32_t KEY_Q_PRESSED = 16;

// The used count as a table bound: a script may have written anything into the register.
uint32_t Used_Objects()
{
    const uint32_t used = uint32_t(Registers[REG_OBJECTS_IN_USE]);
    return used < NUM_OBJECTS ? used : NUM_OBJECTS;
}

void Place(ObjectRecord *object, uint32_t index)
{
    Object[index] = object;
    object->List_ID = uint16_t(index);
}

// Moves the record at `from` to `to`, shifting the records between by one toward `from`.
void Move_Entry(uint32_t from, uint32_t to)
{
    ObjectRecord *moving = Object[from];
    for (; from > to; from--)
        Place(Object[from - 1], from);
    for (; from < to; from++)
        Place(Object[from + 1], from);
    Place(moving, to);
}

// Wrap width and height of player p from its level area.
void Set_Wrap_Size(uint32_t p)
{
    Registers[REG_WRAP_WIDTH_P0 + p] = Registers[REG_RIGHT_BOUND_P0 + p] - Registers[REG_LEFT_BOUND_P0 + p];
    Registers[REG_WRAP_HEIGHT_P0 + p] = Registers[REG_BOTTOM_BOUND_P0 + p] - Registers[REG_TOP_BOUND_P0 + p];
}

// A slot whose character is loaded.
bool Has_Character(const PlayerSlot &slot)
{
    return Player_Has_Values(slot) && uint32_t(slot.Vars[Player_Type]) < Num_Player_Types;
}

// The player loop: the ground mover of each slot whose player object stepped last frame. A mover
// may change register 9, so the next slot is read from it again.
void Move_Players()
{
    for (uint64_t p = 0; p < NumPlayerStructs; p = uint64_t(uint32_t(Registers[REG_CURRENT_PLAYER])) + 1) {
        Make_Player_Current(uint32_t(p));
        PlayerSlot &slot = Players[p];
        if (!slot.Active || !Has_Character(slot))
            continue;
        if (p <= 1)
            Set_Wrap_Size(uint32_t(p));
        const uint32_t mode = uint32_t(slot.Vars[Player_Path_Mode]);
        if (slot.Vars[Player_Freeze] == 0 && mode < NUM_PATH_MODES)
            Move_Player[mode](0);
        slot.Active = 0;
    }
}

void Run_Mode_Function(PlayerSlot &slot, bool after)
{
    CurrFuncStruct = &slot.Scripts;
    Func_RunFunction(Move_Calls.Player_Mode_Function(slot.Vars[Player_Type], slot.Vars[Player_Movement_Mode], after));
}

// Code 9996: the player of value 13 runs its mode functions, scripts and key rules, animates, moves
// its camera and tests its boundary events.
void Step_Player_Object(ObjectRecord *object)
{
    if (object->Num_Values <= NUM_OBJECT_BASE_VALUES || uint32_t(object->Values[13]) >= NumPlayerStructs)
        return;
    const uint32_t p = uint32_t(object->Values[13]);
    PlayerSlot &slot = Players[p];
    Make_Player_Current(p);
    slot.Active = 1;
    if (Has_Character(slot)) {
        PlayerKeyTapTable = key_table ? key_table + KEY_PLANE_BYTES + p * Num_KeyFlags_In_Map : nullptr;
        PlayerKeyHoldTable = key_table ? PlayerKeyTapTable + Registers[REG_KEY_MAP_ENTRIES] : nullptr;
        Set_Wrap_Size(p);
        if (slot.Vars[Player_Freeze] == 0) {
            Switch_Loop_Handler(Player_Loop);
            Run_Mode_Function(slot, false);
            CurrFuncStruct = &slot.Scripts;
            Process_Funcs();
            CurrFuncStruct = &slot.Scripts;
            Move_Calls.Check_Player_Key_Events();
            Run_Mode_Function(slot, true);
            Switch_Loop_Handler(Object_Loop);
        }
        if (slot.Vars[Player_Freeze] <= 1) {
            const uint32_t mode = uint32_t(slot.Vars[Player_Path_Mode]);
            if (mode < NUM_PATH_MODES) {
                Update_Player[mode]();
            } else {
                Curr_Animation = &slot.Ani_Scripts;
                CurrFuncStruct = &slot.Ani_Scripts;
                Process_Animation();
            }
        }
        if (slot.Vars[Player_Flags] & PLAYER_FLAG_CAMERA)
            UpdateVP();
        Switch_Loop_Handler(Func_Loop);
        Move_Calls.Check_Boundary_Events();
        Switch_Loop_Handler(Object_Loop);
    }
    Make_Player_Current(0);
}

const ObjectRecord *Reset_Copy(const ObjectRecord *object)
{
    const uint32_t index = object->Reset_Index;
    if (Num_Of_Reset_Objects <= 0 || index >= uint32_t(Num_Of_Reset_Objects) || index >= NUM_OBJECTS)
        return nullptr;
    return ResetObject[index];
}

// The rule of the object's type; a code that names no type idles.
int32_t Offscreen_Rule(const ObjectRecord *object)
{
    const EnemyDef *type = Object_Type(object->Values[ObjValue_Type]);
    return type ? type->Offscreen_Rule : 0;
}

// The object's child slots go; the children lose it as their parent, and die with it when kill.
void Release_Children(ObjectRecord *object, bool kill)
{
    Unlink_Children(object, kill);
    std::free(object->Children);
    object->Children = nullptr;
    object->Num_Children = 0;
}

// The object leaves its parent's child slots and has no parent any more.
void Leave_Parent(ObjectRecord *object)
{
    if (ObjectRecord *parent = object->Parent) {
        for (uint32_t c = 0; c < parent->Num_Children; c++) {
            if (parent->Children[c] == object)
                parent->Children[c] = nullptr;
        }
        object->Parent = nullptr;
    }
}

// The once-only event of an object that has left the screen: back to its reset copy (its children
// die), or parked out of the way when the draw pass asked for that; then its type's rule.
void Offscreen_Event(ObjectRecord *object, int32_t rule)
{
    object->Offscreen_Done = 1;
    if (const ObjectRecord *copy = Reset_Copy(object)) {
        if (object->CollisionArea == AREA_PARK) {
            object->CollisionArea = AREA_NONE;
            object->Offscreen_Done = 0;
            object->Values[ObjValue_X_Pos] = -65535;
        } else {
            CopyObject(copy, object);
            // Out of its former parent's child slots too: once the record is reused, that parent
            // would otherwise kill or unlink an unrelated object.
            Release_Children(object, true);
            Leave_Parent(object);
            rule = Offscreen_Rule(object);
        }
    }
    if (rule == OFFSCREEN_DELETE) {
        object->Values[ObjValue_Type] = 0;
    } else if (rule & OFFSCREEN_FUNCTION) {
        CurrFuncStruct = &object->Mover_Scripts;
        Func_RunFunction(uint16_t(rule & 0xFFFF));
    }
    object->CollisionArea = AREA_NONE;
}

void Step_Ordinary_Object(ObjectRecord *object, const EnemyDef &type, int32_t freeze_groups)
{
    if ((Registers[REG_PAUSE_BITS] & FREEZE_ALL_OBJECTS) || (object->Values[ObjValue_Flags] & freeze_groups)) {
        object->CollisionArea = AREA_NONE;
        return;
    }
    const int32_t rule = type.Offscreen_Rule;
    if (object->CollisionArea < AREA_PARK || rule < 0) {
        object->Mover_Callback();
        if (object->Values[ObjValue_Type] > 0) {
            CurrFuncStruct = &object->Mover_Scripts;
            Process_Funcs();
        }
        if (object->CollisionArea != AREA_NONE)
            object->Offscreen_Done = 0;
        object->CollisionArea = AREA_NONE;
    } else if (object->Offscreen_Done) {
        object->CollisionArea = AREA_NONE;
    } else {
        Offscreen_Event(object, rule);
    }
}

// A record that died: out of its parent's child slots, and its children orphaned, or killed when
// its type says they die with it.
void Unlink_Dead(ObjectRecord *dead)
{
    Leave_Parent(dead);
    if (dead->Num_Children == 0)
        return;
    const EnemyDef *type = Object_Type(dead->Spawn_Type);
    const bool kill = type && (type->Type_Flags & TYPE_FLAG_CHILDREN_DIE);
    Release_Children(dead, kill);
}

void Step_Object(ObjectRecord *object, int32_t freeze_groups)
{
    const int32_t code = object->Values[ObjValue_Type];
    if (code > 0 && code < int32_t(Num_EnemyDefs)) {
        Step_Ordinary_Object(object, EnemyDefs[code], freeze_groups);
        return;
    }
    switch (code) {
    case OBJ_CUBE_WORLD:
        if (Registers[REG_LEVEL_STATE] == 0)
            Move_Calls.CubeWorld_Init();
        Move_Calls.Cubeworld_Move();
        break;
    case OBJ_PLAYER_STATUS:
    case OBJ_STATUS:
        Move_Calls.Move_Titlecard();
        break;
    case OBJ_PLAYER_MOVER:
        Step_Player_Object(object);
        break;
    default:
        break;
    }
}

// Objects created since the last pass stand at the end of the used part in creation order; each
// moves forward past every lower priority, behind the equal ones.
void File_Spawned_Objects()
{
    const uint32_t used = Used_Objects();
    const uint32_t spawned = Num_Spawned_Objects;
    for (uint32_t k = used > spawned ? used - spawned : 0; k < used; k++) {
        const int32_t priority = Object[k]->Values[ObjValue_Prior];
        uint32_t to = k;
        while (to > 0 && Object[to - 1]->Values[ObjValue_Prior] < priority)
            to--;
        Move_Entry(k, to);
    }
    Num_Spawned_Objects = 0;
}

// Queued priority changes in their order; priorities compare unsigned here.
void Apply_Priority_Requests()
{
    for (uint32_t r = 0; r < Num_Of_PriorityObjects; r++) {
        ObjectRecord *object = PriorityObjects[r].Object;
        if (!Object_Is_Live(object))
            continue;
        const uint32_t used = Used_Objects();
        const uint32_t from = object->List_ID;
        const uint32_t now = uint32_t(object->Values[ObjValue_Prior]);
        const uint32_t wanted = uint32_t(PriorityObjects[r].Priority);
        uint32_t to = from;
        if (wanted > now) {
            while (to > 0 && uint32_t(Object[to - 1]->Values[ObjValue_Prior]) < wanted)
                to--;
        } else {
            while (to + 1 < used && uint32_t(Object[to + 1]->Values[ObjValue_Prior]) >= wanted)
                to++;
        }
        Move_Entry(from, to);
        object->Values[ObjValue_Prior] = int32_t(wanted);
    }
    Num_Of_PriorityObjects = 0;
}

bool Dump_Keys_Pressed()
{
    return key_table && Total_Keys > KEY_LEFT_CTRL_HELD && key_table[KEY_LEFT_CTRL_HELD] && key_table[KEY_Q_PRESSED];
}

} // namespace

void Move_Objects()
{
    const int32_t freeze_groups = Registers[REG_PAUSE_BITS] & OBJ_FREEZE_GROUPS;
    Switch_Loop_Handler(Object_Loop);
    RealCurrObj = Object[0];
    Registers[REG_CURRENT_PLAYER] = 0;

    Move_Players();
    Make_Player_Current(0);

    for (uint32_t i = 0; i < Used_Objects(); i++) {
        ObjectRecord *object = Object[i];
        Count = uint16_t(i);
        CurrObj = RealCurrObj = object;
        CurrObjValues = object->Values;
        Step_Object(object, freeze_groups);
        if (object->Values[ObjValue_Type] == 0) {
            Num_Of_Dead_Objects++;
            Unlink_Dead(object);
            // Leaving the table, it no longer holds a live status state.
            Release_Stat_Object(*object);
        } else if (Num_Of_Dead_Objects) {
            const uint32_t down = i - Num_Of_Dead_Objects;
            Place(Object[down], i);
            Place(object, down);
        }
        object->Values[ObjValue_Flags] &= ~OBJ_FLAG_DRAWN;
    }
    if (Num_Of_Dead_Objects) {
        const uint32_t used = Used_Objects();
        Registers[REG_OBJECTS_IN_USE] = int32_t(used > Num_Of_Dead_Objects ? used - Num_Of_Dead_Objects : 0);
        Num_Of_Dead_Objects = 0;
    }

    File_Spawned_Objects();
    Apply_Priority_Requests();
    if (Dump_Keys_Pressed())
        Dump_Objects();
    Switch_Loop_Handler(Func_Loop);
}

void Reset_Objects_Passes()
{
    Reset_Objects_Passes_Cubeworld();
    Reset_Objects_Passes_Draw();
    Reset_Objects_Passes_Titlecard();
    Move_Calls = Move_Pass_Calls{
        Check_Player_Key_Events, Player_Mode_Function, Check_Boundary_Events,
        Move_Titlecard,          CubeWorld_Init,       Cubeworld_Move,
    };
}
