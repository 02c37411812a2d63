// A unit pulled out and plugged back: the window opens it again by itself, identifies it, and
// writes nothing to it.
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "sim/PtyHost.h"
#include "support/ScopedEnv.h"
#include "support/UiTestHelpers.h"
#include "unit/ConnectionLoss.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace kemrul;

namespace {

class Reconnect : public ::testing::Test
{
protected:
    ~Reconnect() override
    {
        usbLink().close();
        AsyncClose();
    }

    // COM1 is a stable name (as /dev/serial/by-id gives) for whatever unit is plugged in.
    void plugIn(const QByteArray &identity, const QByteArray &id)
    {
        sim::UnitConfig config;
        config.identity = identity;
        config.unitId = id;
        unit = std::make_unique<sim::PtyHost>(config, stableName);
    }
    void pullOut() { unit.reset(); }

    MainWindow &startWithUnit()
    {
        plugIn("ZO64MPG", "12345678");
        env.writeLastPort("PORT=COM1\r\nBAUD=115200\r\n");
        windows = createProgramWindows({});
        windows.term->startUpReplyTimeoutMs = 500;
        windows.term->runStartUp();
        return *windows.term;
    }
    // Any exchange notices the loss; the input poll's is the usual one.
    void noticeLoss(MainWindow &w)
    {
        w.state().CurrentOperation = QStringLiteral("stav");
        w.ReadInputStatus();
    }

    test::UiEnvironment env;
    QString stableName = env.home() + QStringLiteral("/usb-Kemrul_QDX104-if00-port0");
    test::ScopedEnv com1{"KEMRUL_COM1", stableName.toLocal8Bit()};
    std::unique_ptr<sim::PtyHost> unit;
    ProgramWindows windows;
};

TEST_F(Reconnect, TheSameUnitPluggedBackIsOpenedAgainAndToldWithoutAWrite)
{
    MainWindow &w = startWithUnit();
    ASSERT_TRUE(w.state().UnitIdentified);
    w.state().BaudRate = 115200;

    pullOut();
    noticeLoss(w);
    ASSERT_FALSE(w.state().PortOpen);
    EXPECT_EQ(env.prompter.texts(), QStringList{ConnectionLostText});

    // Nothing there: the watch waits without a word.
    QTest::qWait(2 * MainWindow::ReturnWatchMs);
    EXPECT_FALSE(w.state().PortOpen);

    plugIn("ZO64MPG", "12345678");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().PortOpen; }, 5000));
    EXPECT_TRUE(w.state().UnitIdentified);
    EXPECT_TRUE(asyncLink().isOpen());
    EXPECT_EQ(w.statusBar()->currentMessage(), QString::fromUtf8("Spojení obnoveno"));
    EXPECT_TRUE(env.logLines().contains(QString::fromUtf8("Spojení obnoveno")));
    EXPECT_EQ(unit->lineSpeed(), 115200u); // the same speed as before
    // Only the identification went out, at the same address.
    EXPECT_EQ(unit->receivedLines(), (QList<QByteArray>{"!0Q", "!0?"}));
    EXPECT_EQ(env.prompter.texts(), QStringList{ConnectionLostText}); // no further box

    // And it answers as before.
    w.state().CurrentOperation = QStringLiteral("stav");
    w.ReadInputStatus();
    EXPECT_TRUE(w.state().PortOpen);
}

TEST_F(Reconnect, AnotherUnitInItsPlaceIsSaidAndNothingIsReadIntoTheWindow)
{
    MainWindow &w = startWithUnit();
    ASSERT_TRUE(w.state().UnitIdentified);
    const QString model = w.EditVerKt->text();
    const QString id = w.EditKtID->text();

    pullOut();
    noticeLoss(w);
    env.prompter.clear();
    plugIn("KT84", "87654321");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().PortOpen; }, 5000));

    EXPECT_FALSE(w.state().UnitIdentified);
    ASSERT_EQ(env.prompter.texts().size(), 1);
    const QString told = env.prompter.texts()[0];
    for (const QString &part : {QStringLiteral("KT84"), QStringLiteral("87654321"), model, id})
        EXPECT_TRUE(told.contains(part)) << part.toStdString();
    EXPECT_TRUE(env.logLines().contains(QString::fromUtf8("Spojení obnoveno")));
    EXPECT_EQ(w.EditVerKt->text(), model);
    EXPECT_EQ(w.EditKtID->text(), id);
    EXPECT_EQ(unit->receivedLines(), (QList<QByteArray>{"!0Q", "!0?"}));
}

TEST_F(Reconnect, OpeningAPortByHandEndsTheWatch)
{
    MainWindow &w = startWithUnit();
    pullOut();
    noticeLoss(w);
    auto *watch = w.findChild<QTimer *>(QStringLiteral("ReturnWatch"));
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->isActive());
    EXPECT_EQ(watch->interval(), MainWindow::ReturnWatchMs);

    w.state().PortOpen = true; // as the port setup leaves it
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch->isActive(); }, 3000));
    plugIn("ZO64MPG", "12345678");
    QTest::qWait(2 * MainWindow::ReturnWatchMs);
    EXPECT_TRUE(unit->receivedLines().isEmpty());
}

} // namespace
