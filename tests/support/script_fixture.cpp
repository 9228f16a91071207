/*
 * Builds the hand-made engine state that instruction tests run against: registers, an object table
 * with live objects, two allocated players, a locked running slot, sprite sets and filled
 * animation schedulers. A ScriptWorld must exist before Run, RegReg or OneRunningSlot touch
 * Registers, Object or Players.
 */
#include "script_fixture.h"

#include "base/base.h"
#include "files/files.h"

#include <cstdlib>

ScriptWorld::ScriptWorld(int32_t live)
{
    Num_Registers = GameRegisters;
    InitRam();
    NumPlayerConstants = 9;
    NumPlayerVars = 39;
    Init_Players();
    Allocate_Players();
    Init_Object_Pointers();
    Registers[254] = live;
    for (int32_t i = 0; i < live; i++)
        Object[i]->Values[ObjValue_Type] = 1;
}

void ScriptWorld::Run(InstructionHandler handler, std::initializer_list<int32_t> words)
{
    // Kept static so that ThisFunc still points at live words after Run returns; the record is
    // padded with zeros to eight words, so {0, 300, 301, 302} ends in four zeros.
    static std::vector<int32_t> record;
    record.assign(words);
    record.resize(8, 0);
    ThisFunc = record.data();
    handler();
}

OneRunningSlot::OneRunningSlot(uint32_t object2)
{
    fs.SlotFunctions = slotFunctions;
    fs.SlotInstructions = slotInstructions;
    fs.SlotCount = 1;
    CurrFuncStruct = &fs;
    CurrFuncID = 0;
    LockedPlayer = &Players[0];
    LockedPlayer2 = &Players[1];
    LockedPlayer3 = &Players[1];
    LockedObject = Object[0];
    LockedObject2 = Object[object2];
    LockedObject3 = Object[1];
}

std::string Fault(const std::string &message)
{
    return "Error:\n" + message;
}

void Give_Sprite_Sets(EnemyDef &type, std::initializer_list<std::span<SpriteFrame>> sets)
{
    type.Num_Sprite_Sets = uint16_t(sets.size());
    type.Sprite_Sets = static_cast<SpriteFrame **>(CheckedZalloc(sets.size(), sizeof(SpriteFrame *), "test sets"));
    type.Sprite_Set_Sizes = static_cast<uint16_t *>(CheckedZalloc(sets.size(), sizeof(uint16_t), "test sets"));
    uint16_t i = 0;
    for (const std::span<SpriteFrame> &set : sets) {
        type.Sprite_Sets[i] = set.data();
        type.Sprite_Set_Sizes[i++] = uint16_t(set.size());
    }
}

int32_t RegReg(InstructionHandler handler, int32_t a, int32_t b)
{
    Registers[300] = a;
    Registers[301] = b;
    // A marker value, so a handler that never writes register 302 returns 0x5A5A instead of an
    // earlier result.
    Registers[302] = 0x5A5A;
    ScriptWorld::Run(handler, {0, 300, 301, 302});
    return Registers[302];
}

void Fill_Animation(AniFuncStruct &a, uint8_t slots, uint8_t counters, uint16_t base)
{
    // The destroy and resize calls act on Curr_Animation, so it is pointed at a only for them and
    // then restored.
    AniFuncStruct *saved = Curr_Animation;
    Curr_Animation = &a;
    Ani_DestroyFuncStruct();
    Ani_ResizeFuncStruct(slots);
    Curr_Animation = saved;
    for (uint16_t s = 0; s < slots; s++) {
        a.SlotFunctions[s] = uint16_t(base + s);
        a.SlotInstructions[s] = uint16_t(base + 1);
        a.DelayAccumulators[s] = uint16_t(base + 2);
        // Worked example: base 7, slot 2 gives step -9 and frame 14.
        a.DelaySteps[s] = int16_t(-base - s);
        a.DelayThresholds[s] = uint16_t(base + 4);
        a.Frames[s] = int16_t(base + 5 + s);
        a.XOffsets[s] = uint8_t(base + 6);
        a.YOffsets[s] = NO_OFFSET;
    }
    a.LoopCounterCount = counters;
    // With zero counters one element is still allocated.
    a.LoopCounters = static_cast<uint16_t *>(std::calloc(counters ? counters : 1, sizeof(uint16_t)));
    for (uint16_t c = 0; c < counters; c++)
        a.LoopCounters[c] = uint16_t(base * 10 + c);
}
