#include "tests/driver/ui/DriverDialogFixture.h"

#include "driver/ui/TerminalMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace kemrul;
using kemrul::test::DriverDialogTest;

namespace {

QStringList linesOf(QPlainTextEdit *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class DriverTerminalPageTest : public DriverDialogTest
{
protected:
    std::unique_ptr<kemrul::test::SimUnit> unit;

    void SetUp() override
    {
        DriverDialogTest::SetUp();
        unit = startUnit();
        host.open = false; // the status poll stays out of the lines these tests count
        showFor(0);
        choosePage(QStringLiteral("Terminal"));
        dialog->TermSend->setFocus();
    }
    void TearDown() override
    {
        DriverDialogTest::TearDown();
        unit.reset();
    }

    // Types the line and Enter, and waits for its answer in TermRec.
    QString send(const QString &line)
    {
        QSignalSpy answered(dialog.get(), &DriverDialog::terminalAnswered);
        QTest::keyClicks(dialog->TermSend, line);
        QTest::keyClick(dialog->TermSend, Qt::Key_Return);
        if (answered.isEmpty() && !answered.wait(10000))
            return QStringLiteral("<no answer>");
        return answered.front().front().toString();
    }
};

TEST_F(DriverTerminalPageTest, LinesGoOutUpperCasedBehindThePrefixAndAnswersFollowTheReplyMode)
{
    unit->host().withUnit([](sim::UnitSim &u) { u.setDriverRegister(0, 0x6F, 0x80000000); return 0; });
    EXPECT_EQ(send("mxir6f"), "0,80000000");
    EXPECT_EQ(unit->host().receivedLines().back(), "!0MXIR6F");

    // Enter on the empty line sends the last command again and repeats it in TermSend.
    EXPECT_EQ(send(""), "0,80000000");
    EXPECT_EQ(linesOf(dialog->TermSend), (QStringList{"mxir6f", "mxir6f", ""}));
    EXPECT_EQ(unit->host().receivedLines().count("!0MXIR6F"), 2);

    EXPECT_EQ(send("*s"), "***");
    EXPECT_FALSE(dialog->terminalState().replyMode);
    EXPECT_EQ(send("myir6f"), "***");
    EXPECT_TRUE(QTest::qWaitFor([&] { return unit->host().receivedLines().back() == "!0MYIR6F"; }, 2000));
    const QString modeOn = send("*e");
    EXPECT_TRUE(dialog->terminalState().replyMode);
    EXPECT_NE(modeOn, "***");
    EXPECT_EQ(send("mxir6f"), "0,80000000");

    EXPECT_EQ(linesOf(dialog->TermRec).size(), 6);
    EXPECT_EQ(dialog->TermRec->textCursor().position(), dialog->TermRec->document()->characterCount() - 1);
    EXPECT_EQ(dialog->TermSend->textCursor().position(), dialog->TermSend->document()->characterCount() - 1);
    EXPECT_FALSE(driverMarks().busy);
}

TEST_F(DriverTerminalPageTest, ALineHoldsAtMost33CharactersAndBackspaceNeedsOne)
{
    QTest::keyClick(dialog->TermSend, Qt::Key_Backspace);
    EXPECT_EQ(dialog->TermSend->toPlainText(), "");
    // The busy mark is held from the first key of a line until the line is sent.
    EXPECT_TRUE(driverMarks().busy);

    QTest::keyClicks(dialog->TermSend, QString(40, 'a'));
    EXPECT_EQ(dialog->TermSend->toPlainText(), QString(33, 'a'));
    QTest::keyClick(dialog->TermSend, Qt::Key_Backspace);
    QTest::keyClicks(dialog->TermSend, "bc");
    EXPECT_EQ(dialog->TermSend->toPlainText(), QString(32, 'a') + "b");

    // A paste keeps one line and only what fits, and holds the line like a typed key.
    QTest::keyClick(dialog->TermSend, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driverMarks().busy; }, 10000));
    QApplication::clipboard()->setText(QString(10000, 'x') + "\nmore");
    QTest::keyClick(dialog->TermSend, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(linesOf(dialog->TermSend).back(), QString(33, 'x'));
    EXPECT_TRUE(driverMarks().busy);
    QTest::keyClick(dialog->TermSend, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(linesOf(dialog->TermSend).back(), QString(33, 'x'));
}

TEST_F(DriverTerminalPageTest, NoAnswerGivesFailWhileTheWindowGoesOnWithItsEvents)
{
    sim::UnitFaults faults;
    faults.silentCommands = {"MZIR12"};
    unit->host().setFaults(faults);
    dialog->terminalReplyTimeoutMs = 400;
    QSignalSpy answered(dialog.get(), &DriverDialog::terminalAnswered);
    QTest::keyClicks(dialog->TermSend, "mzir12");
    QTest::keyClick(dialog->TermSend, Qt::Key_Return);

    // Events posted during the wait are handled before the answer is known; a line typed
    // meanwhile goes out once the first has its answer.
    bool handledWhileWaiting = false;
    QTimer::singleShot(50, dialog.get(), [&] {
        handledWhileWaiting = dialog->terminalSending();
        QTest::keyClicks(dialog->TermSend, "mxir01");
        QTest::keyClick(dialog->TermSend, Qt::Key_Return);
    });
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_TRUE(handledWhileWaiting);
    EXPECT_EQ(answered.front().front().toString(), "FAIL: !0MZIR12");
    ASSERT_TRUE(answered.size() > 1 || answered.wait(5000));
    EXPECT_EQ(answered.at(1).front().toString(), "0,00000001"); // GSTAT after power-on: reset
    EXPECT_EQ(dialog->TermSend->toPlainText(), "mzir12\nmxir01\n");
    EXPECT_EQ(dialog->TermRec->toPlainText(), "FAIL: !0MZIR12\n0,00000001");
    EXPECT_FALSE(driverMarks().busy);
}

// Each Enter ends its own line, also while an earlier line waits for its answer; the lines go
// out one after another, and a half-typed line keeps the poll paused after an answer came.
TEST_F(DriverTerminalPageTest, LinesTypedDuringAWaitGoOutOneByOneInOrder)
{
    sim::UnitFaults faults;
    faults.silentCommands = {"MXIR99"};
    unit->host().setFaults(faults);
    dialog->terminalReplyTimeoutMs = 400;
    QSignalSpy answered(dialog.get(), &DriverDialog::terminalAnswered);
    QTest::keyClicks(dialog->TermSend, "mxir99");
    QTest::keyClick(dialog->TermSend, Qt::Key_Return);
    ASSERT_TRUE(dialog->terminalSending());
    QTest::keyClicks(dialog->TermSend, "mxir6f");
    QTest::keyClick(dialog->TermSend, Qt::Key_Return);
    QTest::keyClicks(dialog->TermSend, "mxir12");
    QTest::keyClick(dialog->TermSend, Qt::Key_Return);
    QTest::keyClicks(dialog->TermSend, "my");
    EXPECT_EQ(dialog->TermSend->toPlainText(), "mxir99\nmxir6f\nmxir12\nmy");

    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == 3; }, 10000));
    EXPECT_EQ(answered.at(0).front().toString(), "FAIL: !0MXIR99");
    EXPECT_EQ(answered.at(1).front().toString(), "0,80000000");
    EXPECT_EQ(answered.at(2).front().toString(), "0,000FFFFF");
    QList<QByteArray> sent;
    for (const QByteArray &line : unit->host().receivedLines())
        if (line.startsWith("!0MX"))
            sent << line;
    EXPECT_EQ(sent, (QList<QByteArray>{"!0MXIR99", "!0MXIR6F", "!0MXIR12"}));
    // "my" is still being typed: the poll stays paused.
    EXPECT_TRUE(driverMarks().busy);
    QTest::keyClick(dialog->TermSend, Qt::Key_Backspace);
    QTest::keyClick(dialog->TermSend, Qt::Key_Backspace);
    EXPECT_TRUE(driverMarks().busy);
}

// No two exchanges of the dialog overlap: the transfers wait until the terminal has its answer.
TEST_F(DriverTerminalPageTest, TransfersWaitForTheTerminalsAnswer)
{
    sim::UnitFaults faults;
    faults.replyDelayMs = 150;
    unit->host().setFaults(faults);
    host.open = true;
    host.storeTimeoutMs = 1000;
    dialog->TimStatusRead->stop();
    QSignalSpy answered(dialog.get(), &DriverDialog::terminalAnswered);
    QTest::keyClicks(dialog->TermSend, "mxir01");
    QTest::keyClick(dialog->TermSend, Qt::Key_Return);
    for (const char *name : {"BitBtnSaveQDX", "SitBtnSaveToDrv", "BitBtnLoadFromQdx"}) {
        auto *button = dialog->control<QPushButton>(QLatin1String(name));
        EXPECT_FALSE(button->isEnabled()) << name;
        button->click();
    }
    dialog->BitBtnSaveQDXClick(); // nor from the code
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_EQ(answered.front().front().toString(), "0,00000001");
    EXPECT_EQ(unit->host().receivedLines(), (QList<QByteArray>{"!0MXIR01"}));
    for (const char *name : {"BitBtnSaveQDX", "SitBtnSaveToDrv", "BitBtnLoadFromQdx"})
        EXPECT_TRUE(dialog->control<QPushButton>(QLatin1String(name))->isEnabled()) << name;
    dialog->control<QPushButton>("SitBtnSaveToDrv")->click();
    EXPECT_EQ(unit->host().receivedLines().back(), "!0MXIW00,00000000");
    EXPECT_TRUE(env.prompter.messages.empty());
}

TEST_F(DriverTerminalPageTest, ClosingTheDialogLetsGoOfAHalfTypedLine)
{
    QTest::keyClicks(dialog->TermSend, "mx");
    EXPECT_TRUE(driverMarks().busy);
    dialog->hide();
    EXPECT_FALSE(driverMarks().busy);
}
