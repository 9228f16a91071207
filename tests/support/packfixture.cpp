/*
 * Sets up the game folder inside the fixture's temporary root, writes and packs files for it and
 * makes it the current folder; PatternBytes gives repeatable contents.
 */
#include "base/sys.h"
#include "packfixture.h"

#include "files/files.h"
#include "game/game.h"
#include "packbuild.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

GameFolderFixture::GameFolderFixture()
{
    game = root.path + "/game";
    std::filesystem::create_directories(game);
}

std::string GameFolderFixture::Write(const std::string &relative, const std::string &content) const
{
    return root.Write("game/" + relative, content);
}

void GameFolderFixture::BuildArchiveFrom(const std::string &source) const
{
    // An empty error string means the pack was built; ASSERT_EQ returns from this helper only.
    std::string err = BuildPack(root.path + "/" + source, game + "/game.ypk");
    ASSERT_EQ(err, "");
}

void GameFolderFixture::Enter() const
{
    SetGameFolder(game.c_str());
    ASSERT_TRUE(SysChangeFolder(game.c_str()));
}

std::string PatternBytes(size_t size, unsigned seed)
{
    std::string s(size, 0);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; i++) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 of the generator's state.
        s[i] = (char)(x >> 16);
    }
    return s;
}
