#include "unit/OptionGroups.h"
#include "unit/SettingsFlows.h"

#include "base/Error.h"
#include "unit/SettingsFixture.h"

#include <gtest/gtest.h>

using namespace kemrul;
using namespace kemrul::test;

namespace {

QStringList exchanges(const QStringList &log)
{
    return log.filter(QStringLiteral(" = "));
}

// The controls a model stores, by how they are held.
struct Stored
{
    QStringList items;
    QStringList texts;
    QStringList checked;
    bool grid = false;
};

Stored storedControls(const RunState &state)
{
    Stored s;
    for (const StoredParameter *row : ReadRows(state)) {
        switch (row->encoding) {
        case ParamEncoding::NumberText:
        case ParamEncoding::BrakeDelay:
            s.texts << row->control;
            break;
        case ParamEncoding::InputBitsLow:
        case ParamEncoding::InputBitsHigh:
            s.grid = true;
            break;
        case ParamEncoding::Polarity:
            if (PolarityFormatB(state)) {
                for (const char *g : PolarityGroupsFormatB)
                    s.items << g;
            } else {
                for (const char *g : DirGroupsFormatA)
                    s.items << g;
                s.checked << "RadioPolarityNormal" << "RadioPolarityInverze";
            }
            break;
        case ParamEncoding::Unused:
        case ParamEncoding::PwmFreqHigh:
            break;
        default:
            s.items << row->control;
            if (row->partner)
                s.items << row->partner;
        }
    }
    return s;
}

} // namespace

TEST(RoundTrip, EveryModelWritesAndReadsBackEveryStoredControl)
{
    for (const auto &model : kFakeModels) {
        SCOPED_TRACE(model.name);
        LogAndPrompter env;
        UnitImage image;
        image.identity = model.identity;

        FakeUnitWindow writer(image);
        writer.apply(distinctiveSettings());
        const ControlSnapshot written = writer.controls;
        SaveSettings(writer);
        EXPECT_EQ(env.recorder.texts(), QStringList{"Uložení proběhlo v pořádku"});

        FakeUnitWindow reader(image);
        ReadSettings(reader);
        EXPECT_TRUE(reader.st.CurrentOperation.isEmpty());
        const Stored stored = storedControls(reader.st);
        ASSERT_FALSE(stored.items.isEmpty());
        for (const QString &c : stored.items)
            EXPECT_EQ(reader.controls.item(c), written.item(c)) << c.toStdString();
        for (const QString &c : stored.texts)
            EXPECT_EQ(reader.controls.textOf(c), written.textOf(c)) << c.toStdString();
        for (const QString &c : stored.checked)
            EXPECT_EQ(reader.controls.isChecked(c), written.isChecked(c)) << c.toStdString();
        if (stored.grid) {
            EXPECT_EQ(reader.controls.cells["StrGridVstupy"], written.cells["StrGridVstupy"]);
        }
        EXPECT_EQ(reader.st.BrakeDelayValue, model.pinAssignable ? 0 : 37);
        EXPECT_EQ(env.recorder.texts(), QStringList{"Uložení proběhlo v pořádku"});
    }
}

TEST(ReadFlow, RefusesWithoutAPortOrAUnit)
{
    LogAndPrompter env;
    UnitImage image;
    FakeUnitWindow w(image);
    w.st.PortOpen = false;
    ReadSettings(w);
    EXPECT_EQ(env.lines(), QStringList{"[QDX READ]:not port open"});
    EXPECT_EQ(env.recorder.texts(), QStringList{"Není otevřen žádný port"});
    EXPECT_EQ(w.identifications, 0);

    LogAndPrompter env2;
    FakeUnitWindow silent(image);
    silent.link.silence("?");
    silent.page = 1;
    ReadSettings(silent);
    EXPECT_EQ(env2.lines(), QStringList{"[QDX READ]:Com not OK"});
    EXPECT_EQ(env2.recorder.texts(), QStringList{"Jednotka nekomunikuje nebo není podporována"});
    EXPECT_TRUE(silent.timer.isEmpty());
}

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
    EXPECT_EQ(log.mid(0, 6), QStringList({"[QDX READ]", "OUT1 laser", "OUT2 nepouzito", "OUT3 nepouzito", "PWM type:linear",
                                          "brake delay:7"}));
    const QStringList ex = exchanges(log);
    ASSERT_EQ(ex.size(), 29);
    EXPECT_EQ(ex.first(), "ER01 = 0,01");
    EXPECT_EQ(ex[11], "EFR20 = 0,350.000000");
    EXPECT_EQ(log.last(), "ER0C = 0,00");
    EXPECT_EQ(w.controls.textOf("HiLimitX"), "350");
    EXPECT_EQ(w.controls.textOf("GearX"), "2.000000");
    EXPECT_EQ(w.st.BrakeDelayValue, 7);
    EXPECT_TRUE(w.st.CurrentOperation.isEmpty());
    EXPECT_TRUE(w.timer.isEmpty());
    EXPECT_TRUE(env.recorder.texts().isEmpty());
}

TEST(ReadFlow, InputsPageRestartsThePollOnlyWithAnMpg)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,DO114";
    FakeUnitWindow mpg(image);
    mpg.page = 1;
    mpg.controls.text["HiLimitX"] = "0";
    ReadSettings(mpg);
    EXPECT_EQ(mpg.timer, QList<bool>({false, true}));
    EXPECT_EQ(mpg.st.CurrentOperation, "stav");
    EXPECT_EQ(mpg.controls.textOf("HiLimitX"), "1");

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
    w.link.silence("EFR18");
    ReadSettings(w);
    const QStringList ex = exchanges(env.lines());
    ASSERT_EQ(ex.size(), 10);
    EXPECT_EQ(ex.last(), "EFR14 = 0,0");
    EXPECT_FALSE(w.st.UnitIdentified);
    // Unanswered numbers keep what the window had (here its defaults).
    EXPECT_EQ(w.controls.textOf("HiLimitX"), "1");
    EXPECT_EQ(w.controls.textOf("LoLimitZ"), "0");
    EXPECT_TRUE(w.st.CurrentOperation.isEmpty());
}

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

TEST(SaveFlow, NormalisesEvenWithoutAPort)
{
    LogAndPrompter env;
    UnitImage image;
    FakeUnitWindow w(image);
    w.st.PortOpen = false;
    w.controls.text["HiLimitX"] = "0";
    w.controls.text["RefSpeedY"] = "250";
    SaveSettings(w);
    EXPECT_EQ(w.controls.textOf("HiLimitX"), "1");
    EXPECT_EQ(w.controls.textOf("RefSpeedY"), "100");
    EXPECT_EQ(env.lines(), QStringList{"[QDX SAVE]:no com open"});
    EXPECT_EQ(env.recorder.texts(), QStringList{"Není otevřen žádný port"});
}

TEST(SaveFlow, AnUnidentifiedUnitIsNotSaved)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,";
    FakeUnitWindow w(image);
    w.link.silence("?");
    SaveSettings(w);
    EXPECT_EQ(env.lines(), QStringList{"[QDX SAVE]:com not OK"});
    EXPECT_EQ(env.recorder.texts(), QStringList({"Jednotka nekomunikuje", "Neuloženo"}));
}

TEST(SaveFlow, LogsEveryExchangeAndReportsByTheFirstReply)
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
    EXPECT_EQ(w.st.CurrentOperation, "write");

    // The word stays: option changes are not logged until a read clears it.
    w.apply({UiStep::selectItem("OUT1", 1)});
    EXPECT_EQ(env.lines().last(), "EW05,FF = 0,");
    ReadSettings(w);
    w.apply({UiStep::selectItem("OUT1", 3)});
    EXPECT_EQ(env.lines().last(), "OUT1 ofuk");

    LogAndPrompter env2;
    FakeUnitWindow refused(image);
    refused.link.answer("EW01,00", "1,");
    SaveSettings(refused);
    EXPECT_EQ(exchanges(env2.lines()).size(), 6);
    EXPECT_TRUE(env2.recorder.texts().isEmpty());
}

TEST(SaveFlow, ATransferCutShortIsNotReportedAsSaved)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,ZI66";
    FakeUnitWindow w(image);
    w.link.silence("EW04,FF");
    SaveSettings(w);
    EXPECT_EQ(exchanges(env.lines()).size(), 3);
    EXPECT_EQ(env.recorder.texts(), QStringList{"Neuloženo"});
}

// A cell of more than one bit would shift its byte (or overflow it): refused before anything is sent.
TEST(SaveFlow, AnInputTableCellThatIsNoBitSendsNothing)
{
    for (const char *cell : {"11", "10", "", "x"}) {
        SCOPED_TRACE(cell);
        LogAndPrompter env;
        UnitImage image;
        image.identity = "0,DO114";
        FakeUnitWindow w(image);
        w.page = 1;
        w.controls.cells["StrGridVstupy"][8][4] = cell;
        SaveSettings(w);
        EXPECT_EQ(w.link.commands(), QList<QByteArray>({"Q", "?"}));
        EXPECT_EQ(env.lines(), QStringList{"[QDX SAVE]:bad input table cell"});
        const QStringList texts = env.recorder.texts();
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("„%1“").arg(QLatin1String(cell)))) << texts[0].toStdString();
        EXPECT_EQ(texts[1], "Neuloženo");
    }
}

TEST(SaveFlow, InputsPageRestartsThePollWithAnMpg)
{
    LogAndPrompter env;
    UnitImage image;
    image.identity = "0,DI94MPG";
    FakeUnitWindow w(image);
    w.page = 1;
    SaveSettings(w);
    EXPECT_EQ(w.timer, QList<bool>({false, true}));
    EXPECT_EQ(w.st.CurrentOperation, "stav");
    EXPECT_EQ(exchanges(env.lines()).size(), 29);
}

TEST(RestartFlow, OutcomesByLinkAndUnit)
{
    UnitImage image;
    {
        LogAndPrompter env;
        FakeUnitWindow w(image);
        w.st.PortOpen = false;
        RestartUnit(w);
        EXPECT_EQ(env.recorder.texts(), QStringList{"Není otevřen žádný port"});
        EXPECT_EQ(env.lines(), QStringList{"[QDX RESET]: no open port"});
    }
    {
        LogAndPrompter env;
        FakeUnitWindow w(image);
        w.link.silence("?");
        RestartUnit(w);
        EXPECT_TRUE(env.recorder.texts().isEmpty());
        EXPECT_EQ(env.lines(), QStringList{"[QDX RESET]:Com not Ok"});
    }
    {
        LogAndPrompter env;
        FakeUnitWindow w(image);
        RestartUnit(w);
        EXPECT_TRUE(env.recorder.texts().isEmpty());
        EXPECT_EQ(env.lines(), QStringList{"[QDX RESET]"});
        EXPECT_EQ(w.link.commands().last(), "J");
        EXPECT_EQ(w.st.CurrentOperation, "reset");
        EXPECT_TRUE(w.timer.isEmpty());
    }
    {
        LogAndPrompter env;
        FakeUnitWindow w(image);
        w.page = 1;
        RestartUnit(w);
        EXPECT_EQ(w.timer, QList<bool>({false, true}));
        EXPECT_EQ(w.st.CurrentOperation, "stav");
    }
}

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
    EXPECT_EQ(w.controls.textOf("TimeOver"), "100");
    EXPECT_EQ(w.controls.textOf("GearZ"), "1");
    EXPECT_EQ(w.st.BrakeDelayValue, 10);
    EXPECT_EQ(w.identifications, 1);
    EXPECT_EQ(w.link.commands(), QList<QByteArray>({"Q", "?"}));
}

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
    LogOptionChange(state, "AxisLink", 1);
    state.CurrentOperation = "write";
    LogOptionChange(state, "AxisLink", 2);
    EXPECT_EQ(env.lines(), QStringList{"Axis A = X"});
}
