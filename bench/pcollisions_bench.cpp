// The projectile collision pass as the built-in mover 3 runs it: 100 standing projectiles (one
// pass each a frame) against 400 enemies in each of the nine areas of the view, each enemy's
// callback the built-in Obj_PCollide_Enemy, beside a plain loop that makes, for the same
// projectiles and the same 3600 enemies in the same displacements, the same box tests against the
// boxes of the frames each enemy's running slots show, timed in the same run. No enemy reaches a projectile, so every box test is made and nothing restarts.
// Allocations made through the C allocator while either side runs are counted.
#include "allocations.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint32_t PROJECTILES = 100;
constexpr uint32_t PER_AREA = 400;
constexpr int32_t WRAP_W = 4096, WRAP_H = 2048;
// Projectile values 13-20 as mover 3 reads them: standing still.
constexpr uint16_t MOVER_VALUES = 21;

// Type 1 the projectiles (mover 3, a frame with a hurt box), type 2 the enemies (enemy callback,
// a frame with two attack boxes), both showing frame 0 of their one set in a running slot, whose
// delay holds it for 65535 frames: the mover's animation step passes it by.
struct Level {
    ScriptWorld world{0};
    int32_t hurt[1][4] = {{-4, 4, -4, 4}};
    int32_t attack[2][4] = {{-8, 8, -8, 0}, {-4, 4, 0, 8}};
    std::array<SpriteFrame, 1> shot{}, enemy{};

    Level()
    {
        Resize_Object_Types(3);
        shot[0].Num_Hurt = 1;
        shot[0].Hurt_Boxes = shot[0].Hurt_Boxes_Mirrored = hurt;
        shot[0].Main_Bound[0] = shot[0].Main_Bound[2] = -4;
        shot[0].Main_Bound[1] = shot[0].Main_Bound[3] = 4;
        enemy[0].Num_Attack = 2;
        enemy[0].Attack_Boxes = enemy[0].Attack_Boxes_Mirrored = attack;
        Give_Sprite_Sets(EnemyDefs[1], {shot});
        Give_Sprite_Sets(EnemyDefs[2], {enemy});
        EnemyDefs[1].PCollision_Script = EnemyDefs[2].PCollision_Script = 0xFFFF;
        EnemyDefs[2].PCollision_Callback = Obj_PCollide_Enemy;
        Registers[REG_WRAP_WIDTH_P0] = WRAP_W;
        Registers[REG_WRAP_HEIGHT_P0] = WRAP_H;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 224;
        uint32_t used = 0;
        for (uint32_t p = 0; p < PROJECTILES; p++) {
            ObjectRecord *o = Object[used++];
            Resize_Object_Values(*o, MOVER_VALUES);
            Set(o, 1, int32_t(10 + p), 10);
        }
        // The enemies stand in rows below the projectiles: every test is made, none touches.
        for (uint32_t a = 0; a < NUM_COLLISION_AREAS; a++) {
            NumCollisionObjects[0][a] = uint16_t(PER_AREA);
            for (uint32_t i = 0; i < PER_AREA; i++) {
                ObjectRecord *o = Object[used++];
                Set(o, 2, int32_t(i % 300), int32_t(100 + i / 300 * 20));
                CollisionObject[0][a][i] = o;
            }
        }
        Registers[REG_OBJECTS_IN_USE] = int32_t(used);
    }

    static void Set(ObjectRecord *o, int32_t type, int32_t x, int32_t y)
    {
        o->Values[ObjValue_Type] = type;
        o->Values[ObjValue_X_Pos] = x;
        o->Values[ObjValue_Y_Pos] = y;
        AniFuncStruct *const kept = Curr_Animation;
        Curr_Animation = &o->Ani_Scripts;
        Ani_GrowFuncStruct();
        o->Ani_Scripts.FunctionCount = 1;
        o->Ani_Scripts.SlotFunctions[0] = 0;
        o->Ani_Scripts.DelaySteps[0] = 1;
        o->Ani_Scripts.DelayThresholds[0] = 0xFFFF;
        Curr_Animation = kept;
    }
};

Level &The_Level()
{
    static Level level;
    return level;
}

// One frame of the projectiles' mover: the animation step, the view test and one pass each.
void Pass_Frame()
{
    for (uint32_t p = 0; p < PROJECTILES; p++) {
        CurrObj = Object[p];
        CurrObjValues = Object[p]->Values;
        Obj_Move_Projectile2();
    }
}

// The same box tests written out: every projectile's hurt box, moved into each area, against the
// attack boxes of the frames every enemy's running slots show (its type's set of value 4), with
// none of the pass's checks, callbacks or script dispatch.
int64_t Plain_Frame()
{
    const Level &level = The_Level();
    int64_t touches = 0;
    for (uint32_t p = 0; p < PROJECTILES; p++) {
        const int32_t *v = Object[p]->Values;
        for (uint32_t a = 0; a < NUM_COLLISION_AREAS; a++) {
            const int64_t dx = int64_t(1 - int32_t(a % 3)) * WRAP_W, dy = int64_t(1 - int32_t(a / 3)) * WRAP_H;
            const int64_t hl = v[1] + dx + level.hurt[0][0], hr = v[1] + dx + level.hurt[0][1];
            const int64_t ht = v[2] + dy + level.hurt[0][2], hb = v[2] + dy + level.hurt[0][3];
            for (uint32_t i = 0; i < NumCollisionObjects[0][a]; i++) {
                const ObjectRecord *o = CollisionObject[0][a][i];
                const int32_t *e = o->Values;
                const AniFuncStruct &slots = o->Ani_Scripts;
                const int64_t x = e[ObjValue_X_Pos], y = e[ObjValue_Y_Pos];
                for (uint32_t s = 0; s < slots.SlotCount; s++) {
                    if (slots.SlotFunctions[s] >= slots.FunctionCount)
                        continue;
                    const SpriteFrame &f = EnemyDefs[e[ObjValue_Type]].Sprite_Sets[e[ObjValue_SprSet]][slots.Frames[s]];
                    for (uint32_t k = 0; k < f.Num_Attack; k++) {
                        const int32_t *b = f.Attack_Boxes[k];
                        touches += hr > x + b[0] && hl < x + b[1] && hb > y + b[2] && ht < y + b[3];
                    }
                }
            }
        }
    }
    return touches;
}

void BM_ProjectileCollisionsBesidePlainLoop(benchmark::State &state)
{
    The_Level();
    Pass_Frame();   // the first passes take their lists
    Times pass, plain;
    size_t allocations = 0;
    int64_t touches = 0;
    for (auto _ : state) {
        const size_t before = Allocations;
        pass.Add(Pass_Frame);
        plain.Add([&touches] { touches += Plain_Frame(); });
        allocations += Allocations - before;
    }
    benchmark::DoNotOptimize(touches);
    if (touches != 0 || Object[0]->Ani_Scripts.SlotFunctions[0] != 0 || Object[0]->Values[1] != 10)
        state.SkipWithError("an enemy reached a projectile");
    state.counters["pass_us"] = benchmark::Counter(pass.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["plain_us"] = benchmark::Counter(plain.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = pass.cpu / plain.cpu;
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations() * PROJECTILES * PER_AREA * NUM_COLLISION_AREAS);
}
BENCHMARK(BM_ProjectileCollisionsBesidePlainLoop)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
