// The simulated unit as the utility's own serial link sees it.
#include "link/Async.h"
#include "support/SimUnit.h"

#include <gtest/gtest.h>

using kemrul::SerialLink;

// The unit answers only at 921600, so at 115200 the 80 ms read times out.
TEST(SimWithSerialLink, AnswersOnlyAtItsSpeedIncludingTheCustomRate)
{
    kemrul::sim::UnitConfig c;
    c.identity = "DO114 V2";
    c.answerOnlyAtBaud = 921600;
    kemrul::test::SimUnit unit(c);

    SerialLink link;
    ASSERT_TRUE(link.open(unit.portName(), 115200, 'n', 1, 8));
    link.write("!0?\r");
    QByteArray reply;
    EXPECT_FALSE(link.readLine(80, reply));
    link.close();

    // the search runs its seventh speed at 921000
    ASSERT_TRUE(link.open(unit.portName(), 921000, 'n', 1, 8));
    // The pseudo-terminal reports the 921000 the link set, and the unit still answers because
    // 921000 is within its tolerance of 921600.
    EXPECT_EQ(unit->lineSpeed(), 921000u);
    link.write("!0?\r");
    ASSERT_TRUE(link.readLine(500, reply));
    EXPECT_EQ(reply, "0,DO114 V2");
}

TEST(SimWithSerialLink, SurvivesTheLinkOpeningAndClosingOverAndOver)
{
    kemrul::test::SimUnit unit("ZI66");
    SerialLink link;
    // Fifteen rounds of open, ask, read and close against one running unit.
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(link.open(unit.portName(), 19200, 'n', 1, 8)) << "round " << i;
        link.write("!0Q\r");
        QByteArray reply;
        ASSERT_TRUE(link.readLine(500, reply)) << "round " << i;
        EXPECT_EQ(reply, "0,12345678");
        link.close();
    }
}
