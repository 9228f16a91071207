// Scripts that create objects and draw for their object: spawning (36), a sprite frame of the
// object's type (1408), the locked object's animation run on demand (1521), lines (1565) and
// rectangles (1566) in world coordinates.

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"

#include "CommonIO/CommonIO.h"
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
    const uint16_t set = uint16_t(Reg_Or_Const(ThisFunc[1]));
    const uint16_t number = uint16_t(Reg_Or_Const(ThisFunc[2]));
    const int16_t dx = int16_t(Reg_Or_Const(ThisFunc[3]));
    const int16_t dy = int16_t(Reg_Or_Const(ThisFunc[4]));
    const uint16_t mode = uint16_t(Reg_Or_Const(ThisFunc[5]));
    if (mode > 3 || !CurrObjValues || CurrObjValues[ObjValue_Type] <= 0)
        return;
    const EnemyDef *type = Object_Type(CurrObjValues[ObjValue_Type]);
    if (!type || set >= type->Num_Sprite_Sets || !type->Sprite_Sets[set] || number >= type->Sprite_Set_Sizes[set])
        return;
    SpriteFrame *frame = &type->Sprite_Sets[set][number];
    const SpriteDrawFunc draw[4] = {Draw_Sprite, Draw_Sprite_Backwards, Draw_Sprite_Upside_Down,
                                    Draw_Sprite_Backwards_Upside_Down};
    const int32_t x = CurrObjValues[ObjValue_X_Pos] + dx;
    const int32_t y = CurrObjValues[ObjValue_Y_Pos] + dy;
    With_Object_Palette([&] { draw[mode](frame, Registers[REG_CAMERA_X], Registers[REG_CAMERA_Y], x, y); });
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
        if (Clip_Line(&line.x1, &line.y1, &line.x2, &line.y2))
            Bline(int16_t(line.x1), int16_t(line.y1), int16_t(line.x2), int16_t(line.y2), line.colour);
    });
}

void Func_DrawRect()
{
    const Screen_Line rect = Read_Screen_Line();
    With_Object_Palette([&] {
        Draw_Rect(int16_t(rect.x1), int16_t(rect.y1), int16_t(rect.x2), int16_t(rect.y2), rect.colour);
    });
}
