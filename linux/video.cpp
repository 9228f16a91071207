// SDL video: opening the surface for the draw mode and window state, the engine's pixel format
// taken from it, and the presentation of each frame.
#include "linux/front.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/base.h"
#include "script/script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

SDL_Surface *Video_Surface;

namespace {

// True when the converters write the current surface's own format.
bool Surface_Served;

// A packed frame in the converters' format, for surfaces they cannot write into straight: a
// format no converter writes, a surface smaller than the picture, or one that must be locked
// where the caller cannot lock it. Made again only when the picture's size or format changes.
std::vector<uint8_t> Shadow_Pixels;
SDL_Surface *Shadow;

[[noreturn]] void Video_Failure()
{
    fprintf(stderr, "%s.\n", SDL_GetError());
    exit(1);
}

int Output_Bytes()
{
    return BitFlag <= 8 ? 1 : BitFlag <= 18 ? 2 : BitFlag == 24 ? 3 : 4;
}

void Free_Shadow()
{
    if (Shadow)
        SDL_FreeSurface(Shadow);
    Shadow = nullptr;
    Shadow_Pixels.clear();
    Shadow_Pixels.shrink_to_fit();
}

SDL_Surface *Shadow_For(int width, int height)
{
    const int bytes = Output_Bytes();
    uint32_t r, g, b;
    const int bits = Converter_Masks(BitFlag, &r, &g, &b);
    if (bits == 0)
        return nullptr;
    if (Shadow && Shadow->w == width && Shadow->h == height &&
        Shadow->format->BitsPerPixel == bits)
        return Shadow;
    Free_Shadow();
    Shadow_Pixels.assign(size_t(width) * height * bytes, 0);
    Shadow = SDL_CreateRGBSurfaceFrom(Shadow_Pixels.data(), width, height, bits, width * bytes,
                                      r, g, b, 0);
    return Shadow;
}

// Where the converters write the next frame: the surface's own pixels, or the shadow that
// Present_SDL blits into it, centred.
struct Frame_Target {
    bool shadow;
    bool locked;
    uint8_t *pixels;   // what ScreenBuffer was pointed at
};
Frame_Target Target;

// Points ScreenBuffer at the frame for a picture of this size. Straight into the surface, at
// the picture's centred place and with the surface's row pitch, whenever it is of a format the
// converters write, holds the picture and, unless the caller locks it around the conversion,
// needs no lock: a copy of a doubled frame costs as much as its conversion.
void Aim(int width, int height, bool may_lock)
{
    SDL_Surface *surface = Video_Surface;
    ScreenBuffer = nullptr;
    ScreenBufferSize = 0;
    ScreenPitch = 0;
    Target = {};
    if (!surface || width <= 0 || height <= 0)
        return;
    Shell->pixels = static_cast<uint8_t *>(surface->pixels);
    const int bytes = Output_Bytes();
    const int left = (surface->w - width) / 2, top = (surface->h - height) / 2;
    if (Surface_Served && left >= 0 && top >= 0 && surface->pitch >= width * bytes &&
        (may_lock || !SDL_MUSTLOCK(surface))) {
        if (SDL_MUSTLOCK(surface)) {
            if (SDL_LockSurface(surface) < 0)
                return;
            Target.locked = true;
            Shell->pixels = static_cast<uint8_t *>(surface->pixels);
        }
        // Up to the end of the picture's last row, as a packed frame of its size would end.
        ScreenBuffer = Target.pixels =
            Shell->pixels + size_t(top) * surface->pitch + size_t(left) * bytes;
        ScreenBufferSize = uint32_t(size_t(height - 1) * surface->pitch + size_t(width) * bytes);
        ScreenPitch = surface->pitch;
        return;
    }
    if (!Shadow_For(width, height))
        return;
    Target.shadow = true;
    ScreenBuffer = Target.pixels = Shadow_Pixels.data();
    ScreenBufferSize = uint32_t(Shadow_Pixels.size());
}

// Each 0x00RRGGBB shadow pixel's channels, cut to the surface's widths, at the surface's places.
template <typename Out>
void Repack_Rows(const SDL_Surface *from, SDL_Surface *to, int left, int top)
{
    const SDL_PixelFormat *f = to->format;
    const unsigned rl = f->Rloss, gl = f->Gloss, bl = f->Bloss;
    const unsigned rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
    for (int y = 0; y < from->h; y++) {
        const uint32_t *__restrict in = reinterpret_cast<const uint32_t *>(
            static_cast<const uint8_t *>(from->pixels) + size_t(y) * from->pitch);
        Out *__restrict out = reinterpret_cast<Out *>(static_cast<uint8_t *>(to->pixels) +
                                           size_t(top + y) * to->pitch) + left;
        const int width = from->w;
        for (int x = 0; x < width; x++) {
            const uint32_t v = in[x];
            out[x] = Out(((v >> 16 & 255) >> rl) << rs | ((v >> 8 & 255) >> gl) << gs |
                         ((v & 255) >> bl) << bs);
        }
    }
}

// The shadow into the surface at (left, top). A frame of the surface's own format (one that had
// to be locked while the engine converted) is copied row by row and a 0x00RRGGBB one repacked
// into 16- and 32-bit surfaces here, as SDL's general converting blit is several times slower
// than the conversion itself; SDL converts the rest.
void Put_Shadow(SDL_Surface *surface, int left, int top)
{
    SDL_Surface *from = Shadow;
    const SDL_PixelFormat *f = surface->format;
    const int bytes = f->BytesPerPixel;
    const bool fits = left >= 0 && top >= 0 && left + from->w <= surface->w &&
                      top + from->h <= surface->h;
    const bool same = f->BitsPerPixel == from->format->BitsPerPixel &&
                      f->Rmask == from->format->Rmask && f->Gmask == from->format->Gmask &&
                      f->Bmask == from->format->Bmask;
    const bool repack = !Surface_Served && from->format->BytesPerPixel == 4 &&
                        (bytes == 2 || bytes == 4) && f->palette == nullptr;
    if (!fits || !(same || repack) || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)) {
        SDL_Rect at{Sint16(left), Sint16(top), 0, 0};
        SDL_BlitSurface(from, nullptr, surface, &at);
        return;
    }
    if (same) {
        const size_t row = size_t(from->w) * bytes;
        for (int y = 0; y < from->h; y++)
            memcpy(static_cast<uint8_t *>(surface->pixels) + size_t(top + y) * surface->pitch +
                       size_t(left) * bytes,
                   static_cast<const uint8_t *>(from->pixels) + size_t(y) * from->pitch, row);
    } else if (bytes == 2) {
        Repack_Rows<uint16_t>(from, surface, left, top);
    } else {
        Repack_Rows<uint32_t>(from, surface, left, top);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
}

void Aim_At_Converters(bool may_lock)
{
    int width, height;
    Show_Buffer_Size(videodouble, &width, &height);
    Aim(width, height, may_lock);
}

} // namespace

void Take_Surface_SDL(SDL_Surface *surface)
{
    Video_Surface = surface;
    Shell->pixels = surface ? static_cast<uint8_t *>(surface->pixels) : nullptr;
    if (!surface)
        return;
    const SDL_PixelFormat *f = surface->format;
    const uint8_t served = Served_BitFlag(f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask);
    Surface_Served = served != 0;
    BitFlag = Surface_Served ? served : 32;
    if (key_table && Total_Keys >= KEY_PLANE_BYTES && key_table[128 + 57] && key_table[128 + 29])
        AddMessagef("Mode %d %d 0x%X 0x%X 0x%X", f->BitsPerPixel,
                    Display_BitFlag(f->BitsPerPixel, f->Bmask), unsigned(f->Rmask),
                    unsigned(f->Gmask), unsigned(f->Bmask));
    // Both banks, every register, in the new format.
    for (int i = 0; i < PALETTE_BANKS * PALETTE_REGISTERS; i++)
        Palettes[i] = Pack_Colour(GetPalEntries + 3 * i);
    // The converters for this surface are chosen after it is opened, so the picture comes from
    // the draw mode and the window state.
    int width, height;
    Picture_Size(Registers ? Registers[REG_DRAW_MODE] : 0, FullScreen, windowsize, fullscreensize,
                 &width, &height);
    Aim(width, height, false);
}

void Set_Video_Mode_SDL(uint16_t width, uint16_t height, uint32_t flags)
{
    SDL_Surface *surface = SDL_SetVideoMode(width, height, 0, flags);
    if (!surface)
        Video_Failure();
    Take_Surface_SDL(surface);
}

void Init_Video_SDL()
{
    // The old surface goes with the subsystem.
    Video_Surface = nullptr;
    Shell->pixels = nullptr;
    Aim(0, 0, false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const int32_t mode = Registers ? Registers[REG_DRAW_MODE] : 0;
    int width, height;
    Surface_Size(mode, FullScreen, windowsize, fullscreensize, &width, &height);
    if (FullScreen) {
        unsetenv("SDL_WINDOWID");
        if (SDL_Init(SDL_INIT_VIDEO) < 0)
            Video_Failure();
        Set_Video_Mode_SDL(uint16_t(width), uint16_t(height), SDL_FULLSCREEN);
    } else {
        // Without a shell window SDL opens a window of its own.
        if (Shell->window_id[0])
            setenv("SDL_WINDOWID", Shell->window_id, 1);
        else
            unsetenv("SDL_WINDOWID");
        if (SDL_Init(SDL_INIT_VIDEO) < 0)
            Video_Failure();
        const GdkGeometry *hints = Hint_Record(width, height);
        if (Shell->pointer.window && Shell->socket && hints) {
            gtk_window_set_geometry_hints(GTK_WINDOW(Shell->pointer.window), Shell->socket,
                                          const_cast<GdkGeometry *>(hints),
                                          GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
            gtk_widget_set_size_request(Shell->socket, width, height);
        }
        Set_Video_Mode_SDL(uint16_t(width), uint16_t(height), 0);
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowCursor(SDL_DISABLE);
}

void SetBufferFunc_SDL()
{
    SetBufferFunc();
}

void Present_SDL()
{
    SDL_Surface *surface = Video_Surface;
    if (!surface)
        return;
    if (Target.locked)
        SDL_UnlockSurface(surface);
    if (Target.shadow)
        Put_Shadow(surface, (surface->w - Shadow->w) / 2, (surface->h - Shadow->h) / 2);
    Target = {};
    if (surface == SDL_GetVideoSurface())
        SDL_Flip(surface);
    Aim_At_Converters(false);
}

void Show_Buffer_SDL()
{
    if (!Video_Surface)
        return;
    Aim_At_Converters(true);
    Show_Buffer();
    Present_SDL();
}

void Reset_Linux_Video()
{
    if (Target.locked && Video_Surface)
        SDL_UnlockSurface(Video_Surface);
    // The engine's frame buffer never points at what this front end lets go of.
    if (ScreenBuffer && ScreenBuffer == Target.pixels) {
        ScreenBuffer = nullptr;
        ScreenBufferSize = 0;
        ScreenPitch = 0;
    }
    Target = {};
    Video_Surface = nullptr;
    Surface_Served = false;
    Free_Shadow();
}
