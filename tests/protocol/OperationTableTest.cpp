/*
 * Checks the fixed table of operation words: each known word maps to its command list, matching is
 * exact and case-sensitive, empty or unknown words give an empty list, and fixedOperationWords
 * returns the words in table order, not alphabetical.
 */
#include "protocol/Transaction.h"

#include <gtest/gtest.h>

using kemrul::TransactionEngine;

TEST(OperationTable, FixedWordsGiveTheirCommandsAndOthersNothing)
{
    EXPECT_EQ(TransactionEngine::fixedCommands("check"), QStringList({"Q", "?"}));
    EXPECT_EQ(TransactionEngine::fixedCommands("stav"), QStringList({"I1", "I2"}));
    EXPECT_EQ(TransactionEngine::fixedCommands("search"), QStringList({"?"}));
    EXPECT_EQ(TransactionEngine::fixedCommands("reset"), QStringList({"J"}));
    EXPECT_TRUE(TransactionEngine::fixedCommands("Check").isEmpty());
    EXPECT_TRUE(TransactionEngine::fixedCommands("").isEmpty());
}

TEST(OperationTable, FixedWordsAreListedInTableOrder)
{
    EXPECT_EQ(TransactionEngine::fixedOperationWords(), QStringList({"search", "stav", "check", "reset"}));
}
