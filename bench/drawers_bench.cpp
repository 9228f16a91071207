// The draw pass of one 32-bit 320 x 240 view holding 1,000 objects, each drawn by the standard
// animated drawer with two running animation slots (two 32 x 32 frames over each other), beside
// the same 2,000 Draw_Sprite calls made directly, timed in the same run by the thread's processor
// time. What the pass adds (visibility, the collision lists, the drawer's slot walk and frame
// lookups) is the difference.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t OBJECTS = 1000;
constexpr int FRAMES = 4;

struct Scene {
    ScriptWorld world{0};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(FRAMES * 32 * 32);
    std::array<SpriteFrame, FRAMES> frames{};
    SpriteFrame *sets[1] = {frames.data()};
    uint16_t sizes[1] = {FRAMES};
    // What the direct side draws: per object its two frames and its position.
    struct Call {
        SpriteFrame *first, *second;
        int32_t x, y;
    };
    std::vector<Call> calls;

    Scene()
    {
        std::mt19937 rng(58);
        Set_Draw_Mode(20);
        for (uint32_t &p : Palettes)
            p = rng() & 0xFFFFFF;
        LongPal = Palettes;
        for (int f = 0; f < FRAMES; f++) {
            for (int i = 0; i < 32 * 32; i++) {
                const int dx = 2 * (i % 32) - 31, dy = 2 * (i / 32) - 31;
                pixels[f * 1024 + i] = dx * dx + dy * dy <= 32 * 32 ? uint8_t(1 + (i + f * 7) % 200) : 0;
            }
            frames[f].Width = frames[f].Height = 32;
            frames[f].Pixels = &pixels[f * 1024];
            frames[f].Draw_X = frames[f].Draw_Y = frames[f].Draw_X_Mirrored = frames[f].Draw_Y_Flipped = -16;
        }
        Registers[REG_CURRENT_PLAYER] = 0;
        Registers[REG_PALETTE_BANK] = 0;
        Registers[REG_CAMERA_X] = 1000;
        Registers[REG_CAMERA_Y] = 1000;
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_TARGET_RIGHT_P0] = 4096;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_TARGET_BOTTOM_P0] = 4096;
        // Type 1: one sprite set of the frames, the standard animated drawer.
        Resize_Object_Types(2);
        EnemyDef &type = EnemyDefs[1];
        type.Drawer_Callback = Obj_Draw_Standard_Animated;
        type.Num_Sprite_Sets = 1;
        type.Sprite_Sets = static_cast<SpriteFrame **>(CheckedZalloc(1, sizeof(SpriteFrame *), "bench sets"));
        type.Sprite_Set_Sizes = static_cast<uint16_t *>(CheckedZalloc(1, sizeof(uint16_t), "bench sets"));
        type.Sprite_Sets[0] = frames.data();
        type.Sprite_Set_Sizes[0] = FRAMES;
        for (int32_t i = 0; i < OBJECTS; i++) {
            ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
            o->Values[ObjValue_Type] = 1;
            o->Values[ObjValue_X_Pos] = 1000 + int32_t(rng() % 320);
            o->Values[ObjValue_Y_Pos] = 1000 + int32_t(rng() % 240);
            Curr_Animation = &o->Ani_Scripts;
            Ani_ResizeFuncStruct(2);
            o->Ani_Scripts.FunctionCount = 1;
            const int first = int(rng() % FRAMES), second = int(rng() % FRAMES);
            for (uint32_t s = 0; s < 2; s++) {
                o->Ani_Scripts.SlotFunctions[s] = 0;
                o->Ani_Scripts.Frames[s] = int16_t(s == 0 ? first : second);
            }
            calls.push_back({&frames[first], &frames[second], o->Values[ObjValue_X_Pos], o->Values[ObjValue_Y_Pos]});
        }
        Curr_Animation = nullptr;
    }

    void Draw_Directly() const
    {
        for (const Call &c : calls) {
            Blitters.Draw_Sprite(c.first, 1000, 1000, c.x, c.y);
            Blitters.Draw_Sprite(c.second, 1000, 1000, c.x, c.y);
        }
    }
};

void BM_AnimatedDrawerBesideDirectDrawSprite(benchmark::State &state)
{
    static Scene scene;
    double pass = 0, direct = 0;
    for (auto _ : state) {
        pass += ThreadCpuTimed(Draw_Objects);
        benchmark::ClobberMemory();
        direct += ThreadCpuTimed([] { scene.Draw_Directly(); });
        benchmark::ClobberMemory();
    }
    if (NumCollisionObjects[0][AREA_PLAIN] != OBJECTS)
        state.SkipWithError("not every object was seen");
    state.counters["pass_us"] = benchmark::Counter(pass * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["direct_us"] = benchmark::Counter(direct * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = pass / direct;
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_AnimatedDrawerBesideDirectDrawSprite)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
