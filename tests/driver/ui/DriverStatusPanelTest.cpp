/*
 * Checks the driver dialog's status panel against a simulated unit. Each test starts a unit, shows
 * the dialog for one axis and waits on statusPollFinished, then reads lamps and labels by object
 * name. The register traffic the simulator receives is checked for order, for reads counted by
 * "IR" and for writes counted by "IW" or "EW". The tests cover when polling starts and stops,
 * replies that are bad or all ones, clicks and transfers that happen during a poll, GSTAT
 * clearing, store and load, and the plot with its CSV recording.
 */
#include "tests/driver/ui/DriverDialogFixture.h"

#include "driver/DriverStatus.h"
#include "driver/ui/StatusLamp.h"
#include "support/ModalBoxPrompter.h"
#include "driver/ui/StatusPlot.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kemrul;
using kemrul::test::DriverDialogTest;

namespace {

// Returns 0 for a missing lamp, so a misspelled name fails against both the lit and the unlit
// colour instead of crashing.
QRgb lamp(DriverDialog &d, const char *name)
{
    auto *l = d.control<ui::StatusLamp>(QLatin1String(name));
    return l ? l->colour() : 0;
}

// A missing label yields "<missing>", which never equals an expected figure, so the check fails
// and reports the control name.
QString figure(DriverDialog &d, const char *name)
{
    auto *l = d.control<QLabel>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

// Counts every received line containing "IR", the register-read command, across the whole session
// so far; callers compare differences rather than absolute counts.
int statusReads(sim::PtyHost &host)
{
    int n = 0;
    for (const QByteArray &line : host.receivedLines())
        n += line.contains("IR") ? 1 : 0;
    return n;
}

} // namespace

TEST_F(DriverDialogTest, StatusPanelShowsTheAxisDriverAfterAPollAndNothingBefore)
{
    auto unit = startUnit();
    unit->host().withUnit([](sim::UnitSim &u) {
        // The low bits 0x258 are 600 and go to LbsgResult, and bits 16 and up give 0x1A, which is
        // 26 for LbCSAct.
        u.setDriverRegister(2, 0x6F, 0x821A0258); // CS_ACTUAL 26, SG_RESULT 600
        // 0x3E8 is 1000, the figure expected in LbTStep.
        u.setDriverRegister(2, 0x12, 0x3E8);
        // Value 5 has bits 0 and 2 set, which light ShReset and ShUvCp and leave ShDrvErr, the
        // middle bit, unlit.
        u.setDriverRegister(2, 0x01, 0x5);
        u.setDriverRegister(2, 0x71, 0x01FB0034); // PWM_SCALE_AUTO -5
        u.setDriverRegister(2, 0x35, 0x00002000);
        // The low byte 0x11 is 17 for LbPwmOfsAuto, and 0x23 in the upper half is 35 for
        // LbPwmGradAuto.
        u.setDriverRegister(2, 0x72, 0x00230011);
        return 0;
    });
    // Before any poll has completed, every row must show its placeholder: lamps unlit and figures
    // "---", even though the simulator already holds values.
    for (const StatusRow &row : StatusPanelRows) {
        if (isStatusLamp(row))
            EXPECT_EQ(lamp(*dialog, row.control), QRgb(StatusLampUnlit)) << row.control;
        else
            EXPECT_EQ(figure(*dialog, row.control), "---") << row.control;
    }
    QSignalSpy finished(dialog.get(), &DriverDialog::statusPollFinished);
    // Axis 2 appears as Z in the command prefix of the expected reads below.
    showFor(2);
    ASSERT_TRUE(finished.wait(5000));

    EXPECT_EQ(lamp(*dialog, "ShStandStill"), QRgb(StatusLampLit));
    EXPECT_EQ(lamp(*dialog, "ShOverT"), QRgb(StatusLampLit));
    EXPECT_EQ(lamp(*dialog, "ShOpenLoadA"), QRgb(StatusLampUnlit));
    EXPECT_EQ(figure(*dialog, "LbsgResult"), "600");
    EXPECT_EQ(figure(*dialog, "LbCSAct"), "26");
    EXPECT_EQ(lamp(*dialog, "ShStatusSg"), QRgb(StatusLampLit));
    EXPECT_EQ(figure(*dialog, "LbTStep"), "1000");
    EXPECT_EQ(lamp(*dialog, "ShReset"), QRgb(StatusLampLit));
    EXPECT_EQ(lamp(*dialog, "ShDrvErr"), QRgb(StatusLampUnlit));
    EXPECT_EQ(lamp(*dialog, "ShUvCp"), QRgb(StatusLampLit));
    // The low byte of register 0x71 is 0x34, which is 52.
    EXPECT_EQ(figure(*dialog, "LbPwmScaleSum"), "52");
    EXPECT_EQ(figure(*dialog, "LbPwmScaleAuto"), "-5");
    EXPECT_EQ(figure(*dialog, "LbPwmOfsAuto"), "17");
    EXPECT_EQ(figure(*dialog, "LbPwmGradAuto"), "35");

    // Each register twice behind a drain, in the poll's order, for the dialog's axis.
    QList<QByteArray> firstPoll = unit->host().receivedLines().mid(0, 12);
    QList<QByteArray> expected;
    for (const char *code : StatusPollCodes)
        expected << "!0MZIR" + QByteArray(code) << "!0MZIR" + QByteArray(code);
    // The first twelve lines are six codes times two, so the poll must send nothing else before
    // its first round completes.
    EXPECT_EQ(firstPoll, expected);
    // The busy mark may only be set while a poll is actually running.
    EXPECT_FALSE(driverMarks().busy && !dialog->statusPollRunning());
}

TEST_F(DriverDialogTest, NoPollWithoutAnOpenPortNorWhileTheDialogIsClosed)
{
    auto unit = startUnit();
    // With the port reported closed, showing the dialog must send no reads at all during the 300
    // ms wait.
    host.open = false;
    showFor(0);
    QTest::qWait(300);
    EXPECT_EQ(statusReads(unit->host()), 0);

    host.open = true;
    // Reopening the port is enough for polling to resume; the dialog is not shown again.
    QSignalSpy finished(dialog.get(), &DriverDialog::statusPollFinished);
    ASSERT_TRUE(finished.wait(5000));
    dialog->hide();
    // Hiding must stop the timer, end any poll under way and drop the busy mark, or reads would
    // keep going to a closed dialog.
    EXPECT_FALSE(dialog->TimStatusRead->isActive());
    EXPECT_FALSE(dialog->statusPollRunning());
    EXPECT_FALSE(driverMarks().busy);
    QTest::qWait(50); // a reply on its way lands before counting
    const int afterClose = statusReads(unit->host());
    QTest::qWait(300);
    EXPECT_EQ(statusReads(unit->host()), afterClose);
}

// Every status code replies "0,zz", so each of the twelve reads in a poll fails to parse as
// hexadecimal.
TEST_F(DriverDialogTest, RepliesThatAreNotHexadecimalLeaveNoBusyMarkAndThePollGoesOn)
{
    auto unit = startUnit();
    sim::UnitFaults faults;
    for (const char *code : StatusPollCodes)
        faults.fixedReplies.insert("MXIR" + QByteArray(code), "0,zz");
    unit->host().setFaults(faults);
    showFor(0);
    QSignalSpy finished(dialog.get(), &DriverDialog::statusPollFinished);
    ASSERT_TRUE(finished.wait(5000));
    // Waiting for two finished polls proves that the poll keeps running after the failures instead
    // of stalling.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(lamp(*dialog, "ShStandStill"), QRgb(StatusLampUnlit));
    // As the test expects, the SG figure shows 0 after the bad reply, while TStep keeps its
    // placeholder.
    EXPECT_EQ(figure(*dialog, "LbsgResult"), "0");
    EXPECT_EQ(figure(*dialog, "LbTStep"), "---");
    // Twelve bad replies in two polls, one box: the dialog stays reachable.
    EXPECT_EQ(env.prompter.texts(), QStringList{"This is not hexadecimal number"});
    dialog->hide();
    EXPECT_FALSE(driverMarks().busy);

    // A new showing tells it again.
    env.prompter.clear();
    // The single-box limit applies to one showing of the dialog, so a new showing reports the
    // error once more.
    showFor(0);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(env.prompter.texts(), QStringList{"This is not hexadecimal number"});
    dialog->hide();
}

// A click posted while a poll is under way is handled before the poll has read all six
// registers: the poll gives the window its events between two exchanges.
TEST_F(DriverDialogTest, ClicksAreHandledInTheMiddleOfAPollOfAnAnsweringOrSilentUnit)
{
    // The same check runs against a unit that answers and one where "M*" silences every command
    // starting with M, so reads end only by timeout.
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "answering");
        auto unit = startUnit();
        if (silent) {
            sim::UnitFaults faults;
            faults.silentCommands = {"M*"};
            unit->host().setFaults(faults);
        }
        showFor(0);
        // The click must arrive while a poll is running, otherwise the test would say nothing
        // about interleaving.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->statusPollRunning(); }, 5000));
        int readsAtClick = -1;
        auto *button = dialog->control<QPushButton>("BitBtnSaveFile");
        // The handler records the read count at the moment the click is processed, which shows how
        // far the poll had got.
        QObject::connect(button, &QPushButton::clicked, dialog.get(), [&] { readsAtClick = statusReads(unit->host()); });
        env.prompter.fileNames.clear(); // the save dialog is cancelled
        const int readsBefore = statusReads(unit->host());
        // singleShot with a zero delay posts the click into the event loop rather than calling it
        // directly, so it competes with the poll's own pending events.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return readsAtClick >= 0; }, 5000));
        // One exchange (two sends) at most went by before the click got its turn.
        EXPECT_LE(readsAtClick - readsBefore, 2);
        dialog->hide();
        // Closes the current unit before the next iteration starts a fresh one.
        AsyncClose();
    }
}

TEST_F(DriverDialogTest, SaveToDriverWritesTheLastRegisterPageAlsoFromTheTerminal)
{
    auto unit = startUnit();
    // A short store timeout keeps any wait for the unit brief.
    host.storeTimeoutMs = 500;
    // Tbl packs into CHOPCONF, register 0x6C, as 0x00018000, the value expected in the second
    // write.
    driverConfig(1).field(DriverField::Tbl) = 3;
    PackDriverRegisters(1);
    showFor(1);
    auto *save = dialog->control<QPushButton>("SitBtnSaveToDrv");
    save->click(); // before any choice: GCONF
    dialog->LboxTabsClick(7); // CHOPCONF
    // Switching to the Terminal tab keeps CHOPCONF as the last register page chosen, so the next
    // save writes 6C rather than nothing.
    dialog->LboxTabsClick(10); // Terminal
    save->click();
    QList<QByteArray> writes;
    for (const QByteArray &line : unit->host().receivedLines())
        if (line.contains("IW"))
            writes << line;
    // Exactly two writes went out, one per click, each covering a single register.
    EXPECT_EQ(writes, (QList<QByteArray>{"!0MYIW00,00000000", "!0MYIW6C,00018000"}));
    EXPECT_EQ(unit->host().withUnit([](sim::UnitSim &u) { return u.driverRegister(1, 0x6C); }), 0x00018000u);
    // Neither save may raise a message box.
    EXPECT_TRUE(env.prompter.texts().isEmpty());
}

TEST_F(DriverDialogTest, StoreAndLoadThroughTheUnit)
{
    auto unit = startUnit();
    host.storeTimeoutMs = 500;
    driverConfig(3).CfgId = 12;
    driverConfig(3).field(DriverField::IRun) = 20;
    PackDriverRegisters(3);
    showFor(3);
    dialog->control<QPushButton>("BitBtnSaveQDX")->click();
    // The stored copy of register 0x50 of axis 3 holds the CfgId, so the store reached the unit's
    // persistent registers.
    EXPECT_EQ(unit->host().withUnit([](sim::UnitSim &u) { return u.storedDriverRegister(3, 0x50); }), 12u);

    // Clearing the local table ensures the values checked below can only come from the load.
    driverConfigs() = DriverConfigTable{};
    dialog->ShowDriverConfig(3);
    dialog->control<QPushButton>("BitBtnLoadFromQdx")->click();
    EXPECT_EQ(driverConfig(3).CfgId, 12);
    EXPECT_EQ(dialog->control<QComboBox>("cboxirun")->currentIndex(), 20);
    // Loading also sets the motor name for the axis to the fixed text expected here.
    EXPECT_EQ(host.motorNames.value(3), "neznámý");
    EXPECT_FALSE(driverMarks().loading);
}

// All ones is what a failing link gives: no lamp lights for it, and the panel says so.
TEST_F(DriverDialogTest, AStatusOfAllOnesLightsNoLampAndShowsNoValidStatus)
{
    auto unit = startUnit();
    sim::UnitFaults faults;
    // Only 6F and 01 return all ones; the other codes answer normally, so only rows fed by those
    // two registers are checked.
    faults.fixedReplies = {{"MXIR6F", "0,FFFFFFFF"}, {"MXIR01", "0,FFFFFFFF"}};
    unit->host().setFaults(faults);
    auto *sign = dialog->control<QLabel>("LbStatusInvalid");
    ASSERT_NE(sign, nullptr);
    QSignalSpy finished(dialog.get(), &DriverDialog::statusPollFinished);
    showFor(0);
    ASSERT_TRUE(finished.wait(5000));
    for (const StatusRow &row : StatusPanelRows) {
        if (QLatin1String(row.code) != QLatin1String("6F") && QLatin1String(row.code) != QLatin1String("01"))
            continue;
        if (isStatusLamp(row))
            EXPECT_EQ(lamp(*dialog, row.control), QRgb(StatusLampUnlit)) << row.control;
        else
            EXPECT_EQ(figure(*dialog, row.control), "---") << row.control;
    }
    // isVisibleTo is relative to the dialog, so the check holds even if the dialog itself is not
    // on screen.
    EXPECT_TRUE(sign->isVisibleTo(dialog.get()));

    // Once the faults are removed, the next poll must light ShStandStill again and hide the sign.
    unit->host().setFaults({});
    finished.clear();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(lamp(*dialog, "ShStandStill"), QRgb(StatusLampLit));
    EXPECT_FALSE(sign->isVisibleTo(dialog.get()));
}

// GSTAT latches in the chip: the button clears it, and the next poll shows the lamp unlit.
TEST_F(DriverDialogTest, TheGstatButtonClearsTheLatchedFlags)
{
    auto unit = startUnit();
    unit->host().withUnit([](sim::UnitSim &u) { u.setDriverRegister(1, 0x01, 0x7); return 0; });
    QSignalSpy finished(dialog.get(), &DriverDialog::statusPollFinished);
    showFor(1);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(lamp(*dialog, "ShDrvErr"), QRgb(StatusLampLit));
    dialog->control<QPushButton>("BtnClearGstat")->click();
    // The clear writes the latched value 7 back to GSTAT, and afterwards the simulated register
    // reads 0.
    EXPECT_TRUE(unit->host().receivedLines().contains("!0MYIW01,00000007"));
    EXPECT_EQ(unit->host().withUnit([](sim::UnitSim &u) { return u.driverRegister(1, 0x01); }), 0u);
    finished.clear();
    ASSERT_TRUE(finished.wait(5000));
    // All three GSTAT lamps, lit after the first poll, must be unlit after the poll that follows
    // the clear.
    for (const char *name : {"ShReset", "ShDrvErr", "ShUvCp"})
        EXPECT_EQ(lamp(*dialog, name), QRgb(StatusLampUnlit)) << name;
}

// A clear the unit refuses leaves the flags latched: the dialog must not call it done.
TEST_F(DriverDialogTest, AGstatClearTheUnitRefusesIsToldAsFailed)
{
    auto unit = startUnit();
    unit->host().withUnit([](sim::UnitSim &u) { u.setDriverRegister(1, 0x01, 0x7); return 0; });
    showFor(1);
    // Stopping the poll timer keeps reads from running during the clicks.
    dialog->TimStatusRead->stop();
    auto *outcome = dialog->control<QLabel>("LbTransferOutcome");
    ASSERT_NE(outcome, nullptr);
    dialog->control<QPushButton>("BtnClearGstat")->click();
    // Axis 1 appears as Y in the outcome text.
    EXPECT_EQ(outcome->text(), "Smazání GSTAT: hotovo (osa Y)");

    // The flags are latched again so that the refused clear has something to leave in place.
    unit->host().withUnit([](sim::UnitSim &u) { u.setDriverRegister(1, 0x01, 0x7); return 0; });
    sim::UnitFaults faults;
    // The refusal pattern matches the GSTAT write for axis Y only; the write is still sent, but
    // the register keeps 7.
    faults.refusedCommands = {"MYIW01*"};
    unit->host().setFaults(faults);
    dialog->control<QPushButton>("BtnClearGstat")->click();
    EXPECT_TRUE(unit->host().receivedLines().contains("!0MYIW01,00000007"));
    EXPECT_EQ(unit->host().withUnit([](sim::UnitSim &u) { return u.driverRegister(1, 0x01); }), 7u);
    EXPECT_EQ(outcome->text().toStdString(), "Smazání GSTAT: SELHALO, jednotka nepotvrdila každý příkaz (osa Y)");
    // The failure must also be the most recent log line, tagged with the DRIVER prefix.
    EXPECT_TRUE(env.logLines().back().endsWith("[DRIVER] Smazání GSTAT: SELHALO, jednotka nepotvrdila každý příkaz (osa Y)"))
        << env.logLines().back().toStdString();
}

// A store that gets no reply opens a box; its event loop runs the poll's timers. The poll under
// way must wait until the transfer is over, or its reads would go out between two writes.
TEST_F(DriverDialogTest, ThePollWaitsWhileATransferShowsABox)
{
    auto unit = startUnit();
    host.storeTimeoutMs = 100;
    sim::UnitFaults faults;
    // The EW store command for code 10 on axis X gets no reply, so the transfer times out after
    // the 100 ms set above and opens a box.
    faults.silentCommands = {"MXEW10*"};
    unit->host().setFaults(faults);
    showFor(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->statusPollRunning(); }, 5000));

    // A modal box prompter runs a real nested event loop, unlike the default prompter, so the poll
    // timers get a chance to fire while it is open.
    test::ModalBoxPrompter box(500);
    const ScopedPrompter boxes(box);
    // Lines are cleared so that the scan below sees only the traffic sent after the save click.
    unit->host().clearReceivedLines();
    dialog->control<QPushButton>("BitBtnSaveQDX")->click();
    EXPECT_EQ(box.texts(), QStringList{"Chyba ulozeni:\n!0MXEW10,00000000"});

    const QList<QByteArray> lines = unit->host().receivedLines();
    qsizetype first = -1;
    qsizetype last = -1;
    // The scan finds the first and last store writes; any read between them would mean the poll
    // interleaved with the transfer.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains("EW")) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    // If no write was recorded, the range check below would pass vacuously, so the test fails here
    // instead.
    ASSERT_GE(first, 0);
    for (qsizetype i = first; i <= last; ++i)
        EXPECT_FALSE(lines[i].contains("IR")) << "a status read between the writes: " << lines[i].toStdString();
    // Afterwards the poll goes on.
    QSignalSpy finished(dialog.get(), &DriverDialog::statusPollFinished);
    // The poll must resume after the transfer rather than stay blocked.
    EXPECT_TRUE(finished.wait(5000));
    dialog->hide();
}

// The plot draws the poll's figures without traffic of its own; "Záznam" records every poll.
TEST_F(DriverDialogTest, ThePlotFollowsThePollAndTheRecordingKeepsEveryPoll)
{
    auto unit = startUnit();
    unit->host().withUnit([](sim::UnitSim &u) {
        // 0x258 is 600 and the value 0x10 in bits 16 and up is 16, matching the sgResult and
        // csActual expected in the last sample.
        u.setDriverRegister(0, 0x6F, 0x00100258);
        u.setDriverRegister(0, 0x12, 0x3E8);
        return 0;
    });
    ui::StatusPlot *plot = dialog->statusPlot();
    ASSERT_NE(plot, nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath("zaznam");
    // The prompter answers the record button's file request with this path; the recorder adds
    // ".csv".
    env.prompter.fileNames = {file};
    QSignalSpy finished(dialog.get(), &DriverDialog::statusPollFinished);
    showFor(0);
    dialog->control<QPushButton>("BtnRecord")->click();
    ASSERT_TRUE(plot->recorder().recording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() >= 3; }, 10000));
    // No reads beyond the poll's own: each register twice per poll.
    EXPECT_LE(statusReads(unit->host()), (finished.size() + 1) * 12);
    for (int line = 0; line < 3; ++line)
        EXPECT_GE(plot->drawnPoints(line), 3) << line;
    EXPECT_EQ(plot->history().samples().back().sgResult, 600);
    EXPECT_EQ(plot->history().samples().back().csActual, 16);
    EXPECT_EQ(plot->history().samples().back().tstep, 1000);

    // Paused, the picture stays; the history goes on.
    dialog->control<QPushButton>("BtnPlotPause")->click();
    // While paused, the drawn count stays fixed while the history keeps collecting samples.
    const int drawn = plot->drawnPoints(0);
    const std::size_t kept = plot->history().samples().size();
    finished.clear();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(plot->drawnPoints(0), drawn);
    EXPECT_GT(plot->history().samples().size(), kept);

    dialog->control<QPushButton>("BtnRecord")->click();
    EXPECT_FALSE(plot->recorder().recording());
    QFile csv(file + ".csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    // At least five lines means the header plus four or more recorded polls.
    ASSERT_GE(lines.size(), 5);
    // Every row after the header must be counted by the recorder, so none were lost or duplicated.
    EXPECT_EQ(lines.size() - 1, plot->recorder().lines());
    EXPECT_EQ(lines[0], DriverStatusCsvHeader().toUtf8());
    const QList<QByteArray> header = lines[0].split(',');
    const QList<QByteArray> last = lines.back().split(',');
    // Columns are located by header name, so the check does not depend on column order.
    EXPECT_EQ(last[header.indexOf("axis")], "X");
    EXPECT_EQ(last[header.indexOf("sg_result")], "600");
    EXPECT_EQ(last[header.indexOf("tstep")], "1000");

    // Closing the dialog ends a recording with the polls it records.
    env.prompter.fileNames = {file};
    dialog->control<QPushButton>("BtnRecord")->click();
    ASSERT_TRUE(plot->recorder().recording());
    // Hiding the dialog must end the recording and also uncheck the button, keeping the UI in step
    // with the recorder.
    dialog->hide();
    EXPECT_FALSE(plot->recorder().recording());
    EXPECT_FALSE(dialog->control<QPushButton>("BtnRecord")->isChecked());
}
