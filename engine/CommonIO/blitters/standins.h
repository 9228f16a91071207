// Members that draw modes select from blitter families this build does not have yet; none at
// present. A family listed here stops the program naming the member, so that a mode using one
// fails plainly instead of drawing nothing.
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

// X(entry type, member name) for each member not built yet.
#define BLITTER_STAND_INS(X)

#define YARV_DECLARE_STAND_IN(type, name) inline constexpr type name = &Stand_In<type, #name>::Call;
BLITTER_STAND_INS(YARV_DECLARE_STAND_IN)
#undef YARV_DECLARE_STAND_IN
