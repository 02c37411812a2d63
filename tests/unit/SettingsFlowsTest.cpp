/*
 * Drives the settings flows (read, save, restart, backup, restore, factory values) through
 * FakeUnitWindow against a UnitImage, and checks the brake delay rule and option log lines on
 * their own. Each test first makes a LogAndPrompter so that log lines and prompts are captured,
 * then an image set up as a model, then windows over it; answer and silence on the link override
 * single replies to reach failure paths. Results are judged by the log with time stamps stripped,
 * the recorder's texts and questions, the commands sent, the poll timer switches and
 * CurrentOperation.
 */
#include "unit/OptionGroups.h"
#include "unit/SettingsBackup.h"
#include "unit/SettingsFlows.h"

#include "base/Error.h"
#include "unit/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kemrul;
using namespace kemrul::test;

namespace {

// Only exchange lines contain " = ", in the form "command = reply"; flow and decode lines such as
// "OUT1 laser" do not.
QStringList exchanges(const QStringList &log)
{
    return log.filter(QStringLiteral(" = "));
}

} // namespace

// For each model a writer applies distinctiveSettings and saves into the image, then a fresh
// reader over the same image reads; every stored setting must come back as written.
TEST(RoundTrip, EveryModelWritesAndReadsBackEveryStoredControl)
{
    for (const auto &model : kFakeModels) {
        SCOPED_TRACE(model.name);
        LogAndPrompter env;
        UnitImage image;
        image.identity = model.identity;

        FakeUnitWindow writer(image);
        writer.apply(distinctiveSettings());
        // Copied after apply, so the brake delay rule and the other handlers have already acted on
        // it.
        const ControlSnapshot written = writer.controls;
        env.recorder.answers = {true}; // a DA104 has more outputs than pins: some share one
        SaveSettings(writer);
        // The single text is the saved report, shown only when every write is confirmed.
        EXPECT_EQ(env.recorder.texts(), QStringList{"Uložení proběhlo v pořádku"});

        // A new window, so the values can reach it only through the image.
        FakeUnitWindow reader(image);
        ReadSettings(reader);
        // An empty CurrentOperation marks a read that ran to its end.
        EXPECT_TRUE(reader.st.CurrentOperation.isEmpty());
        const std::vector<StoredSetting> stored = storedSettingsOf(model.name);
        ASSERT_FALSE(stored.empty());
        // Every register carries a value away from the defaults, or its loss would go unseen.
        const ControlSnapshot defaults = windowDefaults();
        // Keyed by read command, so settings sharing a register count as moved when any of them
        // moved.
        QSet<QString> moved;
        for (const StoredSetting &s : stored) {
            if (storedValue(written, s) != storedValue(defaults, s))
                moved << s.readCommand;
        }
        for (const StoredSetting &s : stored) {
            EXPECT_TRUE(moved.contains(s.readCommand)) << s.readCommand;
            // Compared as std::string so gtest prints both values on failure.
            EXPECT_EQ(storedValue(reader.controls, s).toStdString(), storedValue(written, s).toStdString());
        }
        // For the one pin-assignable model, DA104, the delay reads back as 0; for the others it is
        // the 37 the steps typed.
        EXPECT_EQ(reader.st.BrakeDelayValue, model.pinAssignable ? 0 : 37);
        // Still a single text: the read told the operator nothing.
        EXPECT_EQ(env.recorder.texts(), QStringList{"Uložení proběhlo v pořádku"});
    }
}

// Every flow that talks to the unit, in the three situations that decide how it starts and
// ends: no port, a unit that does not answer, and the inputs page showing (where the poll stops
// for the flow and starts again after it). The window is on the inputs page in all three.
TEST(Flows, EachFlowInEachSituation)
{
    enum class Flow { Read, Save, Restart, Backup, Restore };
    enum class Situation { NoPort, SilentUnit, InputsPage };
    // One row per flow and situation, holding what the log, the prompts, the poll and
    // CurrentOperation must show afterwards.
    struct Case
    {
        Flow flow;
        Situation situation;
        QStringList logStart;  // the first log lines; "%1" is the chosen file
        int exchanges;         // "command = reply" lines in the log
        QStringList texts;     // what the operator is told; "%1" is the chosen file
        // Poll switches in order; {false, true} means stopped for the flow and started after it.
        QList<bool> timer;
        const char *operation; // CurrentOperation afterwards
    };
    const QString noPort = "Není otevřen žádný port";
    const QString noUnit = "Jednotka nekomunikuje nebo není podporována";
    // A restore logs its own start and then a save's, stops and restarts the poll twice, and is
    // expected to log 54 exchanges against 29 for a read or a save alone. A silent unit leaves
    // CurrentOperation at "check", the identification step.
    const Case cases[] = {
        {Flow::Read, Situation::NoPort, {"[QDX READ]:not port open"}, 0, {noPort}, {}, ""},
        {Flow::Read, Situation::SilentUnit, {"[QDX READ]:Com not OK"}, 0, {noUnit}, {}, "check"},
        {Flow::Read, Situation::InputsPage, {"[QDX READ]"}, 29, {}, {false, true}, "stav"},
        {Flow::Save, Situation::NoPort, {"[QDX SAVE]:no com open"}, 0, {noPort}, {}, ""},
        {Flow::Save, Situation::SilentUnit, {"[QDX SAVE]:com not OK"}, 0, {"Jednotka nekomunikuje", "Neuloženo"}, {}, "check"},
        {Flow::Save, Situation::InputsPage, {"[QDX SAVE]"}, 29, {"Uložení proběhlo v pořádku"}, {false, true}, "stav"},
        {Flow::Restart, Situation::NoPort, {"[QDX RESET]: no open port"}, 0, {noPort}, {}, ""},
        {Flow::Restart, Situation::SilentUnit, {"[QDX RESET]:Com not Ok"}, 0, {}, {}, "check"},
        {Flow::Restart, Situation::InputsPage, {"[QDX RESET]"}, 0, {}, {false, true}, "stav"},
        {Flow::Backup, Situation::NoPort, {"[QDX BACKUP]:no com open"}, 0, {noPort}, {}, ""},
        {Flow::Backup, Situation::SilentUnit, {"[QDX BACKUP]:com not OK"}, 0, {noUnit}, {}, "check"},
        {Flow::Backup, Situation::InputsPage, {"[QDX BACKUP]"}, 29, {"Nastavení jednotky uloženo do souboru %1"},
         {false, true}, "stav"},
        {Flow::Restore, Situation::NoPort, {"[QDX RESTORE]:no com open"}, 0, {noPort}, {}, ""},
        {Flow::Restore, Situation::SilentUnit, {"[QDX RESTORE]:com not OK"}, 0, {noUnit}, {}, "check"},
        {Flow::Restore, Situation::InputsPage, {"[QDX RESTORE]:%1", "[QDX SAVE]"}, 54, {"Nastavení obnoveno a ověřeno"},
         {false, true, false, true}, "stav"},
    };
    QTemporaryDir files;
    // A file to restore: a backup of a unit of the same model.
    const QString backup = QDir::toNativeSeparators(files.filePath("unit.kset"));
    {
        LogAndPrompter quiet;
        UnitImage image;
        image.identity = "0,DO114";
        FakeUnitWindow w(image);
        // The recorder hands this name out when the flow asks for a file.
        quiet.recorder.fileNames = {backup};
        BackupUnitSettings(w);
        ASSERT_TRUE(QFile::exists(backup));
    }
    const QString chosen = QDir::toNativeSeparators(files.filePath("chosen.kset"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.flow)) + " in situation " + std::to_string(int(c.situation)));
        LogAndPrompter env;
        // A restore must open the existing backup; the other flows get a name that does not exist
        // yet, which shows whether they wrote a file.
        env.recorder.fileNames = {c.flow == Flow::Restore ? backup : chosen};
        env.recorder.answers = {true}; // a restart and a restore ask first
        UnitImage image;
        image.identity = "0,DO114";
        FakeUnitWindow w(image);
        // Page 1 is the inputs page, so the poll is stopped and restarted around any flow that
        // reaches the unit.
        w.page = 1;
        // "0" normalises to "1", so HiLimitX shows whether normalisation ran.
        w.controls.text["HiLimitX"] = "0";
        if (c.situation == Situation::NoPort)
            w.st.PortOpen = false;
        // Identification gets no reply to "?", while "Q" is still answered.
        if (c.situation == Situation::SilentUnit)
            w.link.silence("?");
        switch (c.flow) {
        case Flow::Read: ReadSettings(w); break;
        case Flow::Save: SaveSettings(w); break;
        case Flow::Restart: RestartUnit(w); break;
        case Flow::Backup: BackupUnitSettings(w); break;
        case Flow::Restore: RestoreUnitSettings(w); break;
        }
        const QString file = c.flow == Flow::Restore ? backup : chosen;
        QStringList logStart = c.logStart;
        logStart.replaceInStrings("%1", file);
        QStringList texts = c.texts;
        texts.replaceInStrings("%1", file);
        const QStringList log = env.lines();
        // Only the first lines are fixed; what follows depends on the flow.
        EXPECT_EQ(log.mid(0, int(logStart.size())), logStart);
        EXPECT_EQ(exchanges(log).size(), c.exchanges) << log.join("\n").toStdString();
        EXPECT_EQ(env.recorder.texts(), texts);
        EXPECT_EQ(w.timer, c.timer);
        EXPECT_EQ(w.st.CurrentOperation, QLatin1String(c.operation));
        // Nothing reaches a silent unit after the identification it did not answer.
        if (c.situation == Situation::SilentUnit) {
            EXPECT_EQ(w.link.commands(), QList<QByteArray>({"Q", "?"}));
        }
        // A restart logs no exchanges, so its reset command is checked as the last one sent.
        if (c.situation == Situation::InputsPage && c.flow == Flow::Restart) {
            EXPECT_EQ(w.link.commands().last(), "J");
        }
        // Only a backup writes its file, and only with a unit that answered.
        EXPECT_EQ(QFile::exists(chosen), c.flow == Flow::Backup && c.situation == Situation::InputsPage);
        // Removed so the next case starts without the file.
        QFile::remove(chosen);
        // The save normalises the numbers before it looks for a unit; the read only what it read.
        const bool normalised = c.flow == Flow::Save || c.situation == Situation::InputsPage;
        if (c.flow == Flow::Read || c.flow == Flow::Save) {
            EXPECT_EQ(w.controls.textOf("HiLimitX"), normalised ? "1" : "0");
        }
    }
}

// A few bytes and numbers are set away from zero so decoding and normalisation have something to
// show.
TEST(ReadFlow, LogsDecodeThenEveryExchangeAndNormalises)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,ZO64MPG";
    image.bytes[0x01] = 0x01;
    image.bytes[0x04] = 0xFF;
    image.bytes[0xFD] = 0x07;
    image.numbers[0x20] = "350.000000";
    image.numbers[0x30] = "2";
    FakeUnitWindow w(image);
    ReadSettings(w);

    const QStringList log = env.lines();
    ASSERT_FALSE(log.isEmpty());
    // Decode lines come before any exchange; the 7 logged as brake delay is bytes[0xFD].
    EXPECT_EQ(log.mid(0, 6), QStringList({"[QDX READ]", "OUT1 laser", "OUT2 nepouzito", "OUT3 nepouzito", "PWM type:linear",
                                          "brake delay:7"}));
    const QStringList ex = exchanges(log);
    ASSERT_EQ(ex.size(), 29);
    // Exchanges keep each reply as received; the twelfth is the number stored as "350.000000".
    EXPECT_EQ(ex.first(), "ER01 = 0,01");
    EXPECT_EQ(ex[11], "EFR20 = 0,350.000000");
    EXPECT_EQ(log.last(), "ER0C = 0,00");
    // Normalised after the read: "350.000000" shows as "350" and "2" as "2.000000".
    EXPECT_EQ(w.controls.textOf("HiLimitX"), "350");
    EXPECT_EQ(w.controls.textOf("GearX"), "2.000000");
    EXPECT_EQ(w.st.BrakeDelayValue, 7);
    EXPECT_TRUE(w.st.CurrentOperation.isEmpty());
    // Page 0: the poll is never touched.
    EXPECT_TRUE(w.timer.isEmpty());
    EXPECT_TRUE(env.recorder.texts().isEmpty());
}

// A model without an MPG on the inputs page stops the poll for the read and leaves it off.
TEST(ReadFlow, OnTheInputsPageWithoutAnMpgThePollStaysOff)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,ZI66";
    FakeUnitWindow plain(image);
    plain.page = 1;
    plain.controls.text["HiLimitX"] = "0";
    ReadSettings(plain);
    EXPECT_EQ(plain.timer, QList<bool>({false}));
    EXPECT_TRUE(plain.st.CurrentOperation.isEmpty());
    EXPECT_EQ(plain.controls.textOf("HiLimitX"), "0"); // stops before normalising
}

TEST(ReadFlow, AReadThatStopsAfterTheTenthReplyLogsTenExchanges)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,RI74MPG";
    FakeUnitWindow w(image);
    // EFR18 goes unanswered, so the read ends after the ten exchanges before it, EFR14 being the
    // last.
    w.link.silence("EFR18");
    ReadSettings(w);
    const QStringList ex = exchanges(env.lines());
    ASSERT_EQ(ex.size(), 10);
    EXPECT_EQ(ex.last(), "EFR14 = 0,0");
    // A lost reply leaves the unit no longer counted as identified.
    EXPECT_FALSE(w.st.UnitIdentified);
    // Unanswered numbers keep what the window had (here its defaults).
    EXPECT_EQ(w.controls.textOf("HiLimitX"), "1");
    EXPECT_EQ(w.controls.textOf("LoLimitZ"), "0");
    EXPECT_TRUE(w.st.CurrentOperation.isEmpty());
}

// A reply of "***" to the very first read stops the read before any exchange is logged. The decode
// lines logged so far stay, CurrentOperation stays "read", and the poll stopped for the flow is
// not started again.
TEST(ReadFlow, StarsInTheFirstReplyEndTheReadWithoutExchangeLog)
{
    LogAndPrompter env;
    UnitImage image;
    FakeUnitWindow w(image);
    w.page = 1;
    w.controls.text["HiLimitX"] = "0";
    w.link.answer("ER01", "***");
    ReadSettings(w);
    EXPECT_TRUE(exchanges(env.lines()).isEmpty());
    EXPECT_EQ(env.lines().last(), "PWM type:linear");
    EXPECT_EQ(w.st.CurrentOperation, "read");
    EXPECT_EQ(w.timer, QList<bool>({false}));
    EXPECT_EQ(w.controls.textOf("HiLimitX"), "0");
}

// A DU76 read reloads axes 0 to 3 and then the labels.
TEST(ReadFlow, IntegratedDriversAreReloadedAfterTheRead)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,DU76";
    FakeUnitWindow w(image);
    ReadSettings(w);
    EXPECT_EQ(w.calls, QStringList({"ReloadDriverAxis0", "ReloadDriverAxis1", "ReloadDriverAxis2", "ReloadDriverAxis3",
                                    "UpdateDriverLabels"}));
}

// ReadSettings throws Error on "ZZ", after OUT1 already took item 7 from byte 0x08; the log ends
// at the last decode line with no exchanges.
TEST(ReadFlow, ANonHexadecimalPolarityAbandonsTheReadKeepingWhatWasDecoded)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,ZA124";
    image.bytes[0x01] = 0x08;
    FakeUnitWindow w(image);
    w.link.answer("ER05", "0,ZZ");
    EXPECT_THROW(ReadSettings(w), Error);
    EXPECT_EQ(w.controls.item("OUT1"), 7);
    EXPECT_EQ(w.st.CurrentOperation, "read");
    EXPECT_TRUE(exchanges(env.lines()).isEmpty());
    EXPECT_EQ(env.lines().last(), "brake delay:0");
}

// A ZI66 sends six byte writes in this order; the brake delay held in state, 5, goes to byte 0xFD.
TEST(SaveFlow, LogsEveryExchangeAndReportsSavedWhenEveryWriteIsConfirmed)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,ZI66";
    FakeUnitWindow w(image);
    w.st.BrakeDelayValue = 5;
    SaveSettings(w);
    EXPECT_EQ(env.lines(), QStringList({"[QDX SAVE]", "EW01,00 = 0,", "EW02,00 = 0,", "EW03,00 = 0,", "EW04,FF = 0,",
                                        "EWFD,05 = 0,", "EW05,FF = 0,"}));
    EXPECT_EQ(env.recorder.texts(), QStringList{"Uložení proběhlo v pořádku"});
    EXPECT_EQ(image.bytes[0xFD], 0x05);
    // "write" stays after a successful save.
    EXPECT_EQ(w.st.CurrentOperation, "write");

    // The word stays: option changes are not logged until a read clears it.
    w.apply({UiStep::selectItem("OUT1", 1)});
    EXPECT_EQ(env.lines().last(), "EW05,FF = 0,");
    // The read clears "write", so the next change is logged again.
    ReadSettings(w);
    w.apply({UiStep::selectItem("OUT1", 3)});
    EXPECT_EQ(env.lines().last(), "OUT1 ofuk");
}

// Any write the unit does not confirm with "0," makes the save no save: every command is still
// sent, the window says "Neuloženo" naming the refused ones, and the log lists them after the
// exchanges.
TEST(SaveFlow, ARefusedWriteAnywhereIsNotReportedAsSaved)
{
    // Each case scripts replies to some writes and names the writes that must come out as refused.
    struct Case
    {
        const char *what;
        QList<QPair<QByteArray, QByteArray>> replies;
        QStringList refused;
    };
    // The refused list follows send order, not the order the replies were scripted: EW04,FF is
    // sent before EWFD,05.
    const Case cases[] = {
        {"the first refused", {{"EW01,00", "1,"}}, {"EW01,00"}},
        {"a later one refused", {{"EW05,FF", "1,"}}, {"EW05,FF"}},
        {"two refused", {{"EWFD,05", "1,"}, {"EW04,FF", "2,x"}}, {"EW04,FF", "EWFD,05"}},
        {"a status without its comma", {{"EW02,00", "0"}}, {"EW02,00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LogAndPrompter env;
        UnitImage image;
        image.identity = "0,ZI66";
        FakeUnitWindow w(image);
        w.st.BrakeDelayValue = 5;
        for (const auto &r : c.replies)
            w.link.answer(r.first, r.second);
        const SaveOutcome outcome = SaveSettings(w);
        // All six writes are still sent and logged, refused or not.
        EXPECT_EQ(exchanges(env.lines()).size(), 6);
        EXPECT_EQ(outcome.unconfirmed, c.refused);
        EXPECT_EQ(env.recorder.texts(), QStringList{NotSavedText(c.refused)});
        EXPECT_TRUE(env.recorder.texts().value(0).startsWith(QStringLiteral("Neuloženo\n")));
        EXPECT_EQ(env.lines().last(), "[QDX SAVE]:not confirmed " + c.refused.join(' '));
    }
}

// EW04,FF gets no reply: the three writes before it are logged, and it and the two never sent
// count as unconfirmed.
TEST(SaveFlow, ATransferCutShortIsNotReportedAsSaved)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,ZI66";
    FakeUnitWindow w(image);
    w.link.silence("EW04,FF");
    SaveSettings(w);
    EXPECT_EQ(exchanges(env.lines()).size(), 3);
    EXPECT_EQ(env.recorder.texts(), QStringList{NotSavedText({"EW04,FF", "EWFD,00", "EW05,FF"})})
        << env.recorder.texts().join('|').toStdString();
}

// A cell of more than one bit would shift its byte (or overflow it): refused before anything is sent.
TEST(SaveFlow, AnInputTableCellThatIsNoBitSendsNothing)
{
    // Each value is something other than a single 0 or 1, including the empty text.
    for (const char *cell : {"11", "10", "", "x"}) {
        SCOPED_TRACE(cell);
        LogAndPrompter env;
        UnitImage image;
        image.identity = "0,DO114";
        FakeUnitWindow w(image);
        w.page = 1;
        // Row 8, column 4: a cell inside the input table.
        w.controls.cells["StrGridVstupy"][8][4] = cell;
        SaveSettings(w);
        // Only identification reaches the link; no write is sent.
        EXPECT_EQ(w.link.commands(), QList<QByteArray>({"Q", "?"}));
        EXPECT_EQ(env.lines(), QStringList{"[QDX SAVE]:bad input table cell"});
        const QStringList texts = env.recorder.texts();
        ASSERT_EQ(texts.size(), 2);
        // The first text quotes the cell between „ and “, so even the empty cell shows as „“.
        EXPECT_TRUE(texts[0].contains(QStringLiteral("„%1“").arg(QLatin1String(cell)))) << texts[0].toStdString();
        EXPECT_EQ(texts[1], "Neuloženo");
    }
}

// Page 0 and an agreed restart: the reset command J is sent, no text is shown and the poll is
// never switched.
TEST(RestartFlow, AwayFromTheInputsPageThePollIsLeftAlone)
{
    LogAndPrompter env;
    UnitImage image;
    FakeUnitWindow w(image);
    env.recorder.answers = {true};
    RestartUnit(w);
    EXPECT_TRUE(env.recorder.texts().isEmpty());
    EXPECT_EQ(env.lines(), QStringList{"[QDX RESET]"});
    EXPECT_EQ(w.link.commands().last(), "J");
    EXPECT_EQ(w.st.CurrentOperation, "reset");
    EXPECT_TRUE(w.timer.isEmpty());
}

// A restart stops the machine: the question names the unit, and anything but yes sends nothing.
TEST(RestartFlow, AsksNamingTheUnitAndNoSendsNothing)
{
    // No answer is queued for the recorder; the test expects that to count as no.
    UnitImage image;
    image.identity = "0,RI74MPG";
    LogAndPrompter env;
    FakeUnitWindow w(image);
    RestartUnit(w);
    // The name matches the "?" reply and the ID the "Q" reply "0,12345678".
    EXPECT_EQ(env.recorder.questions, QStringList{"Restartovat jednotku RI74MPG (ID 12345678)?"});
    ASSERT_EQ(env.recorder.questionKinds.size(), 1u);
    EXPECT_EQ(env.recorder.questionKinds[0], MessageKind::Warning);
    EXPECT_FALSE(w.link.commands().contains("J"));
    EXPECT_EQ(env.lines(), QStringList{"[QDX RESET]:not confirmed"});
}

// Some controls are moved away first, so the factory values differ from what the window shows.
TEST(FactoryFlow, SetsTheControlsLogsChangedOptionsAndIdentifies)
{
    LogAndPrompter env;
    UnitImage image;
    FakeUnitWindow w(image);
    w.controls.itemIndex["DIRXpolarity"] = 1;
    w.controls.itemIndex["MpgUsage"] = 1;
    w.controls.checked["RadioPolarityNormal"] = false;
    w.controls.checked["RadioPolarityInverze"] = true;
    w.controls.text["TimeOver"] = "5";
    FactoryValues(w);

    EXPECT_EQ(env.lines(), QStringList({"QDX FACTORY RESET", "OUT1 chlazeni", "DirX pol:rising", "OUT2 ofuk", "OUT3 brzda",
                                        "ClkXYZA pol:falling", "MPG off"}));
    // The click on the changed selection, then the rule again after the identification.
    EXPECT_EQ(w.calls, QStringList({"ApplyMpgUsage", "ApplyMpgUsage"}));
    EXPECT_EQ(w.controls.item("OUT3"), 7);
    EXPECT_TRUE(w.controls.isChecked("RadioPolarityNormal"));
    EXPECT_FALSE(w.controls.isChecked("RadioPolarityInverze"));
    // Texts take the factory values: TimeOver "5" becomes "100".
    EXPECT_EQ(w.controls.textOf("TimeOver"), "100");
    EXPECT_EQ(w.controls.textOf("GearZ"), "1");
    EXPECT_EQ(w.st.BrakeDelayValue, 10);
    EXPECT_EQ(w.identifications, 1);
    // The one identification sends only Q and ?; no setting is written to the unit.
    EXPECT_EQ(w.link.commands(), QList<QByteArray>({"Q", "?"}));
}

// Each row gives the text typed, the value and last accepted value before, the text put back if
// any, both values after, and whether the integer-only message appears.
TEST(BrakeDelay, RuleKeepsTheValueInRange)
{
    struct Case
    {
        QString typed;
        int valueBefore;
        int lastBefore;
        const char *putBack; // nullptr: the text stays
        int value;
        int last;
        bool message;
    };
    // Traces: "75" is over 50, so "50" is put back and both values become 50; "-5" gives 0; "x"
    // keeps the value 3 and puts back the last accepted text, "0" or "12", with the message; an
    // empty text changes nothing; "1.5" is refused like "x"; 300 nines, beyond any int, are
    // clamped to 50 without a message.
    const Case cases[] = {
        {"75", 3, 3, "50", 50, 50, false}, {"-5", 3, 3, "0", 0, 0, false},  {"x", 3, 0, "0", 3, 0, true},
        {"x", 3, 12, "12", 3, 12, true},   {"", 9, 4, nullptr, 9, 4, false}, {"7", 0, 0, nullptr, 7, 7, false},
        {"50", 0, 0, nullptr, 50, 50, false}, {"1.5", 2, 2, "2", 2, 2, true}, {QString(300, '9'), 1, 1, "50", 50, 50, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed.left(10).toStdString());
        int value = k.valueBefore;
        int last = k.lastBefore;
        const BrakeDelayOutcome o = BrakeDelayRule(k.typed, value, last);
        EXPECT_EQ(o.setText, k.putBack != nullptr);
        if (k.putBack) {
            EXPECT_EQ(o.text, k.putBack);
        }
        EXPECT_EQ(value, k.value);
        EXPECT_EQ(last, k.last);
        EXPECT_EQ(o.message, k.message ? "Zadávat lze jen celá čísla" : "");
        // The text put back runs the rule again to the same outcome.
        if (k.putBack) {
            const BrakeDelayOutcome again = BrakeDelayRule(o.text, value, last);
            EXPECT_FALSE(again.setText);
            // After the put-back, value and last accepted value agree.
            EXPECT_EQ(value, last);
        }
    }
}

TEST(OptionLogging, LinesPerGroupAndItem)
{
    struct Case
    {
        const char *control;
        int item;
        const char *line;
    };
    // Items outside a group's list, and items a group has no line for, give an empty line rather
    // than an error; RadioPolarityNormal at 0 is such a case.
    const Case cases[] = {
        {"CLKZpolarity", 1, "ClkZ pol:falling"},      {"DIRApolarity", 0, "DirA pol:rising"},
        {"RbtnSpindlePWMPolarity", 1, "PWM spindle pol:falling"}, {"RbtnSpindlePolarity", 0, "Spindle pol:rising"},
        {"RadioPolarityInverze", 1, "ClkXYZA pol:rising"}, {"RadioPolarityNormal", 1, "ClkXYZA pol:falling"},
        {"RadioPolarityNormal", 0, ""},               {"PWM", 1, "PWM type:curved"},
        {"OUT1", 0, "OUT1 nepouzito nebo vreteno"},   {"OUT1", 8, "OUT1 sign. INTA"},
        {"OUT1", 9, ""},                              {"OUT3", 9, "OUT3 chyba polohy"},
        {"AxisLink", 3, "Axis A = Z"},                {"RgroupComSpd", 1, "Com spd range:115200-921600"},
        {"MpgStep", 0, "MPG step 0.01 - 1"},          {"RadioGroup2", 1, "MPG type 6"},
        {"MpgUsage", 1, "MPG on, limits on"},         {"MpgUsage", 2, "MPG on, limits off"},
        {"MpgUsage", -1, ""},                         {"MpgUsage", 3, ""},
        {"OUT3", 1000, ""},                           {"StartNum", 0, ""},
    };
    for (const Case &k : cases)
        EXPECT_EQ(optionLogLine(k.control, k.item), k.line) << k.control << " " << k.item;

    EXPECT_EQ(optionGroupNames().size(), 21);
    EXPECT_TRUE(optionGroupNames().contains("MpgUsage"));

    LogAndPrompter env;
    RunState state;
    // Logged, since CurrentOperation is empty; the second change, made while it is "write", is
    // not, so only "Axis A = X" appears.
    LogOptionChange(state, "AxisLink", 1);
    state.CurrentOperation = "write";
    LogOptionChange(state, "AxisLink", 2);
    EXPECT_EQ(env.lines(), QStringList{"Axis A = X"});
}
