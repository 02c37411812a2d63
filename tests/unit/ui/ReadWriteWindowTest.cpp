// The read and save of the main window against the simulated unit on a pseudo-terminal: what is
// saved survives a restart of unit and utility, a read cut short keeps what did not arrive, a
// byte that is no number is reported and leaves the window usable, and typed values never break
// a save.

#include "app/ui/MainWindow.h"

#include "base/ui/RadioGroup.h"
#include "link/Async.h"
#include "support/SimUnit.h"
#include "support/StartUp.h"
#include "support/StoredSettings.h"
#include "support/UiTestHelpers.h"
#include "unit/RegisterMap.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kemrul;

namespace {

const char *const kEveryModel[] = {"ZO64", "ZO64MPG", "ZI66", "RI74", "RI74MPG", "DU76", "KT84",
                                   "DI94", "DI94MPG", "DA104", "DO114", "ZA124", "KT134"};

// Every control the model keeps in the unit, from the test's own list, with the read-list entry
// that carries it.
struct StoredValue
{
    int entry;
    QString text; // "control=value"
};

std::vector<StoredValue> storedControls(const char *model, const ControlSnapshot &c, const RunState &state)
{
    std::vector<StoredValue> out;
    const QStringList readList = BuildReadList(state);
    for (const test::StoredSetting &s : test::storedSettingsOf(QLatin1String(model))) {
        const auto entry = static_cast<int>(readList.indexOf(QLatin1String(s.readCommand)));
        EXPECT_GE(entry, 0) << s.readCommand << " is not read";
        out.push_back({entry, test::storedValue(c, s)});
    }
    return out;
}

QStringList texts(const std::vector<StoredValue> &values)
{
    QStringList out;
    for (const StoredValue &v : values)
        out << v.text;
    return out;
}

// Values away from the simulated unit's factory store, already in the form a read gives back.
UiSteps unusualSettings()
{
    UiSteps s;
    const std::pair<const char *, int> items[] = {
        {"OUT1", 7},     {"OUT2", 8},     {"OUT3", 5},        {"PWM", 1},
        {"MpgUsage", 2}, {"StartNum", 3}, {"AxisLink", 2},    {"CboxPWMfreq", 9},
    };
    for (const auto &[name, item] : items)
        s.push_back(UiStep::selectItem(QLatin1String(name), item));
    // The factory store has every polarity on item 0 and the falling STEP edge.
    for (const char *group : PolarityGroupsFormatB)
        s.push_back(UiStep::selectItem(QLatin1String(group), 1));
    s.push_back(UiStep::selectItem(QStringLiteral("RbtnSpindlePolarity"), 1));
    s.push_back(UiStep::selectItem(QStringLiteral("RbtnSpindlePWMPolarity"), 1));
    s.push_back(UiStep::setChecked(QStringLiteral("RadioPolarityInverze"), true));
    s.push_back(UiStep::setText(QStringLiteral("BreakDelay"), QStringLiteral("37")));
    const std::pair<const char *, const char *> numbers[] = {
        {"LoLimitX", "-12"},     {"LoLimitY", "-250"},          {"LoLimitZ", "-9999"},        {"HiLimitX", "512"},
        {"HiLimitY", "10000"},   {"HiLimitZ", "77"},            {"GearX", "12.500000"},       {"GearY", "1234.250000"},
        {"GearZ", "2.750000"},   {"MpgAcc", "1500"},            {"MpgMaxSpeed", "1999"},      {"TimeOver", "1234"},
        {"DefSpinSpeed", "999"}, {"RefSpeedX", "7"},            {"RefSpeedY", "100"},         {"RefSpeedZ", "1"},
    };
    for (const auto &[name, text] : numbers)
        s.push_back(UiStep::setText(QLatin1String(name), QLatin1String(text)));
    const QString enabled = QStringLiteral("0001111111");
    const QString inverted = QStringLiteral("1111111111");
    for (int row = 1; row <= 10; ++row) {
        s.push_back(UiStep::setCell(QStringLiteral("StrGridVstupy"), row, 4, enabled.mid(row - 1, 1)));
        s.push_back(UiStep::setCell(QStringLiteral("StrGridVstupy"), row, 3, inverted.mid(row - 1, 1)));
    }
    int output = 0;
    for (const test::PinSetting &pin : test::kOutputPinSettings) {
        s.push_back(UiStep::selectItem(QLatin1String(pin.combo), 12 - output++ % 12));
        if (pin.polarity)
            s.push_back(UiStep::selectItem(QLatin1String(pin.polarity), 1));
    }
    int input = 0;
    for (const test::PinSetting &pin : test::kInputPinSettings)
        s.push_back(UiStep::selectItem(QLatin1String(pin.combo), (input++ + 3) % 5 + 1));
    return s;
}

// The exchange lines the last read wrote.
QStringList readExchanges(const QStringList &log)
{
    const int start = log.lastIndexOf(QStringLiteral("[QDX READ]"));
    return start < 0 ? QStringList() : log.mid(start + 1).filter(QStringLiteral(" = "));
}

sim::UnitConfig unitConfig(const char *identity, const QString &storePath = {})
{
    sim::UnitConfig config;
    config.identity = identity;
    config.storePath = storePath;
    return config;
}

class ReadWriteWindowTest : public ::testing::Test
{
protected:
    ~ReadWriteWindowTest() override
    {
        AsyncClose();
        m_window.reset();
    }

    // A new window, as a new run of the utility makes it; the one before is gone first.
    MainWindow &window(std::uint32_t replyTimeoutMs = RoomyTimeoutMs)
    {
        AsyncClose();
        m_window.reset();
        m_window = std::make_unique<MainWindow>(QStringList{});
        m_window->startUpReplyTimeoutMs = replyTimeoutMs;
        m_window->state().ReplyTimeoutMs = replyTimeoutMs;
        return *m_window;
    }
    // Room for the simulated unit on a busy machine.
    static constexpr std::uint32_t RoomyTimeoutMs = 500;

    test::UiEnvironment env;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(ReadWriteWindowTest, EverySavedControlOfEveryModelComesBackAfterARestart)
{
    QTemporaryDir stores;
    ASSERT_TRUE(stores.isValid());
    for (const char *model : kEveryModel) {
        SCOPED_TRACE(model);
        const QString store = stores.filePath(QLatin1String(model) + QStringLiteral(".store"));
        std::vector<StoredValue> factory;
        QStringList saved;
        {
            test::SimUnit unit(unitConfig(model, store));
            MainWindow &first = window();
            first.runStartUp();
            ASSERT_TRUE(first.state().UnitIdentified);
            factory = storedControls(model, first.snapshot(), first.state());
            ASSERT_FALSE(factory.empty());

            first.apply(unusualSettings());
            env.prompter.clear();
            env.prompter.answers = {true}; // a DA104 has more outputs than pins: some share one
            first.BtnSend1->click();
            EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Uložení proběhlo v pořádku")});
            const std::vector<StoredValue> written = storedControls(model, first.snapshot(), first.state());
            saved = texts(written);
            // Only a value the unit did not hold already proves that it was stored.
            ASSERT_EQ(written.size(), factory.size());
            for (std::size_t i = 0; i < written.size(); ++i)
                EXPECT_NE(written[i].text.toStdString(), factory[i].text.toStdString()) << "still the factory value";
            AsyncClose();
            m_window.reset();
        }

        test::SimUnit unit(unitConfig(model, store));
        MainWindow &next = window();
        env.prompter.clear();
        next.runStartUp();
        ASSERT_TRUE(next.state().UnitIdentified);
        EXPECT_TRUE(env.prompter.messages.empty()) << env.prompter.texts().join('|').toStdString();
        EXPECT_EQ(texts(storedControls(model, next.snapshot(), next.state())), saved);
    }
}

// The unit falls silent part-way: what arrived is shown, every other stored control keeps the
// value it had, and the log holds exactly the exchanges that happened.
TEST_F(ReadWriteWindowTest, AReadCutShortKeepsWhatDidNotArrive)
{
    struct Case
    {
        const char *model;
        int answered; // replies the read gets before the unit falls silent
    };
    const Case cases[] = {
        {"ZI66", 0},  {"KT84", 3},     {"ZO64MPG", 10}, {"DO114", 6},
        {"DI94MPG", 25}, {"RI74MPG", 28}, {"DA104", 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " after " + std::to_string(c.answered));
        test::SimUnit unit(c.model);
        // The unusual values, as a save puts them into the unit's store.
        std::array<std::uint8_t, 256> unusual{};
        {
            MainWindow &writer = window();
            writer.runStartUp();
            ASSERT_TRUE(writer.state().UnitIdentified);
            writer.apply(unusualSettings());
            env.prompter.answers = {true};
            writer.BtnSend1->click();
            unusual = unit->withUnit([](sim::UnitSim &u) { return u.image(); });
        }
        unit->withUnit([](sim::UnitSim &u) { u.image() = sim::UnitSim::factoryImage(); });

        MainWindow &w = window();
        w.runStartUp();
        ASSERT_TRUE(w.state().UnitIdentified);
        const std::vector<StoredValue> before = storedControls(c.model, w.snapshot(), w.state());

        unit->withUnit([&](sim::UnitSim &u) { u.image() = unusual; });
        sim::UnitFaults faults;
        faults.silentAfterReplies = 2 + c.answered; // "Q" and "?" of the identification first
        unit->setFaults(faults);
        w.ReadSettingClick();
        const std::vector<StoredValue> partial = storedControls(c.model, w.snapshot(), w.state());
        const QStringList exchanges = readExchanges(env.logLines());
        const QStringList readList = BuildReadList(w.state());

        unit->setFaults({});
        w.ReadSettingClick();
        ASSERT_TRUE(w.state().UnitIdentified);
        const std::vector<StoredValue> full = storedControls(c.model, w.snapshot(), w.state());

        ASSERT_EQ(exchanges.size(), c.answered);
        for (int i = 0; i < c.answered; ++i)
            EXPECT_TRUE(exchanges[i].startsWith(readList[i] + QStringLiteral(" = 0,"))) << exchanges[i].toStdString();
        ASSERT_EQ(partial.size(), before.size());
        ASSERT_EQ(full.size(), before.size());
        for (std::size_t i = 0; i < partial.size(); ++i) {
            ASSERT_NE(full[i].text.toStdString(), before[i].text.toStdString()) << "the unit must hold other values";
            const StoredValue &expected = partial[i].entry < c.answered ? full[i] : before[i];
            EXPECT_EQ(partial[i].text.toStdString(), expected.text.toStdString()) << "read-list entry " << partial[i].entry;
        }
    }
}

// A byte read as a "$" number that is not hexadecimal: one report, the read abandoned there,
// and the window goes on working.
TEST_F(ReadWriteWindowTest, ANonHexadecimalByteIsReportedAndTheWindowStaysUsable)
{
    struct Case
    {
        const char *model;
        QByteArray command;
    };
    const Case cases[] = {{"ZO64MPG", "ER08"}, {"DI94MPG", "ER0B"}, {"DO114", "ER05"}, {"KT134", "ER05"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.toStdString() + " of " + c.model);
        test::SimUnit unit(c.model);
        unit->withUnit([](sim::UnitSim &u) { u.image()[0x01] = 0x05; }); // OUT1 "Uvolnění nástroje"
        MainWindow &w = window();
        ASSERT_TRUE(test::showAndWaitForStartUp(w));
        ASSERT_TRUE(w.state().UnitIdentified);
        ASSERT_EQ(w.snapshot().item(QStringLiteral("OUT1")), 5);

        unit->withUnit([](sim::UnitSim &u) { u.image()[0x01] = 0x08; }); // "Brzda"
        sim::UnitFaults faults;
        faults.fixedReplies.insert(c.command, "0,ZZ");
        unit->setFaults(faults);
        env.prompter.clear();
        QTest::mouseClick(w.ReadSetting, Qt::LeftButton);

        ASSERT_EQ(env.prompter.messages.size(), 1u) << env.prompter.texts().join('|').toStdString();
        EXPECT_EQ(env.prompter.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(env.prompter.messages[0].text.contains(QStringLiteral("ZZ")));
        EXPECT_EQ(w.state().CurrentOperation, QStringLiteral("read"));
        EXPECT_TRUE(readExchanges(env.logLines()).isEmpty());
        EXPECT_EQ(w.snapshot().item(QStringLiteral("OUT1")), 7); // decoded before the fault

        // Usable: a save goes out whole and reaches the store.
        w.apply({UiStep::selectItem(QStringLiteral("OUT1"), 3)});
        env.prompter.clear();
        QTest::mouseClick(w.BtnSend1, Qt::LeftButton);
        EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Uložení proběhlo v pořádku")});
        EXPECT_EQ(unit->withUnit([](sim::UnitSim &u) { return u.image()[0x01]; }), 0x03);
        w.hide();
    }
}

// Whatever is typed into the number edits, a save without a port normalises it and goes on.
TEST_F(ReadWriteWindowTest, TypedNumbersAreNormalisedBySaveWithoutAPort)
{
    struct Case
    {
        QString typed;
        const char *hiLimit;  // 1 .. 10000
        const char *loLimit;  // -10000 .. 0
        const char *timeOver; // 1 .. 2000
        const char *gear;     // nullptr: refused with "Špatné číslo: ", kept as typed
    };
    const QString longText = QString(300, QLatin1Char('7'));
    const Case cases[] = {
        {QString(), "1", "0", "1", nullptr},
        {QStringLiteral("abc"), "1", "0", "1", nullptr},
        {QStringLiteral("1e9"), "1", "0", "1", "9999.000000"},
        {QStringLiteral("-0"), "1", "-0", "1", "1.000000"},
        {QStringLiteral("3,5"), "3", "0", "3", "3.500000"},
        {longText, "10000", "0", "2000", "9999.000000"},
        {QStringLiteral("-77777777777777777777"), "1", "-10000", "1", nullptr},
    };
    const char *const edits[] = {"HiLimitX", "HiLimitY", "HiLimitZ", "LoLimitX", "LoLimitY", "LoLimitZ",
                                 "RefSpeedX", "RefSpeedY", "RefSpeedZ", "DefSpinSpeed", "TimeOver",
                                 "MpgMaxSpeed", "MpgAcc", "GearX", "GearY", "GearZ"};
    MainWindow &w = window(50);
    ASSERT_FALSE(w.state().PortOpen);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.left(24).toStdString());
        for (const char *name : edits) {
            auto *edit = w.control<QLineEdit>(QLatin1String(name));
            ASSERT_NE(edit, nullptr) << name;
            edit->selectAll();
            edit->insert(c.typed);
        }
        env.prompter.clear();
        const int logLines = env.logLines().size();
        w.BtnSend1->click();

        const ControlSnapshot after = w.snapshot();
        EXPECT_EQ(after.textOf(QStringLiteral("HiLimitY")), QLatin1String(c.hiLimit));
        EXPECT_EQ(after.textOf(QStringLiteral("LoLimitZ")), QLatin1String(c.loLimit));
        EXPECT_EQ(after.textOf(QStringLiteral("TimeOver")), QLatin1String(c.timeOver));
        for (const char *name : edits) {
            const QString text = after.textOf(QLatin1String(name));
            if (QByteArray(name).startsWith("Gear"))
                EXPECT_EQ(text, c.gear ? QString::fromLatin1(c.gear) : c.typed) << name;
            else
                EXPECT_TRUE(ParseWholeNumber(text).whole) << name << ": " << text.toStdString();
        }
        QStringList expected;
        if (!c.gear) {
            for (int gear = 0; gear < 3; ++gear)
                expected << QStringLiteral("Špatné číslo: ") + c.typed;
        }
        expected << QStringLiteral("Není otevřen žádný port");
        EXPECT_EQ(env.prompter.texts(), expected);
        EXPECT_EQ(env.logLines().mid(logLines), QStringList{QStringLiteral("[QDX SAVE]:no com open")});
    }
}

TEST_F(ReadWriteWindowTest, TheBrakeDelayEditKeepsItsRangeWhileTyping)
{
    struct Step
    {
        const char *typed;
        const char *shown;
        int value;
        bool message;
    };
    const Step steps[] = {
        {"75", "50", 50, false}, {"x", "50", 50, true},  {"7", "7", 7, false},
        {"-5", "0", 0, false},   {"x", "0", 0, true},    {"", "", 0, false},
    };
    MainWindow &w = window(50);
    auto *edit = w.control<QLineEdit>(QStringLiteral("BreakDelay"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(edit->maxLength(), 2);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed);
        env.prompter.clear();
        edit->selectAll();
        edit->insert(QLatin1String(s.typed));
        EXPECT_EQ(edit->text(), QLatin1String(s.shown));
        EXPECT_EQ(w.state().BrakeDelayValue, s.value);
        EXPECT_EQ(env.prompter.texts(),
                  s.message ? QStringList{QStringLiteral("Zadávat lze jen celá čísla")} : QStringList());
        // A plain box, as every message of the save and restart flows.
        for (const auto &shown : env.prompter.messages)
            EXPECT_EQ(shown.kind, MessageKind::Plain);
    }
    // Key by key: "9" is taken at once, "99" is cut to the top of the range.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("99"));
    EXPECT_EQ(edit->text(), QStringLiteral("50"));
    EXPECT_EQ(w.state().BrakeDelayValue, 50);
}

// A save leaves "write" behind, so the operator's next option change is not logged; a read
// clears the word and the next change is.
TEST_F(ReadWriteWindowTest, OptionChangesAreLoggedAfterAReadButNotAfterASave)
{
    test::SimUnit unit("ZO64MPG");
    MainWindow &w = window();
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    w.PageControl->setCurrentIndex(0);
    auto *out1 = w.control<ui::RadioGroup>(QStringLiteral("OUT1"));
    ASSERT_NE(out1, nullptr);

    w.BtnSend1->click();
    EXPECT_EQ(w.state().CurrentOperation, QStringLiteral("write"));
    int lines = env.logLines().size();
    out1->button(4)->click();
    ASSERT_EQ(out1->itemIndex(), 4);
    EXPECT_EQ(env.logLines().size(), lines);

    w.ReadSettingClick();
    EXPECT_TRUE(w.state().CurrentOperation.isEmpty());
    lines = env.logLines().size();
    out1->button(6)->click();
    EXPECT_EQ(env.logLines().mid(lines), QStringList{QStringLiteral("OUT1 kryt nastroju")});
}

// The identification before a read or after the factory values enables every MPG field; what
// follows must leave them as the usage selection says, also when it keeps the selection the
// window already had and so fires no click.
TEST_F(ReadWriteWindowTest, TheMpgUsageRuleHoldsAfterEveryReadAndAfterFactoryValues)
{
    struct Case
    {
        std::uint8_t stored;
        int item;
        bool gear, hiLimit; // GearX follows items 1 and 2, HiLimitX item 1 only
    };
    const Case cases[] = {{0xFF, 0, false, false}, {0x02, 1, true, true}, {0x01, 2, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        test::SimUnit unit("ZO64MPG");
        unit->withUnit([&c](sim::UnitSim &u) { u.image()[0x06] = c.stored; });
        MainWindow &w = window();
        auto expectRule = [&](const char *after, bool gear, bool hiLimit) {
            SCOPED_TRACE(after);
            EXPECT_EQ(w.control(QStringLiteral("GearX"))->isEnabled(), gear);
            EXPECT_EQ(w.control(QStringLiteral("RefSpeedY"))->isEnabled(), gear);
            EXPECT_EQ(w.control(QStringLiteral("HiLimitX"))->isEnabled(), hiLimit);
            EXPECT_FALSE(w.control(QStringLiteral("LoLimitX"))->isEnabled());
        };
        w.runStartUp(); // the start-up read: the selection was item 0 before it
        ASSERT_EQ(w.snapshot().item(QStringLiteral("MpgUsage")), c.item);
        expectRule("start-up read", c.gear, c.hiLimit);

        w.ReadSettingClick(); // the same selection again
        ASSERT_EQ(w.snapshot().item(QStringLiteral("MpgUsage")), c.item);
        expectRule("second read", c.gear, c.hiLimit);

        w.Button1->click(); // factory values: "Nepoužito"
        ASSERT_EQ(w.snapshot().item(QStringLiteral("MpgUsage")), 0);
        expectRule("factory values", false, false);
        w.Button1->click();
        expectRule("factory values again", false, false);
    }
}

// Each "Polarita" and "Povoleno" cell is one bit of a stored byte: the operator's editor takes
// nothing else, and a cell that got something else another way stops the save, named.
TEST_F(ReadWriteWindowTest, TheInputTableTakesOneBitPerCell)
{
    test::SimUnit unit("ZO64MPG");
    unit->withUnit([](sim::UnitSim &u) { u.image()[0x06] = 0x02; }); // MPG used: the table is editable
    MainWindow &w = window();
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    auto *grid = w.control<QTableWidget>(QStringLiteral("StrGridVstupy"));
    ASSERT_TRUE(grid->isEnabled());

    struct Typed
    {
        int row, column;
        const char *keys;
        const char *cell; // nullptr: the cell keeps its value
    };
    const Typed typed[] = {
        {9, 3, "10", "1"}, // the second digit does not fit
        {2, 4, "7", nullptr},
        {2, 4, "x0", "0"},
        {10, 4, "", nullptr}, // emptied
    };
    for (const Typed &t : typed) {
        const QString before = grid->item(t.row, t.column)->text();
        SCOPED_TRACE(std::string(t.keys) + " into " + std::to_string(t.row) + "," + std::to_string(t.column));
        grid->setCurrentCell(t.row, t.column);
        grid->editItem(grid->item(t.row, t.column));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QLatin1String(t.keys));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the commit is queued
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
        EXPECT_EQ(grid->item(t.row, t.column)->text(), t.cell ? QLatin1String(t.cell) : before);
    }

    // A value that came another way (a file, a script): the save names the cell and sends nothing.
    w.apply({UiStep::setCell(QStringLiteral("StrGridVstupy"), 9, 3, QStringLiteral("10"))});
    env.prompter.clear();
    unit->clearReceivedLines();
    w.BtnSend1->click();
    ASSERT_EQ(env.prompter.messages.size(), 2u) << env.prompter.texts().join('|').toStdString();
    const QString named = env.prompter.messages[0].text;
    EXPECT_TRUE(named.contains(QStringLiteral("vstup 14"))) << named.toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("Polarita"))) << named.toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("10"))) << named.toStdString();
    EXPECT_EQ(env.prompter.messages[1].text, QStringLiteral("Neuloženo"));
    for (const QByteArray &line : unit->receivedLines())
        EXPECT_FALSE(line.contains("EW")) << line.toStdString();

    // Put right, the save goes through.
    w.apply({UiStep::setCell(QStringLiteral("StrGridVstupy"), 9, 3, QStringLiteral("1"))});
    env.prompter.clear();
    w.BtnSend1->click();
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Uložení proběhlo v pořádku")});
}

} // namespace
