// Scripts that create objects and draw for their object: spawning (36), a sprite frame of the
// object's type (1408, or of the debug-placement type at the player while a debug-draw script
// runs), placing the debug-placement type (1132), the locked object's animation run on demand
// (1521), lines (1565) and rectangles (1566) in world coordinates.

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"

namespace {

// Word 1 of the spawn record: the type (or its register) in the low 28 bits; which of the type,
// X and Y words name registers.
constexpr uint32_t SPAWN_TYPE_MASK = 0x0FFFFFFF;
constexpr uint32_t SPAWN_TYPE_IN_REGISTER = 0x40000000;
constexpr uint32_t SPAWN_X_IN_REGISTER = 0x20000000;
constexpr uint32_t SPAWN_Y_IN_REGISTER = 0x10000000;

int32_t Register_If(bool is_register, int32_t word)
{
    if (!is_register)
        return word;
    operands::Test_Register(word);
    return Registers[word];
}

// Draws with the current object's palette offset, LongPal restored afterwards.
template <typename Draw>
void With_Object_Palette(Draw draw)
{
    uint32_t *const palette = LongPal;
    LongPal = Palette_At_Offset(CurrObjValues ? CurrObjValues[ObjValue_PalOffset] : 0);
    draw();
    LongPal = palette;
}

// Words 1-4 as screen coordinates (world minus the camera) and word 5 as the colour index.
struct Screen_Line {
    int32_t x1, y1, x2, y2, colour;
};
Screen_Line Read_Screen_Line()
{
    const int32_t camx = Registers[REG_CAMERA_X];
    const int32_t camy = Registers[REG_CAMERA_Y];
    return {Reg_Or_Const(ThisFunc[1]) - camx, Reg_Or_Const(ThisFunc[2]) - camy, Reg_Or_Const(ThisFunc[3]) - camx,
            Reg_Or_Const(ThisFunc[4]) - camy, Reg_Or_Const(ThisFunc[5]) & 0xFF};
}

// The off-screen rule of types whose objects go back to a reset copy of themselves.
constexpr int32_t OFFSCREEN_RESET_RULE = 2;

void Make_Current_Object(ObjectRecord *object)
{
    CurrObj = object;
    CurrObjValues = object ? object->Values : nullptr;
}

// Words 1-5 of 1408: frame F of sprite set S of `type`, at (x + X offset, y + Y offset), drawn by
// the mode's sprite pointer with the current object's palette offset. Nothing without the type,
// the set or the frame, or for a mode above 3.
void Draw_Type_Frame(const EnemyDef *type, int32_t x, int32_t y)
{
    const uint16_t set = uint16_t(Reg_Or_Const(ThisFunc[1]));
    const uint16_t number = uint16_t(Reg_Or_Const(ThisFunc[2]));
    const int16_t dx = int16_t(Reg_Or_Const(ThisFunc[3]));
    const int16_t dy = int16_t(Reg_Or_Const(ThisFunc[4]));
    const uint16_t mode = uint16_t(Reg_Or_Const(ThisFunc[5]));
    if (mode > 3 || !type || set >= type->Num_Sprite_Sets || !type->Sprite_Sets[set] ||
        number >= type->Sprite_Set_Sizes[set])
        return;
    SpriteFrame *frame = &type->Sprite_Sets[set][number];
    const BlitterSet &b = Blitters;
    const SpriteDrawFunc draw[4] = {b.Draw_Sprite, b.Draw_Sprite_Backwards, b.Draw_Sprite_Upside_Down,
                                    b.Draw_Sprite_Backwards_Upside_Down};
    With_Object_Palette(
        [&] { draw[mode](frame, Registers[REG_CAMERA_X], Registers[REG_CAMERA_Y], x + dx, y + dy); });
}

} // namespace

void Func_SpawnObject()
{
    const int32_t *w = ThisFunc;
    const uint32_t marks = uint32_t(w[1]);
    const int32_t type = Register_If(marks & SPAWN_TYPE_IN_REGISTER, int32_t(marks & SPAWN_TYPE_MASK));
    const int32_t x = Register_If(marks & SPAWN_X_IN_REGISTER, w[2]);
    const int32_t y = Register_If(marks & SPAWN_Y_IN_REGISTER, w[3]);
    const int32_t priority = Reg_Or_Const(w[4]);
    const int32_t argument = Reg_Or_Const(w[5]);
    const int32_t flags = Reg_Or_Const(w[6]);
    // The reader sized the record for its count of constants.
    SpawnObject(type, x, y, priority, argument, flags, w + 8, uint32_t(w[7]));
}

void Func_ObjectDraw()
{
    const int32_t *v = CurrObjValues;
    const EnemyDef *type = v && v[ObjValue_Type] > 0 ? Object_Type(v[ObjValue_Type]) : nullptr;
    Draw_Type_Frame(type, type ? v[ObjValue_X_Pos] : 0, type ? v[ObjValue_Y_Pos] : 0);
}

void Func_DebugDraw()
{
    const int32_t *vars = CurrPlayer_ActiveData;
    const bool listed = vars && DebugListing && vars[Player_DebugNum] >= 0 && vars[Player_DebugNum] < Num_Debug_Objects;
    const EnemyDef *type = listed ? Object_Type(DebugListing[vars[Player_DebugNum]]) : nullptr;
    Draw_Type_Frame(type, type ? vars[Player_X_Pos] : 0, type ? vars[Player_Y_Pos] : 0);
}

const EnemyDef *Wrap_Player_DebugNum()
{
    int32_t *vars = CurrPlayer_ActiveData;
    if (!vars)
        return nullptr;
    int32_t &n = vars[Player_DebugNum];
    if (n < 0)
        n = int32_t(Num_Debug_Objects) - 1;
    else if (n >= int32_t(Num_Debug_Objects))
        n = 0;
    if (Num_Debug_Objects == 0 || !DebugListing)
        return nullptr;
    return Object_Type(DebugListing[n]);
}

void Func_Player_PlaceObject()
{
    FuncStruct *const scripts = CurrFuncStruct;
    FuncStruct *const running = RunningFuncStruct;
    const uint16_t id = CurrFuncID;
    const uint8_t yield = BreakFunction;
    ObjectRecord *const object = CurrObj;
    int32_t *const record = ThisFunc;

    const EnemyDef *type = Wrap_Player_DebugNum();
    if (type) {
        const uint16_t code = DebugListing[CurrPlayer_ActiveData[Player_DebugNum]];
        // Only what the callback itself spawned counts as placed: a full table leaves nothing new.
        ObjectRecord *placed = nullptr;
        if (type->DebugPlace_Callback && type->DebugPlace_Callback != Obj_DoNothing) {
            ObjectRecord *const before = SpawnedObject;
            SpawnedObject = nullptr;
            type->DebugPlace_Callback();
            placed = SpawnedObject;
            if (!placed)
                SpawnedObject = before;
            else
                Make_Current_Object(placed);
            type = Object_Type(code);
        }
        if (type) {
            CurrFuncStruct = &DBPlaceObject;
            Func_CallFunction(type->DebugPlace_Script);
            Process_Funcs();
        }
        // The placed object resets to where it now stands, not to where it was spawned.
        const EnemyDef *placed_type = placed ? Object_Type(placed->Values[ObjValue_Type]) : nullptr;
        if (placed_type && placed_type->Offscreen_Rule == OFFSCREEN_RESET_RULE) {
            const uint32_t index = placed->Reset_Index;
            if (Num_Of_Reset_Objects > 0 && index < uint32_t(Num_Of_Reset_Objects) && index < NUM_OBJECTS)
                CopyObject(placed, ResetObject[index]);
        }
    }

    Make_Current_Object(object);
    CurrFuncID = id;
    RunningFuncStruct = running;
    CurrFuncStruct = scripts;
    BreakFunction = yield;
    ThisFunc = record;
}

void Func_ProcessObjectAni()
{
    ObjectRecord *locked = operands::Locked_Object<3>();
    FuncStruct *const scripts = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    AniFuncStruct *const running_animation = RunningAnimation;
    FuncStruct *const running = RunningFuncStruct;
    ObjectRecord *const object = CurrObj;
    const uint16_t id = CurrFuncID;
    int32_t *const record = ThisFunc;

    CurrFuncStruct = Curr_Animation = &locked->Ani_Scripts;
    RunningFuncStruct = &locked->Ani_Scripts;
    Count = locked->List_ID;
    CurrObj = locked;
    CurrObjValues = locked->Values;
    Process_Animation();

    CurrFuncStruct = scripts;
    Curr_Animation = animation;
    RunningAnimation = running_animation;
    RunningFuncStruct = running;
    CurrObj = object;
    CurrFuncID = id;
    ThisFunc = record;
    CurrObjValues = object ? object->Values : nullptr;
    Count = object ? object->List_ID : 0;
    // The calling script goes on with its next instruction.
    BreakFunction = 0;
}

void Func_DrawLine()
{
    Screen_Line line = Read_Screen_Line();
    With_Object_Palette([&] {
        if (Blitters.Clip_Line(&line.x1, &line.y1, &line.x2, &line.y2))
            Blitters.Bline(int16_t(line.x1), int16_t(line.y1), int16_t(line.x2), int16_t(line.y2), line.colour);
    });
}

void Func_DrawRect()
{
    const Screen_Line rect = Read_Screen_Line();
    With_Object_Palette([&] {
        Blitters.Draw_Rect(int16_t(rect.x1), int16_t(rect.y1), int16_t(rect.x2), int16_t(rect.y2), rect.colour);
    });
}
