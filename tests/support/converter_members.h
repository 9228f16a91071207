// The screen converter family as the tests see it: each member with its kind, view size and
// depth, taken from the engine's list of names.
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

enum class Kind { Normal, Double, ScanLine, Wide };

struct Member {
    std::string name;   // "Double_424_240_16" for BufferDouble_424_240_16
    ScreenConverter convert;
    Kind kind;
    int w, h, depth;

    int Bytes() const { return depth == 8 ? 1 : depth == 24 ? 3 : depth == 32 ? 4 : 2; }
    // Output row pitch in bytes and the output rows one call spans.
    size_t Pitch() const { return size_t(kind == Kind::Normal ? w : 2 * w) * Bytes(); }
    size_t Rows() const { return kind == Kind::Normal || kind == Kind::Wide ? h : 2 * h; }
};

void PrintTo(const Member &m, std::ostream *os);

extern const std::vector<Member> AllMembers;
// The member of that name; throws when there is none.
const Member &Named(const std::string &name);
