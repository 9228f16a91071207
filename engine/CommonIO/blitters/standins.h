// Members that draw modes select from blitter families this build does not have yet: the tiled
// and lined plane drawers. Each stops the program naming itself, so that a mode using one fails
// plainly instead of drawing nothing.
#pragma once

#include "CommonIO/CommonIO.h"

#include <algorithm>
#include <cstddef>

[[noreturn]] void Blitter_Not_Available(const char *name);

// A member's name as a template argument, so that each stand-in is a function of its own.
template <size_t N>
struct Member_Name {
    char text[N];
    constexpr Member_Name(const char (&name)[N]) { std::copy_n(name, N, text); }
};

template <typename Entry, Member_Name Name>
struct Stand_In;
template <typename Result, typename... Args, Member_Name Name>
struct Stand_In<Result (*)(Args...), Name> {
    static Result Call(Args...) { Blitter_Not_Available(Name.text); }
};

#define LAYER_STAND_INS(X, size) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Tiled##size) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Tiled##size) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Lined##size) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Lined##size) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Tiled_Opaque##size) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Tiled_Opaque##size) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Lined_Opaque##size) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Lined_Opaque##size)
// Sizes with 224 rows: the families that could otherwise write rows 224-239 of a 224-row view.
#define BLITTER_STAND_INS(X) \
    LAYER_STAND_INS(X, _320x224) \
    LAYER_STAND_INS(X, _320x240) \
    LAYER_STAND_INS(X, _424x240) \
    LAYER_STAND_INS(X, _320x240_32) \
    LAYER_STAND_INS(X, _424x240_32)

#define YARV_DECLARE_STAND_IN(type, name) inline constexpr type name = &Stand_In<type, #name>::Call;
BLITTER_STAND_INS(YARV_DECLARE_STAND_IN)
#undef YARV_DECLARE_STAND_IN
