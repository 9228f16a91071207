// A small loaded world for instruction tests: registers, two allocated players and live objects,
// and a way to run one handler on a hand-built record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

struct ScriptWorld {
    static constexpr uint32_t GameRegisters = 100;   // registers 0-355
    static constexpr uint32_t PlayerValues = 48;     // 9 constants + 39 variables

    // live: how many objects of the table are used, each with type 1 and value 13 slots.
    explicit ScriptWorld(int32_t live = 4);

    // Runs handler with ThisFunc at a record of the given words (word 0 first).
    static void Run(InstructionHandler handler, std::initializer_list<int32_t> words);

    static ObjectRecord *Obj(uint32_t index) { return Object[index]; }
    static int32_t Handle(ObjectRecord *object) { return int32_t(Object_ScriptHandle(object)); }
    static int32_t Handle(PlayerSlot *player) { return int32_t(Player_ScriptHandle(player)); }
};

// A world with one running slot to jump in: registers, two players and live objects, players 0 and
// 1 locked in slots 1 and 2 (slot 3 gets player 1), objects 0 and object2 in slots 1 and 2 (slot 3
// gets object 1), so that a wrong slot shows.
struct OneRunningSlot {
    ScriptWorld world;
    uint16_t slotFunctions[1] = {0};
    uint16_t slotInstructions[1] = {0};
    FuncStruct fs;

    explicit OneRunningSlot(uint32_t object2 = 1);
};

// The error part of a run-time fault report, for death-test patterns.
std::string Fault(const std::string &message);

// One handler on a record of three operand words, and the run-time fault it must report.
struct FaultCase {
    const char *name;
    InstructionHandler handler;
    int32_t w1, w2, w3;
    const char *message;
};

// Runs each case in a death test on a fresh world prepared by setup, and expects its fault report.
void ExpectFaults(std::span<const FaultCase> cases, void (*setup)());

// Two operands and the expected result of a value instruction.
struct ValueCase {
    int32_t a, b, expected;
};

// Runs a register-register form into register 302 with the operands in registers 300 and 301.
int32_t RegReg(InstructionHandler handler, int32_t a, int32_t b);

// Gives the type one sprite set per frame array, in order (the type owns its set lists, which
// point into the frames).
void Give_Sprite_Sets(EnemyDef &type, std::initializer_list<std::span<SpriteFrame>> sets);

// Gives the animation scheduler `slots` slots and `counters` loop counters with values made from
// base: slot s runs function base + s, its other values base + 1 to base + 6 (delay step and frame
// minus and plus s), the Y offset none; counter c holds base x 10 + c.
void Fill_Animation(AniFuncStruct &a, uint8_t slots, uint8_t counters, uint16_t base);

// The two animation schedulers hold as many slots, every per-slot value alike.
void Expect_Same_Animation_Slots(const AniFuncStruct &a, const AniFuncStruct &b);
