/*
 * Tests UnitSim on its own, without a pseudo-terminal. handleLine takes one line without its CR
 * and returns the reply text, or no value for silence. receive takes raw bytes, cuts them into
 * frames and returns timed wire chunks. The tests cover the command set, the 256-byte store and
 * its float and unsigned layout, per-axis driver registers, quiet markers, the store file, faults,
 * the line speed tolerance, and how wireReply shapes the bytes of a reply.
 */
#include "sim/UnitSim.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kemrul::sim::UnitConfig;
using kemrul::sim::UnitFaults;
using kemrul::sim::UnitSim;
using kemrul::sim::wireReply;

namespace {

// One line sent to the unit and the reply expected back; a null reply means silence is expected.
struct Exchange
{
    const char *line;
    const char *reply; // nullptr: silence
};

// The exchanges run in order on the same unit, so earlier writes shape later reads. SCOPED_TRACE
// names the line that failed.
void runExchanges(UnitSim &unit, std::initializer_list<Exchange> exchanges)
{
    for (const Exchange &e : exchanges) {
        SCOPED_TRACE(e.line);
        const auto reply = unit.handleLine(e.line);
        if (e.reply == nullptr)
            EXPECT_FALSE(reply.has_value()) << reply->constData();
        else
            EXPECT_EQ(reply.value_or("<silence>"), QByteArray(e.reply));
    }
}

// The unit ID 87654321 differs from the 12345678 that unconfigured units report.
UnitConfig configFor(const QByteArray &identity, int address = 0)
{
    UnitConfig c;
    c.identity = identity;
    c.unitId = "87654321";
    c.address = address;
    return c;
}

} // namespace

TEST(UnitSim, AnswersTheCommandSet)
{
    UnitConfig c = configFor("DO114 V2");
    // I1 reads the low byte C1 and I2 reads the high byte 02.
    c.inputs = 0x02C1;
    UnitSim unit(c);
    runExchanges(unit, {
        {"!0?", "0,DO114 V2"},
        {"!0Q", "0,87654321"},
        {"!0I1", "0,C1"},
        {"!0I2", "0,02"},
        {"!0J", "0,"},
        // bytes
        {"!0EW05,a5", "0,"},
        {"!0ER05", "0,A5"},
        {"!0EWFD,50", "0,"},
        {"!0ERFD", "0,50"},
        {"!0EW07,7", "0,"},
        {"!0ER07", "0,07"},
        // numbers: fraction, sign, whole
        {"!0EFR30", "0,350.000000"},
        {"!0EFW30,12.5", "0,"},
        {"!0EFR30", "0,12.500000"},
        {"!0EFW10,-10000", "0,"},
        {"!0EFR10", "0,-10000.000000"},
        {"!0EFW14,-0", "0,"},
        {"!0EFR14", "0,0.000000"},
        {"!0EFW18,.25", "0,"},
        {"!0EFR18", "0,0.250000"},
        {"!0EFW20,+7.", "0,"},
        {"!0EFR20", "0,7.000000"},
        {"!0EFW20,100000000000000000000000000000000000000000", "1,"}, // beyond a float
        // unsigned
        {"!0EUW48,4294967295", "0,"},
        {"!0EUR48", "0,4294967295"},
        {"!0EUW4C,0", "0,"},
        {"!0EUR4C", "0,0"},
        // malformed or unknown: refused
        {"!0EUW48,4294967296", "1,"},
        {"!0EUW48,-1", "1,"},
        {"!0EUW48,1.5", "1,"},
        {"!0EFW30,abc", "1,"},
        {"!0EFW30,0,5", "1,"},
        {"!0EFW30,", "1,"},
        {"!0EFW30,1e5", "1,"},
        {"!0EW05", "1,"},
        {"!0EW05,100", "1,"},
        {"!0EW05,GG", "1,"},
        {"!0ERZZ", "1,"},
        {"!0ER5", "1,"},
        {"!0ER123", "1,"},
        {"!0EFR", "1,"},
        {"!0?x", "1,"},
        {"!0q", "1,"},
        {"!0", "1,"},
        {"!0HELLO", "1,"},
        // other addresses, no frame, empty lines: silence
        {"!1?", nullptr},
        {"?", nullptr},
        {"", nullptr},
        {"!", nullptr},
    });
    // The one "!0J" counts as a restart. Only the truly empty line counts as empty; "!" and "?" do
    // not.
    EXPECT_EQ(unit.restartCount(), 1);
    EXPECT_EQ(unit.emptyLineCount(), 1);
}

TEST(UnitSim, NumbersWrapAroundTheEndOfTheStore)
{
    UnitSim unit;
    // 16909060 is 0x01020304, and its four bytes starting at FE run past FF back to 00.
    runExchanges(unit, {{"!0EUWFE,16909060", "0,"}, {"!0EURFE", "0,16909060"}});
    // 0x01020304 little endian over FE, FF, 00, 01
    EXPECT_EQ(unit.image()[0xFE], 0x04);
    EXPECT_EQ(unit.image()[0xFF], 0x03);
    EXPECT_EQ(unit.image()[0x00], 0x02);
    EXPECT_EQ(unit.image()[0x01], 0x01);
}

TEST(UnitSim, NumbersAreLittleEndianFloats)
{
    UnitSim unit;
    ASSERT_TRUE(unit.handleLine("!0EFW40,1"));
    // 1.0f is 3F800000
    EXPECT_EQ(unit.image()[0x40], 0x00);
    EXPECT_EQ(unit.image()[0x41], 0x00);
    EXPECT_EQ(unit.image()[0x42], 0x80);
    EXPECT_EQ(unit.image()[0x43], 0x3F);
    // storedFloat reads the same four bytes back as a float.
    EXPECT_FLOAT_EQ(unit.storedFloat(0x40), 1.0f);
}

TEST(UnitSim, AnswersOnlyAtItsAddress)
{
    UnitSim unit(configFor("ZO64MPG", 3));
    // The wrong address gets no reply, but the line is still recorded.
    EXPECT_FALSE(unit.handleLine("!0?"));
    EXPECT_EQ(unit.handleLine("!3?").value_or(""), "0,ZO64MPG");
    EXPECT_EQ(unit.receivedLines(), QList<QByteArray>({"!0?", "!3?"}));
}

TEST(UnitSim, DriverRegistersPerAxis)
{
    // Each axis X, Y, Z and A has internal registers (IR/IW) and a stored copy (ER/EW). Stored
    // copies start at FFFFFFFF, and writing one axis leaves the others alone. Codes are
    // case-blind, and short values are padded to eight hex digits. 6F can only be read internally,
    // and 50 can only be reached through the stored copy.
    UnitSim unit(configFor("DU76"));
    runExchanges(unit, {
        {"!0MXIR6F", "0,80000000"},
        {"!0MXER10", "0,FFFFFFFF"},
        {"!0MXER50", "0,FFFFFFFF"},
        {"!0MZEW10,00061F0A", "0,"},
        {"!0MZER10", "0,00061F0A"},
        {"!0MXER10", "0,FFFFFFFF"},
        {"!0MAEW50,0000000C", "0,"},
        {"!0MAER50", "0,0000000C"},
        {"!0MYIW6C,10410153", "0,"},
        {"!0MYIR6C", "0,10410153"},
        {"!0MYIW6c,1", "0,"},
        {"!0MYIR6C", "0,00000001"},
        // wrong axis, verb, code, value, or a register the verb cannot reach
        {"!0MBIR6F", "1,"},
        {"!0MXIX6F", "1,"},
        {"!0MXIRZZ", "1,"},
        {"!0MXIR77", "1,"},
        {"!0MXIW10,123456789", "1,"},
        {"!0MXIW10", "1,"},
        {"!0MXIR10,00000000", "1,"},
        {"!0MXIW6F,00000000", "1,"},
        {"!0MXER6F", "1,"},
        {"!0MXIR50", "1,"},
        {"!0MX", "1,"},
    });
}

TEST(UnitSim, RestartLoadsTheStoredDriverCopy)
{
    UnitSim unit(configFor("DU76"));
    // The stored copy holds 00001F1F and the live register is cleared. The restart then loads the
    // stored value back into X.
    ASSERT_TRUE(unit.handleLine("!0MXEW10,00001F1F"));
    ASSERT_TRUE(unit.handleLine("!0MXIW10,00000000"));
    ASSERT_TRUE(unit.handleLine("!0J"));
    EXPECT_EQ(unit.handleLine("!0MXIR10").value_or(""), "0,00001F1F");
    // axes with nothing stored keep what their driver had
    EXPECT_EQ(unit.handleLine("!0MYIR10").value_or(""), "0,00061F0A");
}

TEST(UnitSim, TerminalMarkersSwitchRepliesOffAndOn)
{
    // After *S no replies go out but commands still run. *E answers "0," and turns replies back
    // on.
    UnitSim unit;
    runExchanges(unit, {
        {"!0*S", nullptr},
        {"!0?", nullptr},
        {"!0MXIW10,00000001", nullptr},
        {"!0*E", "0,"},
        {"!0MXIR10", "0,00000001"}, // executed while quiet
    });
}

TEST(UnitSim, StoreSurvivesANewInstance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UnitConfig c = configFor("DU76");
    c.storePath = dir.filePath("unit.store");
    {
        UnitSim first(c);
        EXPECT_FALSE(QFile::exists(c.storePath)); // reads alone write nothing
        first.handleLine("!0ER05");
        EXPECT_FALSE(QFile::exists(c.storePath));
        ASSERT_EQ(first.handleLine("!0EW05,E3").value_or(""), "0,");
        ASSERT_EQ(first.handleLine("!0EFW30,123.25").value_or(""), "0,");
        ASSERT_EQ(first.handleLine("!0EUW48,1500").value_or(""), "0,");
        ASSERT_EQ(first.handleLine("!0MAEW6C,12345678").value_or(""), "0,");
    }
    // A new instance on the same file sees every kind of write, including axis A's stored copy,
    // while untouched addresses keep their factory values.
    UnitSim second(c);
    EXPECT_TRUE(second.storeError().isEmpty()) << second.storeError().toStdString();
    runExchanges(second, {
        {"!0ER05", "0,E3"},
        {"!0EFR30", "0,123.250000"},
        {"!0EUR48", "0,1500"},
        {"!0MAER6C", "0,12345678"},
        {"!0MXER6C", "0,FFFFFFFF"},
        {"!0ER01", "0,00"},
    });
    // the unit came up with its stored driver copy
    EXPECT_EQ(second.driverRegister(3, 0x6C), 0x12345678u);

    // a deferring host writes only when it flushes
    second.setDeferredStoreWrites(true);
    // While writes are deferred, a fresh instance still reads E3 from the file; it reads E0 only
    // after flushStore.
    ASSERT_TRUE(second.handleLine("!0EW05,E0"));
    EXPECT_EQ(UnitSim(c).image()[0x05], 0xE3);
    second.flushStore();
    EXPECT_EQ(UnitSim(c).image()[0x05], 0xE0);
}

TEST(UnitSim, DamagedStoreFileIsReportedAndFactoryValuesUsed)
{
    QTemporaryDir dir;
    UnitConfig c;
    c.storePath = dir.filePath("unit.store");
    QFile f(c.storePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A five-byte file is refused, storeError says so, and the unit starts from the factory image.
    f.write("short");
    f.close();
    UnitSim unit(c);
    EXPECT_FALSE(unit.storeError().isEmpty());
    EXPECT_EQ(unit.image(), UnitSim::factoryImage());
}

TEST(UnitSim, FailedStoreWriteIsReportedNotFatal)
{
    UnitConfig c;
    c.storePath = "/nonexistent-folder/unit.store";
    UnitSim unit(c);
    // The write still answers "0,", and only storeError reports that the file could not be
    // written.
    EXPECT_EQ(unit.handleLine("!0EW01,02").value_or(""), "0,");
    EXPECT_FALSE(unit.storeError().isEmpty());
}

TEST(UnitSim, SilentCommandsByTextAndPrefixAreNotExecuted)
{
    UnitConfig c;
    // "EFR*" silences by prefix while the others must match exactly. The silenced EW01,02 is not
    // executed, so ER01 still reads 00, while EW01,03 runs. All eight lines are recorded, silenced
    // ones too.
    c.faults.silentCommands = {"ER05", "EFR*", "EW01,02"};
    UnitSim unit(c);
    runExchanges(unit, {
        {"!0ER05", nullptr},
        {"!0ER04", "0,FF"},
        {"!0EFR30", nullptr},
        {"!0EFR10", nullptr},
        {"!0EFW30,1", "0,"},
        {"!0EW01,02", nullptr},
        {"!0ER01", "0,00"},
        {"!0EW01,03", "0,"},
    });
    EXPECT_EQ(unit.receivedLines().size(), 8);
}

TEST(UnitSim, SilentAfterSomeReplies)
{
    UnitConfig c;
    // Only replies count toward the limit: the line for address 1 does not, and after two replies
    // the unit goes silent.
    c.faults.silentAfterReplies = 2;
    UnitSim unit(c);
    runExchanges(unit, {{"!0?", "0,ZO64MPG"}, {"!1?", nullptr}, {"!0Q", "0,12345678"}, {"!0I1", nullptr}, {"!0?", nullptr}});

    // counted anew from when the faults are set
    UnitFaults f;
    f.silentAfterReplies = 1;
    unit.setFaults(f);
    // With a limit of 1, setFaults restarts the count, and clearing the faults lifts the limit.
    runExchanges(unit, {{"!0?", "0,ZO64MPG"}, {"!0?", nullptr}});
    unit.setFaults({});
    runExchanges(unit, {{"!0?", "0,ZO64MPG"}});
}

// A fixed reply stands in for the command, which is not executed; silence still comes first.
TEST(UnitSim, FixedRepliesReplaceTheCommandsOwn)
{
    UnitSim unit;
    UnitFaults f;
    f.fixedReplies.insert("ER08", "0,ZZ");
    f.fixedReplies.insert("EW01,05", "1,");
    f.silentCommands = {"ER09"};
    f.fixedReplies.insert("ER09", "0,00");
    unit.setFaults(f);
    // EW01,05 gets its fixed "1," and is not executed, so byte 1 keeps this value. ER09 stays
    // silent despite its fixed reply, while ER0A reads its real byte. Silence is not counted, so
    // three replies were given.
    const std::uint8_t before = unit.image()[0x01];
    runExchanges(unit, {{"!0ER08", "0,ZZ"}, {"!0EW01,05", "1,"}, {"!0ER09", nullptr}, {"!0ER0A", "0,00"}});
    EXPECT_EQ(unit.image()[0x01], before);
    EXPECT_EQ(unit.repliesGiven(), 3);
}

TEST(UnitSim, AnswersOnlyNearItsLineSpeed)
{
    UnitConfig c;
    c.answerOnlyAtBaud = 921600;
    UnitSim unit(c);
    // 115200 and 460800 get nothing, while 921000 passes, and 0, meaning the speed is unknown, is
    // answered.
    EXPECT_FALSE(unit.handleLine("!0?", 115200));
    EXPECT_FALSE(unit.handleLine("!0?", 460800));
    EXPECT_TRUE(unit.handleLine("!0?", 921600));
    EXPECT_TRUE(unit.handleLine("!0?", 921000)); // the utility's 921000 is within tolerance
    EXPECT_TRUE(unit.handleLine("!0?", 0));      // speed unknown
    // what came at a wrong speed was noise, not a line
    EXPECT_EQ(unit.receivedLines().size(), 3);
}

TEST(WireReply, FaultsShapeTheBytes)
{
    struct Case
    {
        const char *name;
        UnitFaults faults;
        std::vector<std::pair<int, QByteArray>> chunks;
    };
    // Each fault set changes one thing. Cases list the expected chunks as a delay in milliseconds
    // and the bytes. With overlongChars 8 the reply becomes the eight characters 0,AB9999, and
    // split sends "0," at once and the rest after 70 ms.
    UnitFaults plain, crlf, garbage, overlong, split, delayed;
    crlf.crlf = true;
    garbage.garbage = true;
    overlong.overlongChars = 8;
    split.splitReplies = true;
    split.splitPauseMs = 70;
    delayed.replyDelayMs = 30;
    const Case cases[] = {
        {"plain", plain, {{0, "0,AB\r"}}},
        {"crlf", crlf, {{0, "0,AB\r\n"}}},
        {"garbage", garbage, {{0, QByteArray("\x00\x80\xA5\xFF", 4) + "0,AB\r"}}},
        {"overlong", overlong, {{0, "0,AB9999\r"}}},
        {"split", split, {{0, "0,"}, {70, "AB\r"}}},
        {"delayed", delayed, {{30, "0,AB\r"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto chunks = wireReply("0,AB", c.faults);
        ASSERT_EQ(chunks.size(), c.chunks.size());
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].delayMs, c.chunks[i].first);
            EXPECT_EQ(chunks[i].bytes, c.chunks[i].second);
        }
    }
}

TEST(UnitSim, ByteStreamIsCutIntoFrames)
{
    UnitSim unit;
    // Joins the bytes of all chunks and ignores their delays.
    auto bytesOf = [](const std::vector<kemrul::sim::WireChunk> &chunks) {
        QByteArray all;
        for (const auto &c : chunks)
            all += c.bytes;
        return all;
    };
    // a command in pieces; the USB link's second CR; noise and a LF before a frame
    EXPECT_EQ(bytesOf(unit.receive("!0")), "");
    // Nothing is answered until the CR completes "!0Q". The second CR makes the one empty line
    // counted at the end.
    EXPECT_EQ(bytesOf(unit.receive("Q\r\r")), "0,12345678\r");
    // The length is given because the data holds a NUL. The LF, the NUL, the 0xFF and the letters
    // before the "!" are dropped, and both frames are answered in one call.
    EXPECT_EQ(bytesOf(unit.receive(QByteArray("\n\x00\xFFxx!0?\r!0I1\r", 14))), "0,ZO64MPG\r0,00\r");
    // a command cut short by a frame start, and one cut short by a closed port
    EXPECT_EQ(bytesOf(unit.receive("!0EW0!0ER04\r")), "0,FF\r");
    unit.receive("!0EW05,");
    // hangUp throws away "!0EW05,", so "00" arrives as a line with no frame. It is recorded but
    // gets silence, and byte 5 keeps its FF.
    unit.hangUp();
    EXPECT_EQ(bytesOf(unit.receive("00\r")), "");
    EXPECT_EQ(unit.image()[5], 0xFF);
    EXPECT_EQ(unit.receivedLines(), QList<QByteArray>({"!0Q", "!0?", "!0I1", "!0ER04", "00"}));
    EXPECT_EQ(unit.emptyLineCount(), 1);
}
