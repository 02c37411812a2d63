// Settings files, backup and restore over the window's own read and save: a backup of one unit
// restored into a fresh one of the same model gives the same store, a file that is wrong in any
// way is refused before anything reaches the unit, and the verification tells what differs.

#include "unit/SettingsBackup.h"

#include "base/Error.h"
#include "unit/ControlStore.h"
#include "unit/SettingsFile.h"
#include "support/ScopedEnv.h"
#include "unit/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kemrul;
using namespace kemrul::test;

namespace {

// KEMRUL_HOME in a temporary folder for one test: the backups land there.
class TemporaryHome
{
public:
    // Files land in the temporary folder, which QTemporaryDir removes when the object goes.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    // Declared after m_dir because members are built in declaration order, so the folder exists
    // when its path goes into KEMRUL_HOME.
    ScopedEnv m_home{"KEMRUL_HOME", m_dir.path().toLocal8Bit()};
};

// A unit of the model holding every setting away from the factory image.
UnitImage distinctiveUnit(const FakeModel &model)
{
    // Prompts raised while saving go to a recorder nobody reads.
    RecordingPrompter quiet;
    const ScopedPrompter scoped(quiet);
    UnitImage image;
    image.identity = model.identity;
    // The writer sends distinctiveSettings to the image through the same save path as the window,
    // so the image ends up holding them.
    FakeUnitWindow writer(image);
    writer.apply(distinctiveSettings());
    SaveSettings(writer);
    // Drops the save's commands, so anyWrite and the command counts in later tests see only their
    // own traffic.
    image.received.clear();
    return image;
}

// The settings file text a read of this unit gives.
QByteArray backupText(UnitImage &image)
{
    FakeUnitWindow window(image);
    // Identification leaves its replies in ReplyList; the first two become the file's Identity and
    // ID head values.
    window.IdentifyUnit();
    const QStringList identification = window.engine().ReplyList;
    // The store is built on a copy of the state, while the read itself runs on window.st.
    RunState scratch = window.st;
    ControlStore store(scratch);
    EXPECT_TRUE(ReadSettingsIntoStore(window.engine(), window.st, store));
    SettingsFile file = SettingsFromControls(store.controls(), window.st, identification[0], identification[1]);
    // A fixed creation time keeps the text the same on every run; the head check in
    // ReadsLfAndCrLfAlike relies on it.
    file.created = QStringLiteral("2026-12-12T20:00:00Z");
    return SettingsFileText(file);
}

QByteArray writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Returns the text so a caller can compare the file with what was written, as
    // AUnitThatStopsHalfWay does at its end.
    return text;
}

// EW, EFW and EUW are the write heads of the write lists; reads start with ER, EFR or EUR.
bool anyWrite(const UnitImage &image)
{
    for (const QByteArray &c : image.received) {
        if (c.startsWith("EW") || c.startsWith("EFW") || c.startsWith("EUW"))
            return true;
    }
    return false;
}

} // namespace

// For each model, unit A is backed up, then the file is restored into a blank unit B of the same
// identity with the confirmation answered yes; B's stored bytes and numbers must then equal A's.
TEST(SettingsBackup, EveryModelRestoresIntoAFreshUnitAsTheSameStoreAndVerifies)
{
    for (const auto &model : kFakeModels) {
        SCOPED_TRACE(model.name);
        TemporaryHome home;
        LogAndPrompter env;
        UnitImage a = distinctiveUnit(model);

        const QString path = home.path(QStringLiteral("a.kset"));
        env.recorder.fileNames = {path};
        FakeUnitWindow windowA(a);
        BackupUnitSettings(windowA);
        ASSERT_TRUE(QFile::exists(path)) << env.recorder.texts().join('\n').toStdString();
        // Taking a backup must only read from the unit.
        EXPECT_FALSE(anyWrite(a));

        UnitImage b;
        b.identity = model.identity;
        FakeUnitWindow windowB(b);
        // Clearing the recorder drops the backup's prompts before the restore's answers are set.
        env.recorder.clear();
        env.recorder.fileNames = {path};
        env.recorder.answers = {true};
        RestoreUnitSettings(windowB);
        EXPECT_EQ(env.recorder.texts(), QStringList{"Nastavení obnoveno a ověřeno"});
        EXPECT_EQ(b.bytes, a.bytes);
        EXPECT_EQ(b.numbers, a.numbers);
    }
}

TEST(SettingsFile, ReadsLfAndCrLfAlikeAndKeepsReadListOrder)
{
    UnitImage unit = distinctiveUnit(fakeModel("ZO64MPG"));
    const QByteArray crlf = backupText(unit);
    QByteArray lf = crlf;
    // Same content with bare line ends; the two extra empty lines added below must not count as
    // settings.
    lf.replace("\r\n", "\n");

    const SettingsFile a = ParseSettingsText(crlf, "a.kset");
    const SettingsFile b = ParseSettingsText(lf + "\n\n", "b.kset");
    ASSERT_EQ(a.settings.size(), b.settings.size());
    for (std::size_t i = 0; i < a.settings.size(); ++i) {
        EXPECT_EQ(a.settings[i].key, b.settings[i].key);
        EXPECT_EQ(a.settings[i].value, b.settings[i].value);
    }
    EXPECT_EQ(a.model, "ZO64");
    EXPECT_EQ(a.identity, "ZO64MPG");
    EXPECT_EQ(a.id, "12345678");
    // Head lines in fixed order: Model, Identity, ID, Created, then Program.
    EXPECT_TRUE(crlf.startsWith("Model=ZO64\r\nIdentity=ZO64MPG\r\nID=12345678\r\nCreated=2026-12-12T20:00:00Z\r\nProgram="));
    // Read-list order: the outputs first, then brake delay and polarity, then the MPG block.
    EXPECT_EQ(a.settings.front().key, "OUT1");
    // Values keep the control's form: an item index for OUT1, a whole number for a limit, six
    // decimals for a gear, one character per grid row.
    EXPECT_EQ(a.valueOf("OUT1"), "7");
    EXPECT_EQ(a.valueOf("HiLimitX"), "350");
    EXPECT_EQ(a.valueOf("GearX"), "2.500000");
    EXPECT_EQ(a.valueOf("StrGridVstupy.Povoleno"), "1011001101");
    EXPECT_EQ(a.valueOf("RadioPolarityNormal"), "0");
}

TEST(SettingsFile, RejectsWhatAControlCannotTakeNamingTheLine)
{
    UnitImage unit = distinctiveUnit(fakeModel("ZO64MPG"));
    const QByteArray good = backupText(unit);
    const QList<QByteArray> lines = good.split('\n');
    // Counts from 1, as the messages do; -1 means the key is absent.
    auto lineNumberOf = [&](const QByteArray &key) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(key + "="))
                return i + 1;
        }
        return -1;
    };
    // Splitting on '\n' leaves each line's '\r', so replacements end in "\r" to keep the line ends
    // intact.
    auto replaced = [&](const QByteArray &key, const QByteArray &line) {
        QList<QByteArray> out = lines;
        out[lineNumberOf(key) - 1] = line;
        return out.join('\n');
    };

    struct Case
    {
        const char *what;
        QByteArray text;
        QString expected; // part of the message
    };
    // good ends in CRLF, so lines has an empty last piece and lines.size() is the number of the
    // first appended line; OUT1 already appears in good, so the parser stops at that first repeat.
    QByteArray hundredThousand = good;
    for (int i = 0; i < 100000; ++i)
        hundredThousand += "OUT1=2\r\n";
    QByteArray binary = good;
    // The four bytes go right before "OUT2=", so OUT2's line is the one that is not UTF-8.
    binary.insert(good.indexOf("OUT2="), QByteArray("\x00\xff\xfe\x01", 4));

    const Case cases[] = {
        {"unknown key", good + "Laser=1\r\n", QStringLiteral("řádek %1: neznámý klíč \"Laser\"").arg(lines.size())},
        {"key of another model", good + "CboxPinClkX=3\r\n", QStringLiteral("neznámý klíč \"CboxPinClkX\" pro jednotku ZO64MPG")},
        {"driver lines in a file of a unit without drivers", good + "DriverX.00=0000000A\r\n", QStringLiteral("neznámý klíč \"DriverX.00\"")},
        {"repeated key", good + "OUT2=1\r\n", QStringLiteral("klíč \"OUT2\" se opakuje (poprvé na řádku %1)").arg(lineNumberOf("OUT2"))},
        {"item beyond the group", replaced("OUT1", "OUT1=9\r"), QStringLiteral("řádek %1: OUT1=9").arg(lineNumberOf("OUT1"))},
        {"item beyond OUT3's ten", replaced("OUT3", "OUT3=10\r"), QStringLiteral("řádek %1: OUT3=10").arg(lineNumberOf("OUT3"))},
        {"item not a number", replaced("PWM", "PWM=Lineární\r"), QStringLiteral("řádek %1: PWM=").arg(lineNumberOf("PWM"))},
        {"limit out of range", replaced("HiLimitX", "HiLimitX=20000\r"), QStringLiteral("očekáváno \"10000\"")},
        {"gear no number", replaced("GearY", "GearY=abc\r"), QStringLiteral("řádek %1: GearY=abc: není platné číslo").arg(lineNumberOf("GearY"))},
        {"brake delay beyond 50", replaced("BreakDelay", "BreakDelay=75\r"), QStringLiteral("BreakDelay=75")},
        {"grid column too short", replaced("StrGridVstupy.Polarita", "StrGridVstupy.Polarita=0101\r"), QStringLiteral("StrGridVstupy.Polarita=0101")},
        {"missing head line", replaced("Created", "\r"), QStringLiteral("chybí řádek hlavičky Created=")},
        {"model other than the identity", replaced("Model", "Model=DA104\r"), QStringLiteral("řádek 1: model \"DA104\"")},
        {"unknown unit", replaced("Identity", "Identity=XX99\r"), QStringLiteral("řádek 2: jednotku \"XX99\" program nezná")},
        {"time that is no time", replaced("Created", "Created=včera\r"), QStringLiteral("řádek 4: čas vytvoření")},
        {"missing setting", replaced("MpgAcc", "\r"), QStringLiteral("chybí řádek MpgAcc=")},
        {"truncated file", good.left(good.indexOf("GearX=")), QStringLiteral("chybí řádek GearX=")},
        {"no key", replaced("OUT3", "=5\r"), QStringLiteral("řádek %1: očekáváno Klíč=hodnota").arg(lineNumberOf("OUT3"))},
        {"binary bytes", binary, QStringLiteral("řádek %1: text není v kódování UTF-8").arg(lineNumberOf("OUT2"))},
        {"control character", replaced("OUT1", QByteArray("OUT1=2\x1b[2J\r")), QStringLiteral("řídicí znak")},
        {"over-long line", replaced("OUT1", "OUT1=" + QByteArray(300, '1') + "\r"), QStringLiteral("řádek %1: řádek je delší než 255 znaků").arg(lineNumberOf("OUT1"))},
        {"100 000 lines", hundredThousand, QStringLiteral("řádek %1: klíč \"OUT1\" se opakuje").arg(lines.size())},
    };
    // OUT3 has ten items, 0 to 9: item 9 passes here, while 10 is refused in the table.
    EXPECT_NO_THROW(ParseSettingsText(replaced("OUT3", "OUT3=9\r"), "unit.kset")) << "\"Chyba polohy\" is an OUT3 item";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseSettingsText(c.text, QStringLiteral("unit.kset"));
            // Reaching this means the file was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.text().contains(c.expected)) << e.text().toStdString();
            EXPECT_TRUE(e.text().startsWith("unit.kset")) << e.text().toStdString();
        }
    }
}

// A file's name and its keys are the operator's text: a per cent sign in them is no placeholder.
TEST(SettingsFile, PerCentSignsInTheNameAndKeysStayAsTheyAre)
{
    UnitImage unit = distinctiveUnit(fakeModel("ZO64MPG"));
    const QByteArray good = backupText(unit);
    // Split also counts the empty piece after the final CRLF, so first is the number of the first
    // appended line and the repeat sits on first + 1.
    const int first = int(good.split('\n').size());
    try {
        // Both the file name and the key hold %-sequences, and the exact message must show them
        // unchanged next to the right line numbers.
        ParseSettingsText(good + "X%1=1\r\nX%1=2\r\n", QStringLiteral("a%2b%3.kset"));
        ADD_FAILURE() << "accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), QStringLiteral("a%2b%3.kset, řádek ") + QString::number(first + 1)
                                + QStringLiteral(": klíč \"X%1\" se opakuje (poprvé na řádku ") + QString::number(first)
                                + QStringLiteral("). Ze souboru nebylo nic použito."));
    }
}

TEST(SettingsFile, BelongsOnlyToTheSameModelWithTheSameMpg)
{
    struct Case
    {
        const char *file;
        const char *unit;
        bool fits;
    };
    // A file fits only the same model with the same MPG fitting: a ZO64 file is refused by a
    // ZO64MPG unit, and DI94MPG by RI74MPG.
    const Case cases[] = {
        {"ZO64MPG", "ZO64MPG", true}, {"ZO64", "ZO64MPG", false}, {"DU76", "ZO64", false},
        {"ZA124", "KT134", false},    {"DA104", "DA104", true},   {"DI94MPG", "RI74MPG", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " into " + c.unit);
        UnitImage source = distinctiveUnit(fakeModel(c.file));
        const SettingsFile file = ParseSettingsText(backupText(source), "x.kset");
        const RunState unit = stateOf(c.unit);
        const QString identity = QLatin1String(fakeModel(c.unit).identity);
        if (c.fits) {
            EXPECT_NO_THROW(CheckSettingsFitUnit(file, unit, identity));
        } else {
            EXPECT_THROW(CheckSettingsFitUnit(file, unit, identity), Error);
        }
    }
}

TEST(SettingsBackup, ARejectedFileOrAnotherModelWritesNothing)
{
    TemporaryHome home;
    LogAndPrompter env;
    UnitImage du76 = distinctiveUnit(fakeModel("DU76"));
    const QString other = home.path("du76.kset");
    writeFile(other, backupText(du76));
    UnitImage zo64 = distinctiveUnit(fakeModel("ZO64MPG"));
    const QString broken = home.path("broken.kset");
    // OUT2=12 is an item the file check refuses, so this file never reaches the unit.
    writeFile(broken, backupText(zo64).replace("OUT2=8", "OUT2=12"));

    // Both restores run on zo64, and its bytes must stay as in this copy.
    const UnitImage before = zo64;
    for (const QString &path : {other, broken}) {
        env.recorder.clear();
        env.recorder.fileNames = {path};
        FakeUnitWindow window(zo64);
        // The controls before the restore; a refused file must not change any item index.
        const ControlSnapshot controls = window.controls;
        RestoreUnitSettings(window);
        // One message, saying either that nothing was written or that nothing from the file was
        // used.
        ASSERT_EQ(env.recorder.texts().size(), 1);
        EXPECT_TRUE(env.recorder.texts()[0].contains("Nic nebylo zapsáno") || env.recorder.texts()[0].contains("nic použito"))
            << env.recorder.texts()[0].toStdString();
        EXPECT_FALSE(anyWrite(zo64));
        EXPECT_EQ(zo64.bytes, before.bytes);
        EXPECT_EQ(window.controls.itemIndex, controls.itemIndex);
    }
}

TEST(SettingsBackup, VerificationListsEveryControlTheUnitDidNotTake)
{
    TemporaryHome home;
    LogAndPrompter env;
    UnitImage a = distinctiveUnit(fakeModel("DO114"));
    const QString path = home.path("a.kset");
    writeFile(path, backupText(a));

    UnitImage b;
    b.identity = "0,DO114";
    FakeUnitWindow window(b);
    // This unit acknowledges two writes without storing them.
    window.link.answer("EW01,08", "0,");
    window.link.answer("EFW20,350", "0,");
    env.recorder.fileNames = {path};
    env.recorder.answers = {true};
    RestoreUnitSettings(window);
    ASSERT_EQ(env.recorder.texts().size(), 1);
    const QString shown = env.recorder.texts()[0];
    // Those two writes were acknowledged but not stored, so the unit still holds 0 and 1 against
    // the file's 7 and 350.
    EXPECT_TRUE(shown.contains("OUT1: jednotka \"0\", soubor \"7\"")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("HiLimitX: jednotka \"1\", soubor \"350\"")) << shown.toStdString();
    // Exactly two line breaks, so no control other than these two is listed.
    EXPECT_EQ(shown.count('\n'), 2);
}

TEST(SettingsBackup, AUnitThatStopsHalfWayIsReportedWithTheUnconfirmedCommands)
{
    TemporaryHome home;
    LogAndPrompter env;
    UnitImage a = distinctiveUnit(fakeModel("ZO64MPG"));
    const QString path = home.path("a.kset");
    const QByteArray text = writeFile(path, backupText(a));

    UnitImage b;
    b.identity = "0,ZO64MPG";
    FakeUnitWindow window(b);
    // The read below is kept, so the restore leaves one automatic backup, which is checked at the
    // end.
    window.keepsLastRead = true;
    ReadSettings(window);
    // Keeps the previous answerer and uses it for every command except EFW30, which gets no reply,
    // as if the unit stopped there.
    auto answers = window.link.fallback;
    window.link.fallback = [answers](const QByteArray &c) -> std::optional<QByteArray> {
        if (c.startsWith("EFW30"))
            return std::nullopt;
        return answers(c);
    };
    env.recorder.clear();
    env.recorder.fileNames = {path};
    env.recorder.answers = {true};
    RestoreUnitSettings(window);

    ASSERT_EQ(env.recorder.texts().size(), 1);
    const QString shown = env.recorder.texts()[0];
    // The message lists the unanswered EFW30 and every command after it, with the file's values.
    EXPECT_TRUE(shown.startsWith("Obnovení nedokončeno. Jednotka nepotvrdila tyto příkazy:\nEFW30,2.500000\nEFW34,"))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("EFW28")) << "confirmed commands are not listed";
    // No read-back after a write cut short; the file and the backup taken before it are whole.
    EXPECT_FALSE(b.received.last().startsWith("ER"));
    // The chosen file must still match, byte for byte, what was written.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
    // Exactly one automatic backup, and it still parses.
    const QStringList backups = QDir(BackupsFolder()).entryList({"*.kset"});
    ASSERT_EQ(backups.size(), 1);
    EXPECT_NO_THROW(ReadSettingsFile(BackupsFolder() + "/" + backups[0]));
}

TEST(SettingsBackup, EverySaveAfterAReadKeepsTheReadSettingsFirst)
{
    TemporaryHome home;
    LogAndPrompter env;
    UnitImage unit = distinctiveUnit(fakeModel("RI74MPG"));
    UnitImage other = unit;
    FakeUnitWindow unread(other);
    unread.keepsLastRead = true;
    SaveSettings(unread);
    EXPECT_FALSE(QDir(BackupsFolder()).exists()) << "nothing was read yet, so there is nothing to keep";

    FakeUnitWindow window(unit);
    window.keepsLastRead = true;
    ReadSettings(window);
    // One item and one edit change after the read; the backup must still hold the values read.
    window.apply({UiStep::selectItem("OUT1", 1), UiStep::setText("HiLimitY", "20")});
    const int commandsBefore = unit.received.size();
    SaveSettings(window);
    // Two identification commands plus the 29 writes of an RI74MPG unit; the backup reuses what
    // was already read.
    EXPECT_EQ(unit.received.size() - commandsBefore, 2 + 29) << "the backup costs no traffic";

    const QStringList backups = QDir(BackupsFolder()).entryList({"*.kset"});
    ASSERT_EQ(backups.size(), 1);
    // Name is model, ID, eight date digits and six time digits.
    EXPECT_TRUE(QRegularExpression("^RI74-12345678-\\d{8}-\\d{6}\\.kset$").match(backups[0]).hasMatch()) << backups[0].toStdString();
    const SettingsFile kept = ReadSettingsFile(BackupsFolder() + "/" + backups[0]);
    EXPECT_EQ(kept.valueOf("OUT1"), "7") << "the value read, not the one saved";
    EXPECT_EQ(kept.valueOf("HiLimitY"), "7");
    // The log names the backup by its native path.
    EXPECT_TRUE(env.lines().contains("[QDX BACKUP]:" + QDir::toNativeSeparators(BackupsFolder() + "/" + backups[0])));
}

TEST(SettingsBackup, KeepsTheFiftyNewestBackups)
{
    QTemporaryDir dir;
    UnitImage unit = distinctiveUnit(fakeModel("KT84"));
    const SettingsFile settings = ParseSettingsText(backupText(unit), "k.kset");
    // The operator's own file in the folder is neither counted nor deleted.
    writeFile(dir.filePath("vlastni-zaloha.kset"), backupText(unit));
    // Backups come two per second (i / 2 seconds), so the second of each pair gets a "-2" suffix.
    const QDateTime start(QDate(2026, 12, 12), QTime(8, 0));
    QStringList written;
    // Writes five more than KeptBackups; only the newest KeptBackups of this unit's names remain.
    for (int i = 0; i < KeptBackups + 5; ++i)
        written << QFileInfo(WriteAutomaticBackup(settings, dir.path(), start.addSecs(i / 2))).fileName();
    QStringList kept = QDir(dir.path()).entryList({"*.kset"}, QDir::Files, QDir::Name);
    EXPECT_TRUE(kept.removeOne("vlastni-zaloha.kset"));
    EXPECT_EQ(kept.size(), KeptBackups);
    EXPECT_TRUE(kept.contains(written.last()));
    // The first one written is among the five oldest, which are removed.
    EXPECT_FALSE(kept.contains(written.first()));
    EXPECT_TRUE(written.contains("KT84-12345678-20261212-080000-2.kset")) << "two in one second keep apart";
}

TEST(SettingsBackup, ABackupThatCannotBeWrittenAsksBeforeSaving)
{
    TemporaryHome home;
    LogAndPrompter env;
    UnitImage unit = distinctiveUnit(fakeModel("ZI66"));
    FakeUnitWindow window(unit);
    window.keepsLastRead = true;
    ReadSettings(window);
    // A file where the backups folder should be.
    QDir().mkpath(home.path("def"));
    // A plain file named backups blocks the folder, so the automatic backup cannot be written.
    writeFile(home.path("def/backups"), "in the way");

    const int commandsBefore = unit.received.size();
    // Answering no to the single question stops the save after identification.
    env.recorder.answers = {false};
    SaveSettings(window);
    EXPECT_EQ(env.recorder.questions.size(), 1);
    EXPECT_EQ(env.recorder.texts(), QStringList{"Neuloženo"});
    EXPECT_EQ(unit.received.size() - commandsBefore, 2) << "only the identification went out";

    env.recorder.clear();
    // Answering yes lets the save go on without the backup.
    env.recorder.answers = {true};
    SaveSettings(window);
    EXPECT_EQ(env.recorder.texts(), QStringList{"Uložení proběhlo v pořádku"});
}
