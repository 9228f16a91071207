// Presenting a frame through SDL against the bare conversion: Show_Buffer_SDL into an SDL memory
// surface, straight (a packed 0x00RRGGBB surface of the picture's size), padded (the same format,
// 16 pixels wider than the picture: converted straight into it, centred, with its row pitch) or
// through the shadow with a conversion (red and blue exchanged), beside Show_Buffer into a plain
// buffer of the same picture, both timed in the same run. Draw modes 0 and 5, single and double size, 32
// bits. Counters: both times per frame and their ratio (SDL / plain).
#include "linux/front.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "CommonIO/buffer/buffer.h"
#include "script/script.h"
#include "present_frame.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Path { Direct, Padded, Converted };

struct Case {
    int mode;
    uint8_t scaling;
    Path path;
};

void BM_Present(benchmark::State &state, Case c)
{
    std::vector<int32_t> registers;
    Present_Frame_Setup(registers, c.mode, c.scaling);

    int w, h;
    Picture_Size(c.mode, 0, windowsize, fullscreensize, &w, &h);
    SDL_Surface *surface =
        c.path == Path::Converted
            ? SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x0000FF, 0x00FF00, 0xFF0000, 0)
            : SDL_CreateRGBSurface(SDL_SWSURFACE, w + (c.path == Path::Padded ? 16 : 0), h, 32,
                                   0xFF0000, 0x00FF00, 0x0000FF, 0);
    std::vector<uint8_t> plain(size_t(w) * h * 4);

    // Show_Buffer_SDL aims at the surface (or the shadow) itself each frame.
    Take_Surface_SDL(surface);
    double sdl = 0, bare = 0;
    for (auto _ : state) {
        sdl += Timed([] { Show_Buffer_SDL(); });
        ScreenBuffer = plain.data();
        ScreenBufferSize = uint32_t(plain.size());
        ScreenPitch = 0;
        bare += Timed([] { Show_Buffer(); });
    }
    benchmark::DoNotOptimize(plain.data());
    state.counters["sdl_ms"] = benchmark::Counter(sdl * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["plain_ms"] = benchmark::Counter(bare * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = sdl / bare;

    Present_Frame_Teardown();
    SDL_FreeSurface(surface);
}

// BM_Present/mode<m>_<single|double>_<direct|padded|converted>.
[[maybe_unused]] const bool Registered = [] {
    const std::pair<Path, const char *> paths[] = {
        {Path::Direct, "direct"}, {Path::Padded, "padded"}, {Path::Converted, "converted"}};
    for (auto [path, path_name] : paths)
        for (int mode : {0, 5})
            for (uint8_t scaling : {0, 1}) {
                const std::string name = "BM_Present/mode" + std::to_string(mode) +
                                         (scaling ? "_double_" : "_single_") + path_name;
                benchmark::RegisterBenchmark(name.c_str(), BM_Present, Case{mode, scaling, path});
            }
    return true;
}();

} // namespace
