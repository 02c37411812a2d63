/*
 * decodeInputStatus combines two "0,XX" replies into 16 bits, with the first reply as the low byte
 * and the second as the high byte. inputStatusSteps writes bits 0 .. 9 as "1" or "0" into column 1
 * of StrGridVstupy.
 */
#include "unit/InputStatus.h"

#include <gtest/gtest.h>

using namespace kemrul;

// A single bad reply turns the whole value into 0. Long hexadecimal text keeps its low 8 bits, so
// "0,1FF" contributes 0xFF.
TEST(InputStatus, DecodesLowAndHighByteOrZeroForAnyBadReply)
{
    struct Case
    {
        QStringList replies;
        std::uint16_t value;
    } cases[] = {
        {{"0,1F", "0,02"}, 0x021F},
        {{"0,ff", "0,aB"}, 0xABFF},
        {{"0,0", "0,3"}, 0x0300},
        {{"0,1FF", "0,2"}, 0x02FF},                  // one byte per reply: the low 8 bits count
        {{"0," + QString(300, 'F'), "0,01"}, 0x01FF}, // long but hexadecimal: no overflow
        {{"0,1G", "0,02"}, 0},
        {{"0,1F", "0,"}, 0},
        {{"0,1F", "0"}, 0},
        {{"0,1F", ""}, 0},
        {{"0,1F"}, 0},
        {{}, 0},
        {{"0, 1F", "0,02"}, 0},
        {{"0,-1", "0,02"}, 0},
        {{"0,$1F", "0,02"}, 0},
        {{"0,1F\r", "0,02"}, 0},
        {{"0,\u0661F", "0,02"}, 0}, // a non-ASCII digit is no hexadecimal digit
        {{"0,ŽF", "0,02"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.replies.join('|').left(30).toStdString());
        EXPECT_EQ(decodeInputStatus(c.replies), c.value);
    }
}

TEST(InputStatus, BitsGoIntoTheStatusColumnOfTheirRows)
{
    // "1F" and "02": inputs 0..4 on, 5..7 off, input 14 off, input 15 on.
    const UiSteps steps = inputStatusSteps(decodeInputStatus({"0,1F", "0,02"}));
    // Row n shows bit n - 1. For 0x021F, rows 1 .. 5 read "1", rows 6 .. 9 read "0", and row 10
    // reads "1" from bit 9.
    ASSERT_EQ(steps.size(), 10u);
    const char *expected[] = {"1", "1", "1", "1", "1", "0", "0", "0", "0", "1"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(steps[i].kind, UiStep::Kind::SetCell);
        EXPECT_EQ(steps[i].control, "StrGridVstupy");
        EXPECT_EQ(steps[i].row, i + 1);
        EXPECT_EQ(steps[i].column, 1);
        EXPECT_EQ(steps[i].text, expected[i]) << "row " << i + 1;
    }
}

TEST(InputStatus, BitsAboveNineAreNotShown)
{
    for (const UiStep &s : inputStatusSteps(0xFC00))
        EXPECT_EQ(s.text, "0") << "row " << s.row;
    for (const UiStep &s : inputStatusSteps(0x03FF))
        EXPECT_EQ(s.text, "1") << "row " << s.row;
}
