// kemrulctl search against the simulated unit in its own process.
#include "support/CtlRun.h"
#include "support/RawPty.h"
#include "support/UnitProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kemrul::test::CtlRun;
using kemrul::test::UnitProcess;

// The identity the units in these tests report unless a case gives its own model.
const QString Model = QStringLiteral("DO114 V2");

// COM1..COM8 lead nowhere and no USB device is listed unless `set` ("NAME=value") says otherwise.
CtlRun search(const QStringList &set, const QStringList &options = {"--timeout", "50"})
{
    // The directory lasts until search returns, after kemrulctl has exited. Paths under it that
    // were never created name files that do not exist.
    QTemporaryDir empty;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KEMRUL_HOME"), empty.path());
    env.insert(QStringLiteral("KEMRUL_USB_DEVICES"), QString());
    // COM1 to COM8 map to missing paths inside the empty directory, so opening any of them fails.
    for (int n = 1; n <= 8; ++n)
        env.insert(QStringLiteral("KEMRUL_COM%1").arg(n), empty.path() + QStringLiteral("/none%1").arg(n));
    for (const QString &kv : set)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    // The options go before the search word. The default reply time-out is 50.
    return kemrul::test::kemrulctl(options + QStringList{"search"}, env);
}

QStringList lines(const QString &text)
{
    // stderr lines with the blank ones dropped.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(KemrulctlSearch, FindsAUnitOnCom3At115200OnThe27thAttempt)
{
    // Attempts go address by address, then speed by speed, across COM1 to COM8. COM3 at the fourth
    // speed, 115200, is attempt 3 x 8 + 3 = 27.
    UnitProcess unit({"--baud", "115200"}, Model);
    ASSERT_TRUE(unit.ready());
    const CtlRun r = search({QStringLiteral("KEMRUL_COM3=") + unit.link()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("COM3, Baud: 115200, Adresa:0 - DO114 V2")});
    const QStringList err = lines(r.err);
    ASSERT_EQ(err.size(), 27) << r.err.toStdString();
    EXPECT_EQ(err.first(), QStringLiteral("COM1 19200 !0"));
    // The first attempt is COM1 at 19200 and address 0. The last one is the hit.
    EXPECT_EQ(err.last(), QStringLiteral("COM3 115200 !0"));
}

TEST(KemrulctlSearch, FindsAUnitBehindAStandInBridgeBeforeAnySerialPort)
{
    UnitProcess unit({"--baud", "57600", "--address", "1"}, Model);
    ASSERT_TRUE(unit.ready());
    // Two bridge entries, each written as description=path and separated by a semicolon. The
    // stderr lines begin with the Vistan QDX entry.
    const CtlRun r = search({QStringLiteral("KEMRUL_USB_DEVICES=FT232R USB UART=/nowhere;Vistan QDX=") + unit.link()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("USB, Baud: 57600, Adresa:1 - DO114 V2")});
    const QStringList err = lines(r.err);
    // Address 0 at all seven speeds, then address 1 at 19200, 38400 and 57600: 7 + 3.
    ASSERT_EQ(err.size(), 7 + 3) << r.err.toStdString();
    EXPECT_EQ(err.first(), QStringLiteral("USB Vistan QDX 19200 !0"));
    EXPECT_EQ(err.last(), QStringLiteral("USB Vistan QDX 57600 !1"));
}

TEST(KemrulctlSearch, ATwinBridgeOfTheSameDescriptionIsSearchedToo)
{
    // A pseudo-terminal that never answers, listed first under the same description as the unit.
    kemrul::test::RawPty silent;
    ASSERT_TRUE(silent.ok());
    UnitProcess unit({"--baud", "38400", "--address", "1"}, Model);
    ASSERT_TRUE(unit.ready());
    const CtlRun r = search({QStringLiteral("KEMRUL_USB_DEVICES=QDX104=") + silent.slavePath() + QStringLiteral(";QDX104=") + unit.link()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("USB, Baud: 38400, Adresa:1 - DO114 V2")});
    // Address 0 on both at every speed, then address 1: all seven on the silent one, two here.
    EXPECT_EQ(lines(r.err).size(), 2 * 7 + 7 + 2) << r.err.toStdString();
}

TEST(KemrulctlSearch, OfTwoUnitsTheOnePortByPortWouldMeetFirstIsFound)
{
    // Port by port the search goes address, then speed, then port: the lower address wins over
    // the lower speed, the lower speed over the lower port.
    struct Unit { int port; const char *baud; const char *address; const char *model; };
    // attempts = address index x 56 (seven speeds by eight ports) + speed index x 8 + port number.
    // For the last case, address 2 at the seventh speed on COM4 gives 2 x 56 + 6 x 8 + 4 = 164.
    const struct { Unit a; Unit b; const char *found; int attempts; } cases[] = {
        {{5, "19200", "1", "KT84"}, {2, "115200", "0", "DA104"}, "COM2, Baud: 115200, Adresa:0 - DA104", 3 * 8 + 2},
        {{6, "57600", "0", "KT84"}, {3, "57600", "0", "DA104"}, "COM3, Baud: 57600, Adresa:0 - DA104", 2 * 8 + 3},
        {{1, "57600", "0", "KT84"}, {7, "19200", "0", "DA104"}, "COM7, Baud: 19200, Adresa:0 - DA104", 7},
        {{4, "921000", "2", "KT84"}, {8, "921000", "3", "DA104"}, "COM4, Baud: 921600, Adresa:2 - KT84", 2 * 56 + 6 * 8 + 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.found);
        // Both units run at once on their own pseudo-terminals and are destroyed at the end of
        // each iteration.
        UnitProcess a({"--baud", c.a.baud, "--address", c.a.address}, QLatin1String(c.a.model));
        UnitProcess b({"--baud", c.b.baud, "--address", c.b.address}, QLatin1String(c.b.model));
        ASSERT_TRUE(a.ready() && b.ready());
        const CtlRun r = search({QStringLiteral("KEMRUL_COM%1=").arg(c.a.port) + a.link(),
                                 QStringLiteral("KEMRUL_COM%1=").arg(c.b.port) + b.link()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringList{QLatin1String(c.found)});
        EXPECT_EQ(lines(r.err).size(), c.attempts) << r.err.toStdString();
    }
}

TEST(KemrulctlSearch, NothingOnMissingPortsIsToldAndExitsOne)
{
    // No overrides, so every COM path is missing and no bridge is listed.
    const CtlRun r = search({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    const QStringList err = lines(r.err);
    // Each attempt, then the box's text (the message and what to check).
    ASSERT_GT(err.size(), 448) << r.err.toStdString();
    // Index 447 is the last attempt: COM8 at the top speed with address 7.
    EXPECT_EQ(err[447], QStringLiteral("COM8 921600 !7"));
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("Žádná jednotka nebyla nalezena")));
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("napájení jednotky")));
}

// --json: the unit found, or none, in one document.
TEST(KemrulctlSearch, AsJsonNamesTheUnitFoundOrNone)
{
    const auto document = [](const CtlRun &r) {
        return r.out.size() == 1 ? QJsonDocument::fromJson(r.out[0].toUtf8()).object() : QJsonObject();
    };
    // A 10 ms time-out keeps the full sweep short. Without a unit the document holds only found
    // false.
    const CtlRun none = search({}, {"--timeout", "10", "--json"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(document(none), (QJsonObject{{"found", false}}));

    UnitProcess unit({"--baud", "38400", "--address", "0"}, QStringLiteral("DO114 V2"));
    ASSERT_TRUE(unit.ready());
    const CtlRun found = search({QStringLiteral("KEMRUL_COM2=") + unit.link()}, {"--timeout", "50", "--json"});
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    // The unit object repeats the text line and breaks it into link kind, port, baud, address and
    // identity.
    EXPECT_EQ(document(found), (QJsonObject{{"found", true},
                                            {"unit", QJsonObject{{"line", "COM2, Baud: 38400, Adresa:0 - DO114 V2"},
                                                                 {"link", "serial"},
                                                                 {"port", "COM2"},
                                                                 {"baud", 38400},
                                                                 {"address", 0},
                                                                 {"identity", "DO114 V2"}}}}))
        << found.out.join(QLatin1Char('\n')).toStdString();
}

} // namespace
