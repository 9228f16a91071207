// The cube world's drawing: texturedpoly over the faces of the first world at the start camera,
// against the plain per-pixel reference of the same spans in the same run (target: at least 1.5
// times faster, counter "speedup"); and one whole Cubeworld_Draw at BlockDepth 20 against those
// texturedpoly calls alone (counter "ratio": the draw's time over the filler's).
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "brask/brask.h"
#include "objects/passes/passes.h"
#include "script/script.h"

#include "script_fixture.h"
#include "texture_reference.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The cube world, by the names of its parts.
Cube_World_State &World = Cube_World;

std::vector<std::array<int32_t, 16>> Faces;

void Record_Face(const int32_t *corners, int32_t)
{
    std::array<int32_t, 16> face;
    std::memcpy(face.data(), corners, sizeof face);
    Faces.push_back(face);
}

// The first world in draw mode 0 at the start camera (the register defaults), a texture of
// stripes, the faces one draw produces, and no player drawn.
struct Scene {
    ScriptWorld world{0};
    std::vector<uint8_t> reference = std::vector<uint8_t>(320 * 240);
    texture_reference::SpanTable table{};

    Scene()
    {
        Set_Draw_Mode(0);
        CubeWorld_Init();
        for (uint32_t i = 0; i < TEXTURE_SIDE * TEXTURE_SIDE; i++)
            World.textureimage[i] = uint8_t(1 + (i / 3 + i / 1024) % 200);
        Num_Player_Types = 0;
        World.BlockDepth = 20;
        Cube_Calls.texturedpoly = Record_Face;
        Cubeworld_Draw();
        Cube_Calls.texturedpoly = texturedpoly;
        // The pixels the faces cover, from a cleared frame.
        std::memset(double_buffer, 0, 320 * 240);
        Filler();
        pixels = std::count_if(double_buffer, double_buffer + 320 * 240, [](uint8_t p) { return p != 0; });
    }
    int64_t pixels = 0;

    static void Filler()
    {
        for (const auto &face : Faces)
            texturedpoly(face.data(), 4);
    }
    void Reference()
    {
        for (const auto &face : Faces)
            texture_reference::Polygon(table, reference, 240, World.textureimage, face.data(), 4);
    }
};

Scene &The_Scene()
{
    static Scene scene;
    return scene;
}

void BM_TexturedPolyBesidePerPixelReference(benchmark::State &state)
{
    Scene &scene = The_Scene();
    if (Faces.empty()) {
        state.SkipWithError("the start camera sees no faces");
        return;
    }
    Times filler, reference;
    for (auto _ : state) {
        filler.Add(Scene::Filler);
        benchmark::ClobberMemory();
        reference.Add([&] { scene.Reference(); });
        benchmark::ClobberMemory();
    }
    state.counters["faces"] = double(Faces.size());
    state.counters["pixels"] = double(scene.pixels);
    state.counters["filler_us"] = benchmark::Counter(filler.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["reference_us"] = benchmark::Counter(reference.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["speedup"] = reference.cpu / filler.cpu;
}
BENCHMARK(BM_TexturedPolyBesidePerPixelReference)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_CubeworldDrawBesideItsFillerCalls(benchmark::State &state)
{
    The_Scene();
    Times draw, filler;
    for (auto _ : state) {
        draw.Add(Cubeworld_Draw);
        benchmark::ClobberMemory();
        filler.Add(Scene::Filler);
        benchmark::ClobberMemory();
    }
    state.counters["draw_us"] = benchmark::Counter(draw.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["filler_us"] = benchmark::Counter(filler.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = draw.cpu / filler.cpu;
}
BENCHMARK(BM_CubeworldDrawBesideItsFillerCalls)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
