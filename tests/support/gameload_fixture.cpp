#include "gameload_fixture.h"

#include "brask/brask.h"
#include "script/script.h"

void GameFolderTest::Begin(const GameFolderFixture &folder)
{
    folder.Enter();
    InitRam();
}

void GameFolderTest::SetUp()
{
    Begin(fx);
    // Once per test: the player records keep their schedulers until the engine's reset.
    Init_Players();
}

std::string DigitsFont(const std::string &image)
{
    std::string text = "Image: " + image + "\nType: 4\n";
    for (int g = 0; g < 11; g++)
        text += "X: " + std::to_string(2 * g) + "\nY: 0\nWidth: 1\nHeight: 1\nOffset: 0\n";
    return text;
}
