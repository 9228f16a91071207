/*
 * Tests the base layer's message list. AddMessage and AddMessagef append a line at the end of
 * MessageStrings and shift older lines, with their MessageTimer entries, toward index 0, so only
 * the newest MESSAGE_LINES survive. Each new line gets a timer of 240, and its text is cut to 53
 * characters and taken literally. Echo_Messages switches a copy of each line to standard error on
 * and off.
 */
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
    // Slot 47 is always the newest line.
    EXPECT_EQ(std::string(MessageStrings[47]), std::string(53, 'x'));
    AddMessage("100%s %d %n");
    // The text went through no formatting: the percent signs stay as written.
    EXPECT_EQ(std::string(MessageStrings[47]), "100%s %d %n");
    EXPECT_EQ(std::string(MessageStrings[46]), std::string(53, 'x'));
}

TEST(MessageList, MovesTimersWithTheirLines)
{
    AddMessage("old");
    MessageTimer[47] = 7;
    AddMessage("new");
    // The new line pushed "old" down one slot, and "old" carried the timer value 7 that was set on
    // it.
    EXPECT_EQ(std::string(MessageStrings[46]), "old");
    EXPECT_EQ(MessageTimer[46], 7);
    EXPECT_EQ(MessageTimer[47], 240);
    EXPECT_EQ(MessageTimer[0], 0);
}

// With the programs' echo on, every line added is also written to standard error whole, one line
// each, control bytes (a newline too, a tab aside) escaped as "\xNN" and no format read; off (the
// default), nothing is.
TEST(MessageList, EchoesEveryLineToStandardErrorWhenAsked)
{
    testing::internal::CaptureStderr();
    AddMessage("not echoed");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    Echo_Messages(true);
    const std::string sixty(60, 'y');
    testing::internal::CaptureStderr();
    AddMessage("Can't open tiles.til");
    AddMessage(sixty.c_str());
    AddMessage("two\nlines\tand a bell\a 100%s");
    // A null message is echoed as an empty line.
    AddMessage(nullptr);
    AddMessage("esc\x1B[2Jname bad\x01name del\x7F cr\r");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't open tiles.til\n" + sixty + "\ntwo\\x0Alines\tand a bell\\x07 100%s\n\n"
              "esc\\x1B[2Jname bad\\x01name del\\x7F cr\\x0D\n");
    // The control-byte line was added three calls before the end (the null message is at 46, the
    // escape line at 47), and the list keeps it unescaped.
    EXPECT_EQ(std::string(MessageStrings[45]), "two\nlines\tand a bell\a 100%s") << "the list keeps the text";

    Echo_Messages(false);
    testing::internal::CaptureStderr();
    AddMessage("quiet again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
