// Hand-assembled bytes of the engine's big-endian data files (and of little-endian image
// files), for loader tests.
#pragma once

#include <cstdint>
#include <string>

struct DataBytes {
    std::string s;
    DataBytes &b(uint32_t v)
    {
        s += (char)(uint8_t)v;
        return *this;
    }
    DataBytes &w(uint32_t v) { return b(v >> 8).b(v); }
    DataBytes &l(uint32_t v) { return w(v >> 16).w(v); }
    // Little-endian 16-bit.
    DataBytes &lw(uint32_t v) { return b(v).b(v >> 8); }
    DataBytes &raw(const std::string &bytes)
    {
        s += bytes;
        return *this;
    }
    DataBytes &fill(size_t count, uint8_t v)
    {
        s.append(count, (char)v);
        return *this;
    }
};
