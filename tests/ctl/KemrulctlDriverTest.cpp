// kemrulctl driver against the simulated unit on a pseudo-terminal.
#include "support/CtlRun.h"
#include "support/SimUnit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kemrul::test::CtlRun;

// The reply time-out is roomy: the unit shares a busy machine with the tests.
CtlRun driverCommand(const kemrul::test::SimUnit &unit, const QStringList &args)
{
    // Global options go before the "driver" word and the test's own arguments after it, so every
    // run talks to this simulated unit's pseudo-terminal.
    return kemrul::test::kemrulctl(QStringList{"--port", unit.devicePath(), "--timeout", "300", "driver"} + args);
}

// Axis X stands still with SG_RESULT 600, CS_ACTUAL 26, TSTEP 1000 and PWM_SCALE_AUTO -5.
void holdStatus(kemrul::test::SimUnit &unit)
{
    // The lambda's result is thrown away. All three writes go to axis 0, which the status tests
    // call X.
    unit->withUnit([](kemrul::sim::UnitSim &u) {
        // In 0x811A0258 the low part 0x258 is 600 and 0x1A is 26. These are the sg_result and
        // cs_actual that the status polls must report.
        u.setDriverRegister(0, 0x6F, 0x811A0258);
        // 0x3E8 is 1000, the tstep that every poll must report.
        u.setDriverRegister(0, 0x12, 0x3E8);
        // 0x1FB read as a nine-bit two's complement number is 507 - 512 = -5. That is the
        // pwm_scale_auto expected.
        u.setDriverRegister(0, 0x71, 0x01FB0034);
        return 0;
    });
}

// Each test gets its own temporary directory, so motor files written by one test never reach
// another.
class KemrulctlDriver : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString motdef(const QByteArray &content)
    {
        // Every call writes the same file name, so a second call in one test would replace the
        // first file.
        const QString path = dir.filePath("motor.motdef");
        QFile f(path);
        // A failed open is reported but does not stop the test. The path is returned anyway, and
        // kemrulctl then meets a missing or empty file.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
};

// Lines end in CR LF. The expectations below follow from these values. IHold 10, IRun 20 and
// IHoldDelay 6 become 0x0A, 0x14 and 0x06 in the three low bytes of IHOLD_IRUN 0x0006140A. Toff 3
// and MRes 4 give CHOPCONF 0x04000003. THigh 5000 is 0x1388. CfgId 12 goes out as 0000000C.
const QByteArray Motor = "CfgId=12\r\nIRun=20\r\nIHold=10\r\nIHoldDelay=6\r\nToff=3\r\nMRes=4\r\nTHigh=5000\r\n";

} // namespace

TEST_F(KemrulctlDriver, StoreToUnitAndDriverThenReadBack)
{
    kemrul::test::SimUnit unit("DU76");
    // Lowercase y selects axis 1, whose commands carry MY.
    const CtlRun store = driverCommand(unit, {"store", "y", motdef(Motor), "--to-driver"});
    EXPECT_EQ(store.exitCode, 0) << store.err.toStdString();
    // There are 11 EW lines (CfgId, then the ten registers), then 10 IW lines, which leave CfgId
    // out. So index 3 is register 10 among the EW lines, and index 13 is register 10 again, the
    // third IW line.
    ASSERT_EQ(store.out.size(), 21);
    EXPECT_EQ(store.out[0], "!0MYEW50,0000000C = 0,");
    EXPECT_EQ(store.out[3], "!0MYEW10,0006140A = 0,");
    EXPECT_EQ(store.out[13], "!0MYIW10,0006140A = 0,");
    unit->withUnit([](kemrul::sim::UnitSim &u) {
        // Both the stored copy and the live driver register hold CHOPCONF, because --to-driver was
        // given.
        EXPECT_EQ(u.storedDriverRegister(1, 0x6C), 0x04000003u);
        EXPECT_EQ(u.driverRegister(1, 0x6C), 0x04000003u);
        EXPECT_EQ(u.storedDriverRegister(1, 0x15), 5000u);
        // Axis 0's stored copy still holds the value a fresh simulated unit starts with.
        EXPECT_EQ(u.storedDriverRegister(0, 0x10), 0xFFFFFFFFu) << "other axes untouched";
        return 0;
    });

    // Uppercase Y names the same axis as the lowercase y used to store.
    const CtlRun read = driverCommand(unit, {"read", "Y"});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    // CfgId comes first, then one line per register in code order (00, 09, 10, 11, 13, 14, 15, 6C,
    // 6D, 70). That puts 10 at index 3, 15 at index 7 and 6C at index 8.
    ASSERT_EQ(read.out.size(), 11);
    EXPECT_EQ(read.out[0], "CfgId=12");
    EXPECT_EQ(read.out[3], "10 IHOLD_IRUN 0006140A IHold=10 IRun=20 IHoldDelay=6");
    EXPECT_EQ(read.out[7], "15 THIGH 00001388 THigh=5000");
    // Only the start is compared, because the line goes on with the register's other fields.
    EXPECT_TRUE(read.out[8].startsWith("6C CHOPCONF 04000003 Toff=3 ")) << read.out[8].toStdString();
}

TEST_F(KemrulctlDriver, WithoutToDriverOnlyTheUnitIsWritten)
{
    kemrul::test::SimUnit unit("DU76");
    // Axis A is axis 3. SGT is appended so the run shows it is warned about rather than stored.
    const CtlRun store = driverCommand(unit, {"store", "A", motdef(Motor + "SGT=200\r\n")});
    EXPECT_EQ(store.exitCode, 0);
    EXPECT_TRUE(store.err.contains("ignored SGT")) << store.err.toStdString();
    // Eleven lines, the same as the EW half of the run above. The ignored SGT adds no command, and
    // no IW writes follow.
    EXPECT_EQ(store.out.size(), 11);
    unit->withUnit([](kemrul::sim::UnitSim &u) {
        EXPECT_EQ(u.storedDriverRegister(3, 0x10), 0x0006140Au);
        // Without --to-driver the live register stays different from the stored copy.
        EXPECT_NE(u.driverRegister(3, 0x10), 0x0006140Au);
        return 0;
    });
}

TEST_F(KemrulctlDriver, UnansweredCommandsExitOne)
{
    kemrul::sim::UnitConfig config;
    config.identity = "DU76";
    // The unit stays silent for every axis-0 CHOPCONF store (the asterisk matches whatever
    // follows) and for the read of register 10.
    config.faults.silentCommands = {"MXEW6C*", "MXER10"};
    kemrul::test::SimUnit unit(config);
    const CtlRun store = driverCommand(unit, {"store", "X", motdef(Motor)});
    EXPECT_EQ(store.exitCode, 1);
    // One of the eleven commands gets no reply and is not printed. The other ten are still sent
    // and printed.
    EXPECT_EQ(store.out.size(), 10) << "the rest is still sent";
    EXPECT_TRUE(store.err.contains("Chyba ulozeni")) << store.err.toStdString();
    // The error names the unanswered command.
    EXPECT_TRUE(store.err.contains("!0MXEW6C")) << store.err.toStdString();

    const CtlRun read = driverCommand(unit, {"read", "X"});
    // A read with one silent register still prints its lines but exits 1.
    EXPECT_EQ(read.exitCode, 1);
    // CfgId was confirmed by the store above, so it reads back as 12.
    EXPECT_EQ(read.out.value(0), "CfgId=12");
    EXPECT_EQ(read.out.value(3), "10 IHOLD_IRUN 00000000 IHold=0 IRun=0 IHoldDelay=0") << "no reply: left as it was";
}

TEST_F(KemrulctlDriver, AnAxisNeverStoredReadsAsZero)
{
    kemrul::test::SimUnit unit("DU76");
    const CtlRun read = driverCommand(unit, {"read", "z"});
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out.value(0), "CfgId=0");
    // Only code, name and hex are compared, because the field text follows them.
    EXPECT_EQ(read.out.value(1).section(' ', 0, 2), "00 GCONF 00000000");
}

TEST_F(KemrulctlDriver, UsageErrorsExitTwo)
{
    kemrul::test::SimUnit unit("DU76");
    // Each case must be refused before the unit is touched. The cases are: no subcommand, no axis,
    // the unknown axis B, no motor file, a file that does not exist, --to-driver on read, and an
    // unknown subcommand.
    const QList<QStringList> cases = {
        {},
        {"read"},
        {"read", "B"},
        {"store", "X"},
        {"store", "X", dir.filePath("none.motdef")},
        {"read", "X", "--to-driver"},
        {"erase", "X"},
    };
    for (const QStringList &args : cases) {
        const CtlRun r = driverCommand(unit, args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Not one line reached the unit in any of the seven runs.
    EXPECT_TRUE(unit->receivedLines().isEmpty());
}

// driver status polls the dialog's registers in the dialog's order and prints each poll decoded.
TEST_F(KemrulctlDriver, StatusPrintsEachPollDecodedAndSaysWhenTheUnitDoesNotAnswer)
{
    kemrul::test::SimUnit unit("DU76");
    holdStatus(unit);
    // Three polls 20 ms apart, printed as a header line and then one comma-separated row per poll.
    const CtlRun csv = driverCommand(unit, {"status", "x", "--count", "3", "--interval", "20", "--csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    ASSERT_EQ(csv.out.size(), 4);
    EXPECT_TRUE(csv.out[0].startsWith("time_ms,axis,stst,"));
    // Columns are found by header name, so the checks do not depend on column order.
    const QStringList header = csv.out[0].split(',');
    for (int i = 1; i < 4; ++i) {
        const QStringList row = csv.out[i].split(',');
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[header.indexOf("axis")], "X");
        EXPECT_EQ(row[header.indexOf("sg_result")], "600");
        EXPECT_EQ(row[header.indexOf("cs_actual")], "26");
        EXPECT_EQ(row[header.indexOf("tstep")], "1000");
        EXPECT_EQ(row[header.indexOf("pwm_scale_auto")], "-5");
        EXPECT_EQ(row[header.indexOf("valid")], "1");
    }
    // The third poll comes two intervals after the first, so it is at least 2 x 20 = 40 ms.
    EXPECT_GE(csv.out[3].section(',', 0, 0).toInt(), 40); // the interval is kept
    QList<QByteArray> expected;
    for (const char *code : {"6F", "12", "01", "35", "71", "72"})
        expected << "!0MXIR" + QByteArray(code) << "!0MXIR" + QByteArray(code);
    EXPECT_EQ(unit->receivedLines().mid(0, 12), expected);

    // Without --count, one poll is made and printed as a single key=value line.
    const CtlRun line = driverCommand(unit, {"status", "X"});
    EXPECT_EQ(line.exitCode, 0);
    ASSERT_EQ(line.out.size(), 1);
    EXPECT_TRUE(line.out[0].startsWith("X stst=1 olb=0 ")) << line.out[0].toStdString();
    EXPECT_TRUE(line.out[0].contains(" sg_result=600 cs_actual=26 tstep=1000 "));

    // All ones is no valid status; silence is no answer: both exit 1 with an error line.
    kemrul::sim::UnitFaults faults;
    // An all-ones reply to the 6F read makes the poll invalid while the other registers still
    // answer.
    faults.fixedReplies = {{"MXIR6F", "0,FFFFFFFF"}};
    unit->setFaults(faults);
    const CtlRun invalid = driverCommand(unit, {"status", "X", "--csv"});
    EXPECT_EQ(invalid.exitCode, 1);
    ASSERT_EQ(invalid.out.size(), 2);
    const QStringList row = invalid.out[1].split(',');
    // The header from the first run is reused. In the invalid row stst is left empty rather than
    // decoded.
    EXPECT_EQ(row[header.indexOf("stst")], "");
    EXPECT_EQ(row[header.indexOf("valid")], "0");
    EXPECT_TRUE(invalid.err.contains("no valid status")) << invalid.err.toStdString();

    faults.fixedReplies.clear();
    // Every axis-0 register read now goes unanswered.
    faults.silentCommands = {"MXIR*"};
    unit->setFaults(faults);
    const CtlRun silent = driverCommand(unit, {"status", "X"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.err.contains("no reply")) << silent.err.toStdString();

    // Q is no axis, and a count of zero is a usage error. Both exit 2.
    EXPECT_EQ(driverCommand(unit, {"status", "Q"}).exitCode, 2);
    EXPECT_EQ(driverCommand(unit, {"status", "X", "--count", "0"}).exitCode, 2);
}

// --json: one document per poll, the same figures, the same exit status.
TEST_F(KemrulctlDriver, StatusAsJsonGivesOneDocumentPerPoll)
{
    kemrul::test::SimUnit unit("DU76");
    holdStatus(unit);
    const QStringList status{"status", "X", "--json"};
    // Three polls 20 ms apart, one JSON line each.
    const CtlRun polls = driverCommand(unit, status + QStringList{"--count", "3", "--interval", "20"});
    EXPECT_EQ(polls.exitCode, 0) << polls.err.toStdString();
    ASSERT_EQ(polls.out.size(), 3);
    double lastTime = -1;
    for (const QString &line : polls.out) {
        const QJsonObject d = QJsonDocument::fromJson(line.toUtf8()).object();
        // QJsonObject keeps its keys sorted, so this checks the exact set of keys, not the printed
        // order.
        EXPECT_EQ(d.keys(), (QStringList{"axis", "invalid", "noReply", "stallguardArmed", "timeMs", "valid", "values"}));
        EXPECT_EQ(d["axis"], "X");
        EXPECT_EQ(d["valid"], true);
        EXPECT_TRUE(d["stallguardArmed"].isNull()); // unknown without the axis's settings
        EXPECT_EQ(d["noReply"], QJsonArray());
        const QJsonObject values = d["values"].toObject();
        EXPECT_EQ(values["stst"], true);
        EXPECT_EQ(values["olb"], false);
        EXPECT_EQ(values["sg_result"], 600);
        EXPECT_EQ(values["cs_actual"], 26);
        EXPECT_EQ(values["tstep"], 1000);
        EXPECT_EQ(values["pwm_scale_auto"], -5);
        // timeMs must grow strictly from poll to poll. The first poll only has to beat -1.
        EXPECT_GT(d["timeMs"].toDouble(), lastTime);
        lastTime = d["timeMs"].toDouble();
    }
    EXPECT_GE(lastTime, 40); // the interval is kept

    kemrul::sim::UnitFaults faults;
    // The all-ones 6F reply again, now seen in the document as valid false with 6F listed under
    // invalid.
    faults.fixedReplies = {{"MXIR6F", "0,FFFFFFFF"}};
    unit->setFaults(faults);
    const CtlRun invalid = driverCommand(unit, status);
    EXPECT_EQ(invalid.exitCode, 1);
    ASSERT_EQ(invalid.out.size(), 1);
    const QJsonObject d = QJsonDocument::fromJson(invalid.out[0].toUtf8()).object();
    EXPECT_EQ(d["valid"], false);
    EXPECT_EQ(d["invalid"], QJsonArray{"6F"});
    // The decoded values of an invalid poll are null.
    EXPECT_TRUE(d["values"].toObject()["stst"].isNull());

    // --json and --csv together are a usage error.
    EXPECT_EQ(driverCommand(unit, status + QStringList{"--csv"}).exitCode, 2);
}

// Every write refused: no exit 0, and one "Chyba ulozeni" naming them all, not one per command.
TEST_F(KemrulctlDriver, RefusedWritesExitOneWithOneReport)
{
    kemrul::sim::UnitConfig config;
    config.identity = "DU76";
    // Every EW and IW write on any axis is refused with a reply, unlike the silent faults above.
    config.faults.refusedCommands = {"MXEW*", "MXIW*"};
    kemrul::test::SimUnit unit(config);
    const CtlRun store = driverCommand(unit, {"store", "X", motdef(Motor), "--to-driver"});
    EXPECT_EQ(store.exitCode, 1);
    // Exactly one report, however many writes were refused.
    EXPECT_EQ(store.err.count("Chyba ulozeni"), 1) << store.err.toStdString();
    // The report names both a unit store (CfgId, code 50) and a driver write (CHOPCONF, 6C).
    EXPECT_TRUE(store.err.contains("!0MXEW50,")) << store.err.toStdString();
    EXPECT_TRUE(store.err.contains("!0MXIW6C,")) << store.err.toStdString();
}
