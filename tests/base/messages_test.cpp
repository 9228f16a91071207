#include "base/base.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageList, KeepsTheNewest48LinesEachWithFullTime)
{
    for (int i = 0; i < 50; i++)
        AddMessagef("line %d", i);
    for (int i = 0; i < MESSAGE_LINES; i++) {
        EXPECT_EQ(std::string(MessageStrings[i]), "line " + std::to_string(i + 2));
        EXPECT_EQ(MessageTimer[i], 240);
    }
}

TEST(MessageList, CutsLongTextTo53CharactersAndNeverFormatsIt)
{
    std::string sixty(60, 'x');
    AddMessage(sixty.c_str());
    EXPECT_EQ(std::string(MessageStrings[47]), std::string(53, 'x'));
    AddMessage("100%s %d %n");
    EXPECT_EQ(std::string(MessageStrings[47]), "100%s %d %n");
    EXPECT_EQ(std::string(MessageStrings[46]), std::string(53, 'x'));
}

TEST(MessageList, MovesTimersWithTheirLines)
{
    AddMessage("old");
    MessageTimer[47] = 7;
    AddMessage("new");
    EXPECT_EQ(std::string(MessageStrings[46]), "old");
    EXPECT_EQ(MessageTimer[46], 7);
    EXPECT_EQ(MessageTimer[47], 240);
    EXPECT_EQ(MessageTimer[0], 0);
}
