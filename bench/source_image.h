// A script source as a game load holds it once its file is read: one image in memory that the
// compiler reads from its start. Benchmarks of the compile make it once, outside the timing, so
// that they time the compile alone (as luaL_loadbuffer is timed on a chunk already in memory).
#pragma once

#include "files/files.h"

#include <cstring>
#include <string>

struct SourceImage {
    BFile file{};

    explicit SourceImage(const std::string &source)
    {
        CreateBFile(&file, uint32_t(source.size()));
        memcpy(file.data, source.data(), source.size());
    }
    ~SourceImage() { bclose(&file); }
    SourceImage(const SourceImage &) = delete;
    SourceImage &operator=(const SourceImage &) = delete;

    // The image as a freshly opened file: read from its first byte and line.
    BFile *Rewound()
    {
        file.position = 0;
        file.line = 0;
        file.mode = 0;
        return &file;
    }
};
