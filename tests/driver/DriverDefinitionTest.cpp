/*
 * Tests the driver definition files (.motdef). WriteDriverDefinition must produce an exact CR LF
 * text of sections, 32-digit BinReg strings and field keys, and ReadDriverDefinition must turn it
 * back into an equal DriverAxisConfig. The reader is tested line by line against a base record:
 * keys ignore case, values are decimal and cut at a blank, the last accepted line wins, and
 * out-of-range values are skipped and named in one log line. DriverFixture supplies the definition
 * folder, the put/content file helpers, the log and the prompts. FindMotorName and ShowMotorName
 * map a CfgId to a file's base name, with neznámý when none matches.
 */
#include "driver/DriverDefinition.h"

#include "base/Error.h"
#include "driver/DriverHost.h"
#include "driver/DriverFixture.h"

#include <QStringList>

#include <optional>
#include <random>

using namespace kemrul;
using F = DriverField;
using R = DriverRegister;

namespace {

// An empty subclass that gives these fixture tests their own suite name.
class DriverDefinition : public test::DriverFixture
{
};

// The exact bytes written for the fixture's untouched axis 0: every field 0, every flag FALSE,
// every BinReg 32 zeros, CR LF endings and a blank line before each section after the first.
const char *const FreshFile =
    "CfgId=0\r\n"
    "Kemrul config v2.3- Drv def. file\r\n"
    "[GCONF]\r\n"
    "BinReg00=00000000000000000000000000000000\r\n"
    "Recalibrate=FALSE\r\nFastStandStill=FALSE\r\nEnPwmMode=FALSE\r\nMultiStep=FALSE\r\nShaft=FALSE\r\n"
    "Diag0Error=FALSE\r\nDiag0otpw=FALSE\r\nDiag0StallStep=FALSE\r\nDiag1StallDir=FALSE\r\nDiag1Index=FALSE\r\n"
    "Diag1OnState=FALSE\r\nDiag1StepsSkipped=FALSE\r\nDiag0IntPushPull=FALSE\r\nDiag1PoscompPushpull=FALSE\r\n"
    "SmallHysteresis=FALSE\r\nStopEnable=FALSE\r\nDirectMode=FALSE\r\nTestMode=FALSE\r\n"
    "\r\n[SHORTCONF]\r\nBinReg09=00000000000000000000000000000000\r\n"
    "S2VSLEVEL=0\r\nS2GLEVEL=0\r\nShortFilter=0\r\nShortDelay=0\r\n"
    "\r\n[IHOLDIRUN]\r\nBinReg10=00000000000000000000000000000000\r\nIHold=0\r\nIRun=0\r\nIHoldDelay=0\r\n"
    "\r\n[TPowerDown]\r\nBinReg11=00000000000000000000000000000000\r\nTPowerDown=0\r\n"
    "\r\n[CoolConf]\r\nBinReg6D=00000000000000000000000000000000\r\n"
    "SeMin=0\r\nSeUp=0\r\nSeMax=0\r\nSeDn=0\r\nSeIMin=0\r\nSGT=0\r\nSFilt=0\r\n"
    "\r\n[PwmConf]\r\nBinReg70=00000000000000000000000000000000\r\n"
    "PwmOfs=0\r\nPwmGrad=0\r\nPwmFreq=0\r\nFreeWheel=0\r\nPwmReg=0\r\nPwmLim=0\r\nPwmAutoScale=FALSE\r\nPwmAutoGrad=FALSE\r\n"
    "\r\n[ChopConf]\r\nBinReg6C=00000000000000000000000000000000\r\n"
    "Toff=0\r\nHstrt=0\r\nHend=0\r\nChm=0\r\nTbl=0\r\nTpfd=0\r\nMRes=0\r\nIntPol=FALSE\r\nDEdge=FALSE\r\n"
    "DisS2G=FALSE\r\nDiss2Vs=FALSE\r\nFd3=FALSE\r\nDisFdcc=FALSE\r\nVHighFS=FALSE\r\nVHighChm=FALSE\r\n"
    "\r\n[TPwmThrs]\r\nBinReg13=00000000000000000000000000000000\r\nTPwmThrs=0\r\n"
    "\r\n[Thigh]\r\nBinReg15=00000000000000000000000000000000\r\nTHigh=0\r\n"
    "\r\n[TCoolThrs]\r\nBinReg14=00000000000000000000000000000000\r\nTCoolThrs=0\r\n";

// A record with every field in range and images packed from them.
DriverAxisConfig randomRecord(unsigned seed)
{
    std::mt19937 random(seed);
    DriverAxisConfig config;
    // Shifting by 1000 lets some seeds give a negative CfgId.
    config.CfgId = static_cast<std::int32_t>(random()) - 1000;
    for (const auto &row : driverFieldRows())
        config.field(row.id) = static_cast<std::int32_t>(random() % (static_cast<std::uint32_t>(row.maxValue) + 1));
    for (auto &image : config.images)
        image = random();
    // The images are set from the fields, so the file's BinReg lines and field lines agree.
    PackDriverRegisters(config);
    return config;
}

} // namespace

TEST_F(DriverDefinition, FreshAxisIsWrittenExactlyAndLogged)
{
    const QString path = QDir(defFolder()).filePath("fresh.motdef");
    // driverConfig(0) is the fixture's axis 0, still at its defaults.
    WriteDriverDefinition(path, driverConfig(0));
    EXPECT_EQ(content(path), QByteArray(FreshFile));
    // One log event per write, naming the full path in parentheses.
    EXPECT_EQ(logEvents(), QStringList{"Driver Config Write (" + path + ")"});
}

TEST_F(DriverDefinition, WrittenRecordReadsBackWhole)
{
    // Twenty seeds, each overwriting the same file, so every read sees only that seed's write.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const DriverAxisConfig written = randomRecord(seed);
        const QString path = QDir(defFolder()).filePath("m.motdef");
        WriteDriverDefinition(path, written);
        DriverAxisConfig read;
        ReadDriverDefinition(path, read);
        EXPECT_EQ(read, written) << "seed " << seed;
    }
    // No line of any written file was rejected by the reader.
    EXPECT_EQ(logEvents().filter("ignored"), QStringList{});
}

TEST_F(DriverDefinition, AFailedWriteIsAnErrorAndLogsNothing)
{
    const QString keep = put("keep.motdef", "CfgId=4\r\n");
    // A path in a folder that does not exist throws Error rather than creating the folder.
    EXPECT_THROW(WriteDriverDefinition(env.home() + "/no/such/folder/x.motdef", driverConfig(0)), Error);
    // A folder where the file should be: the old entry stays as it was.
    ASSERT_TRUE(QDir().mkpath(QDir(defFolder()).filePath("busy.motdef")));
    // Writing over a folder also throws, and the folder is still there afterwards.
    EXPECT_THROW(WriteDriverDefinition(QDir(defFolder()).filePath("busy.motdef"), driverConfig(0)), Error);
    EXPECT_TRUE(QFileInfo(QDir(defFolder()).filePath("busy.motdef")).isDir());
    EXPECT_EQ(content(keep), "CfgId=4\r\n");
    // A failed write logs nothing, not even the write event.
    EXPECT_EQ(logEvents(), QStringList{});
}

namespace {

// One reader case: the file bytes plus the changes expected from baseRecord, and the single log
// line expected, if any.
struct ReadCase
{
    const char *what;
    QByteArray file;
    std::vector<std::pair<F, std::int32_t>> fields; // expected changes from the base record
    // Unset means CfgId stays at the base value 1.
    std::optional<std::int32_t> cfgId;
    // Set means one register image is expected to take this value. Fields are not re-derived from
    // it.
    std::optional<std::pair<R, std::uint32_t>> image;
    const char *logLine; // nullptr: nothing logged
};

// A base record with non-default values, so a case that changes nothing proves the reader left
// them alone.
DriverAxisConfig baseRecord()
{
    DriverAxisConfig base;
    base.CfgId = 1;
    base.field(F::IRun) = 9;
    base.field(F::SGT) = 10;
    base.setFlag(F::Shaft, true);
    base.field(F::TCoolThrs) = 77;
    // The IHOLD_IRUN image is set by itself, so the BinReg cases show whether reading a field
    // touches an image.
    base.image(R::IHOLD_IRUN) = 0x900;
    return base;
}

} // namespace

TEST_F(DriverDefinition, ReaderRules)
{
    const QString ones = QString(32, '1');
    // Notes on some cases: "01" then 30 zeros sets only bit 1, which is image value 2. In the
    // out-of-range case, IRun is named once even though two of its lines are rejected; the names
    // follow the order of first rejection, and the valid IHold=31 is kept. A BinReg line must be
    // exactly 32 digits of 0 or 1.
    const ReadCase cases[] = {
        {"blank before = keeps the key from matching", "cfgid = 5\r\n", {}, {}, {}, nullptr},
        {"keys without regard to case", "cfgid=5\r\n", {}, 5, {}, nullptr},
        {"leading blanks before the key", "   iRuN=3\r\n", {{F::IRun, 3}}, {}, {}, nullptr},
        {"value cut at its first blank", "IRun=20 A\r\n", {{F::IRun, 20}}, {}, {}, nullptr},
        {"not a decimal number", "IRun=2O\r\nIRun=\r\nIRun==5\r\nIRun=$1F\r\nIRun=1.5\r\n", {}, {}, {}, nullptr},
        {"a sign is allowed", "CfgId=-12\r\nIRun=+4\r\n", {{F::IRun, 4}}, -12, {}, nullptr},
        {"flag: anything but TRUE is false", "Shaft=yes\r\n", {{F::Shaft, 0}}, {}, {}, nullptr},
        {"flag: 1 is false too", "Shaft=1\r\n", {{F::Shaft, 0}}, {}, {}, nullptr},
        {"flag: true in any case", "Recalibrate=true\r\n", {{F::Recalibrate, 1}}, {}, {}, nullptr},
        {"only CfgId", "CfgId=7\r\n", {}, 7, {}, nullptr},
        {"the last line of a key wins", "IRun=3\r\n[x]\r\nirun=4\r\n", {{F::IRun, 4}}, {}, {}, nullptr},
        {"line without =", "IRun\r\nCfgId\r\n", {}, {}, {}, nullptr},
        {"unknown keys and sections", "[GCONF]\r\nFoo=3\r\nKemrul config v2.3- Drv def. file\r\n", {}, {}, {}, nullptr},
        {"out of range values are ignored and named", "IRun=100\r\nSGT=200\r\nIRun=-1\r\nMRes=9\r\nIHold=31\r\n",
         {{F::IHold, 31}}, {}, {}, "Driver def: ignored IRun, SGT, MRes"},
        {"an ignored later line keeps the earlier one", "IRun=3\r\nIRun=32\r\n", {{F::IRun, 3}}, {}, {}, "Driver def: ignored IRun"},
        {"threshold range", "TCoolThrs=1048576\r\nTHigh=1048575\r\n", {{F::THigh, 1048575}}, {}, {}, "Driver def: ignored TCoolThrs"},
        {"a number too long for 32 bits", "CfgId=99999999999\r\nTPwmThrs=99999999999999999999999\r\n", {}, {}, {},
         "Driver def: ignored CfgId, TPwmThrs"},
        {"BinReg, bit 0 first", "binreg10=" + QByteArray("01") + QByteArray(30, '0') + "\r\n", {}, {}, std::pair{R::IHOLD_IRUN, 2u}, nullptr},
        {"BinReg of 31 characters", "BinReg10=" + QByteArray(31, '1') + "\r\n", {}, {}, {}, "Driver def: ignored BinReg10"},
        {"BinReg of 33 characters", "BinReg10=" + QByteArray(33, '1') + "\r\n", {}, {}, {}, "Driver def: ignored BinReg10"},
        {"BinReg with another digit", "BinReg10=" + QByteArray(31, '1') + "2\r\n", {}, {}, {}, "Driver def: ignored BinReg10"},
        {"BinReg sets the image alone", "BinReg6C=" + ones.toLatin1() + "\r\n", {}, {}, std::pair{R::CHOPCONF, 0xFFFFFFFFu}, nullptr},
        {"LF endings and no ending at the end", "IRun=5\nCfgId=2", {{F::IRun, 5}}, 2, {}, nullptr},
    };
    for (const ReadCase &c : cases) {
        const QString path = put("case.motdef", c.file);
        // Clearing the log lets each case see only its own log events.
        clearLog();
        DriverAxisConfig expected = baseRecord();
        for (const auto &[field, value] : c.fields)
            expected.field(field) = value;
        if (c.cfgId)
            expected.CfgId = *c.cfgId;
        if (c.image)
            expected.image(c.image->first) = c.image->second;
        // Reading starts from the base record, so keys absent from the file keep their earlier
        // values.
        DriverAxisConfig config = baseRecord();
        ReadDriverDefinition(path, config);
        EXPECT_EQ(config, expected) << c.what;
        EXPECT_EQ(logEvents(), c.logLine ? QStringList{c.logLine} : QStringList{}) << c.what;
    }
    // The reader never prompts, even for rejected lines.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DriverDefinition, HostileFilesAreReadByTheSameRules)
{
    QByteArray junk;
    for (int i = 0; i < 256; ++i)
        junk += char(i);
    // The file holds every byte value (CR and LF included), a 100000-digit IRun, a
    // 100000-character line without "=", 10000 IHold lines, a valid IRun, and then junk with no
    // line ending.
    QByteArray file = junk + "\r\n" + "IRun=" + QByteArray(100000, '7') + "\r\n" + QByteArray(100000, 'x') + "\r\n";
    for (int i = 0; i < 10000; ++i)
        file += "IHold=" + QByteArray::number(i % 32) + "\r\n";
    file += "IRun=6\r\n" + junk;
    const QString path = put("junk.motdef", file);
    DriverAxisConfig config = baseRecord();
    ReadDriverDefinition(path, config);
    // The rejected long IRun is overridden by the later IRun=6.
    EXPECT_EQ(config.field(F::IRun), 6);
    // The last IHold line is i = 9999, so 9999 % 32 = 15.
    EXPECT_EQ(config.field(F::IHold), 9999 % 32);
    // No line in the junk is taken as a CfgId, so the base value stays.
    EXPECT_EQ(config.CfgId, 1);
    EXPECT_EQ(logEvents(), QStringList{"Driver def: ignored IRun"}) << "the cut 255-digit value is too large";
}

TEST_F(DriverDefinition, MissingFileChangesNothingAndAFolderIsAnError)
{
    DriverAxisConfig config = baseRecord();
    // A file that does not exist is not an error and leaves the record unchanged.
    ReadDriverDefinition(QDir(defFolder()).filePath("none.motdef"), config);
    EXPECT_EQ(config, baseRecord());
    // A folder given as the path throws Error, and the record is still unchanged.
    EXPECT_THROW(ReadDriverDefinition(defFolder(), config), Error);
    EXPECT_EQ(config, baseRecord());
}

TEST_F(DriverDefinition, SaveName)
{
    // .motdef is appended only when missing; a name that already has it, even followed by .bak, is
    // returned as it is.
    EXPECT_EQ(DriverDefinitionSaveName("motor1"), "motor1.motdef");
    EXPECT_EQ(DriverDefinitionSaveName("/d/a.motdef.bak"), "/d/a.motdef.bak");
    EXPECT_EQ(DriverDefinitionSaveName("a.motdef"), "a.motdef");
}

TEST_F(DriverDefinition, FindMotorName)
{
    // a and b both hold CfgId 3; the cases expect a.
    put("b.motdef", "CfgId=3\r\n");
    put("a.motdef", "CfgId=3\r\nTHigh=1\r\n");
    // Both the extension and the key match regardless of case.
    put("Upper.MotDef", "cfgid=4\r\n");
    // Here CfgId is not on the first line, and the cases expect 5 to find no name.
    put("late.motdef", "Kemrul config v2.3- Drv def. file\r\nCfgId=5\r\n");
    // CfgId 6.9 is expected to match 6, and the name keeps its inner dot.
    put("frac.tion.motdef", "CfgId=6.9\r\n");
    // CfgId=2*4 junk is expected to match 8.
    put("calc.motdef", "CfgId=2*4 junk\r\n");
    put("neg.motdef", "CfgId=-2\r\n");
    // Only .motdef files are searched, so 9 in other.txt finds nothing.
    put("other.txt", "CfgId=9\r\n");
    put("empty.motdef", "");
    struct Case { std::int32_t number; const char *name; };
    const Case cases[] = {
        {3, "a"}, {4, "Upper"}, {5, "neznámý"}, {6, "frac.tion"}, {8, "calc"}, {-2, "neznámý"}, {9, "neznámý"}, {0, "neznámý"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindMotorName(c.number), QString::fromUtf8(c.name)) << c.number;
    // The second argument names the folder to search; a missing folder gives the fallback name.
    EXPECT_EQ(FindMotorName(3, env.home() + "/missing"), "neznámý");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DriverDefinition, ShowMotorNameLabelsTheAxis)
{
    // A host stub with no link and a closed port that records each showMotorName call as
    // "axis:name".
    struct Host : DriverHost
    {
        Link *driverLink() override { return nullptr; }
        bool portOpen() override { return false; }
        void showMotorName(int axis, const QString &name) override { shown << QString::number(axis) + ":" + name; }
        QStringList shown;
    } host;
    put("stepper.motdef", "CfgId=12\r\n");
    // Axis 2 gets CfgId 12 to match stepper.motdef. Axis 3 keeps its default and matches no file.
    driverConfig(2).CfgId = 12;
    ShowMotorName(host, 2);
    ShowMotorName(host, 3);
    // Each call shows one label, in call order; an unmatched axis gets the fallback name.
    EXPECT_EQ(host.shown, QStringList({"2:stepper", "3:neznámý"}));
}
