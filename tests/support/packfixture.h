// A game folder in a temporary folder, with its archive built by the project's own builder.
#pragma once

#include "testsupport.h"

#include <string>

struct GameFolderFixture {
    TempDir root;       // holds the game folder and files beside it
    std::string game;   // the game folder
    GameFolderFixture();
    // Writes a plain file into the game folder.
    std::string Write(const std::string &relative, const std::string &content) const;
    // Packs `source` (a folder below root) into the game's "game.ypk".
    void BuildArchiveFrom(const std::string &source) const;
    // Makes the game folder the engine's game folder and the working folder.
    void Enter() const;
};

// Deterministic bytes for file contents.
std::string PatternBytes(size_t size, unsigned seed);
