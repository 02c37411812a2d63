/*
 * Provides the shared fixtures for the settings tests: a table of fake models and the capabilities
 * identification would give each, a UnitImage that answers the unit's text commands from a byte
 * store and a table of number texts, a FakeUnitWindow that holds its controls as a ControlSnapshot
 * and replays UiSteps through the window's change handlers, and LogAndPrompter, which sends the
 * activity log to a temporary file and records prompts. A test builds LogAndPrompter first, then
 * an image, then one or more windows over that image. The image is held by reference, so values
 * one window writes are read back by the next window over the same image.
 */
#pragma once

// A main window over plain data for the register-map, read and save tests: the controls are a
// ControlSnapshot, the steps are applied to it with the change handlers the real window has
// (brake delay rule, option logging, MpgUsage), and the unit behind the link keeps a 256-byte
// store the way a unit does.

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "protocol/Transaction.h"
#include "support/FakeLink.h"
#include "support/StoredSettings.h"
#include "unit/RegisterMap.h"
#include "unit/SettingsFile.h"
#include "unit/OptionGroups.h"
#include "unit/SettingsFlows.h"
#include "unit/UnitWindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <optional>

namespace kemrul::test {

// What identification makes of each model, as far as the lists care.
struct FakeModel
{
    // Model name as the tests and storedSettingsOf use it; fakeModel looks entries up by it.
    const char *name;
    const char *identity; // the reply to "?"
    bool hasMpg;
    bool pinAssignable;
    // Copied into RunState by setCapabilities; a model without a family sets no ModelFlags bit at
    // all.
    std::optional<ModelFamily> family;
};

// Eleven models, each identity being "0," followed by the name, which is how IdentifyUnit matches
// a reply to an entry. Only DA104 is pin-assignable, KT84 and DA104 have no family, and KT134
// shares the ZA124 family.
inline constexpr FakeModel kFakeModels[] = {
    {"ZO64", "0,ZO64", false, false, ModelFamily::ZO64},
    {"ZO64MPG", "0,ZO64MPG", true, false, ModelFamily::ZO64},
    {"ZI66", "0,ZI66", false, false, ModelFamily::ZI66},
    {"RI74MPG", "0,RI74MPG", true, false, ModelFamily::RI74},
    {"DU76", "0,DU76", false, false, ModelFamily::DU76},
    {"KT84", "0,KT84", false, false, std::nullopt},
    {"DI94MPG", "0,DI94MPG", true, false, ModelFamily::DI94},
    {"DA104", "0,DA104", false, true, std::nullopt},
    {"DO114", "0,DO114", true, false, ModelFamily::DO114},
    {"ZA124", "0,ZA124", false, false, ModelFamily::ZA124},
    {"KT134", "0,KT134", false, false, ModelFamily::ZA124},
};

// Linear search by name; a name not in the table yields the first entry, ZO64, instead of failing,
// so a mistyped name quietly tests ZO64.
inline const FakeModel &fakeModel(const QString &name)
{
    for (const auto &m : kFakeModels) {
        if (name == QLatin1String(m.name))
            return m;
    }
    return kFakeModels[0];
}

// Marks the state identified and copies the model's flags; the family bit is only ever set here,
// so the state should be fresh or already of the same model.
inline void setCapabilities(RunState &state, const FakeModel &model)
{
    state.UnitIdentified = true;
    state.HasMpg = model.hasMpg;
    state.PinAssignable = model.pinAssignable;
    if (model.family)
        state.ModelFlags.set(*model.family);
}

// A RunState as if the named model had just been identified, without any traffic over a link.
inline RunState stateOf(const QString &model)
{
    RunState state;
    setCapabilities(state, fakeModel(model));
    return state;
}

// The unit: byte store, four-byte numbers kept as the text they were written with.
struct UnitImage
{
    // Single-byte registers, all zero at start; ER reads and EW writes index them by the two hex
    // digits after the command.
    std::array<std::uint8_t, 256> bytes{};
    // Four-byte registers keyed by the parsed index; reading one that was never written answers
    // "0".
    QHash<int, QByteArray> numbers;
    // Reply to "?"; the default makes an unconfigured image identify as ZO64MPG.
    QByteArray identity = "0,ZO64MPG";
    // Every command in arrival order, recorded before any matching, so unknown commands are listed
    // too.
    QList<QByteArray> received;

    // Parses the two hex digits starting at at and returns -1 when they are missing or not hex;
    // for "EFR20" at 3 it reads "20" and gives 32.
    static int hexAt(const QByteArray &text, int at)
    {
        bool ok = false;
        const int v = text.mid(at, 2).toInt(&ok, 16);
        return ok ? v : -1;
    }

    // Replies "0," plus a value, or nullopt when no branch matches. Example: with bytes[4] = 0xFF,
    // "ER04" gives "0,FF"; "EW04,07" stores 7; "EFW20,350.000000" keeps "350.000000" under 32 and
    // a later "EFR20" returns "0,350.000000".
    std::optional<QByteArray> answer(const QByteArray &command)
    {
        received << command;
        if (command == "Q")
            return QByteArray("0,12345678");
        if (command == "?")
            return identity;
        if (command == "J")
            return QByteArray("0,");
        // EFR and EUR share one table, as do EFW and EUW, so a number written under either write
        // head is read back under either read head.
        for (const char *head : {"EFR", "EUR"}) {
            if (command.startsWith(head))
                return "0," + numbers.value(hexAt(command, 3), "0");
        }
        for (const char *head : {"EFW", "EUW"}) {
            if (command.startsWith(head)) {
                // Keeps the text after the comma as it was sent, so a read returns the number
                // exactly as the window wrote it.
                numbers[hexAt(command, 3)] = command.mid(6);
                return QByteArray("0,");
            }
        }
        if (command.startsWith("ER"))
            return "0," + QByteArray::number(bytes[static_cast<std::size_t>(hexAt(command, 2))], 16).rightJustified(2, '0').toUpper();
        if (command.startsWith("EW")) {
            bytes[static_cast<std::size_t>(hexAt(command, 2))] = static_cast<std::uint8_t>(hexAt(command, 5));
            return QByteArray("0,");
        }
        return std::nullopt;
    }
};

// The controls of a freshly shown window.
inline ControlSnapshot windowDefaults()
{
    // Every option group starts at item 0; the two STEP edge radio buttons are then taken out of
    // the item map and held as checked flags instead, with normal on.
    ControlSnapshot c;
    for (const QString &group : optionGroupNames())
        c.itemIndex[group] = 0;
    c.itemIndex.remove(QStringLiteral("RadioPolarityInverze"));
    c.itemIndex.remove(QStringLiteral("RadioPolarityNormal"));
    // These two groups start with nothing selected.
    c.itemIndex[QStringLiteral("RgroupComSpd")] = -1;
    c.itemIndex[QStringLiteral("RadioGroup2")] = -1;
    c.checked[QStringLiteral("RadioPolarityNormal")] = true;
    c.checked[QStringLiteral("RadioPolarityInverze")] = false;
    c.itemIndex[QStringLiteral("StartNum")] = 0;
    c.itemIndex[QStringLiteral("CboxPWMfreq")] = 0;
    for (const PinSetting &pin : kOutputPinSettings)
        c.itemIndex[QString::fromLatin1(pin.combo)] = 0;
    for (const PinSetting &pin : kInputPinSettings)
        c.itemIndex[QString::fromLatin1(pin.combo)] = 0;
    // MPG settings held as text start at "1".
    for (const StoredSetting &setting : kMpgSettings) {
        if (setting.held == Held::Text)
            c.text[QString::fromLatin1(setting.control)] = QStringLiteral("1");
    }
    // Texts that normalisation leaves as they are.
    for (const char *edit : {"LoLimitX", "LoLimitY", "LoLimitZ"})
        c.text[QString::fromLatin1(edit)] = QStringLiteral("0");
    for (const char *edit : {"GearX", "GearY", "GearZ"})
        c.text[QString::fromLatin1(edit)] = QStringLiteral("1.000000");
    c.text[QStringLiteral("BreakDelay")] = QStringLiteral("0");
    // Eleven rows of five cells, all "0"; distinctiveSettings writes rows 1 to 10 in columns 3 and
    // 4.
    QVector<QStringList> grid(11, QStringList(5, QStringLiteral("0")));
    c.cells[QStringLiteral("StrGridVstupy")] = grid;
    return c;
}

// Every stored setting away from the window's defaults.
inline UiSteps distinctiveSettings()
{
    // Built as steps rather than direct assignments so the change handlers run: BreakDelay "37"
    // passes through BrakeDelayRule and each changed selection is logged.
    UiSteps s;
    const std::pair<const char *, int> items[] = {
        {"OUT1", 7},          {"OUT2", 8},          {"OUT3", 5},          {"PWM", 1},           {"DIRXpolarity", 1},
        {"DIRZpolarity", 1},  {"CLKXpolarity", 1},  {"CLKZpolarity", 1},  {"CLKApolarity", 1},  {"MpgUsage", 2},
        {"StartNum", 3},      {"AxisLink", 2},      {"CboxPWMfreq", 9},   {"RbtnSpindlePolarity", 1},
        {"RbtnSpindlePWMPolarity", 1},
    };
    for (const auto &[name, item] : items)
        s.push_back(UiStep::selectItem(name, item));
    s.push_back(UiStep::setChecked("RadioPolarityInverze", true));
    s.push_back(UiStep::setText("BreakDelay", "37"));
    const std::pair<const char *, const char *> texts[] = {
        {"LoLimitX", "-5"},       {"LoLimitY", "-100"},        {"LoLimitZ", "-10000"},       {"HiLimitX", "350"},
        {"HiLimitY", "7"},        {"HiLimitZ", "10000"},       {"GearX", "2.500000"},        {"GearY", "100.000000"},
        {"GearZ", "9999.000000"}, {"MpgAcc", "500"},           {"MpgMaxSpeed", "1999"},      {"TimeOver", "250"},
        {"DefSpinSpeed", "1000"}, {"RefSpeedX", "5"},          {"RefSpeedY", "100"},         {"RefSpeedZ", "2"},
    };
    for (const auto &[name, text] : texts)
        s.push_back(UiStep::setText(name, text));
    // One character per input row, row 1 taking the first: row 1 gets enabled "1" and polarity
    // "0", row 2 gets "0" and "1".
    const QString enabled = "1011001101";
    const QString polarity = "0110110010";
    for (int row = 1; row <= 10; ++row) {
        s.push_back(UiStep::setCell("StrGridVstupy", row, 4, enabled.mid(row - 1, 1)));
        s.push_back(UiStep::setCell("StrGridVstupy", row, 3, polarity.mid(row - 1, 1)));
    }
    int output = 0;
    // Output pin combos cycle through items 1 to 12 and input ones through 1 to 5, so none stays
    // at the default 0; the 13th output combo takes item 1 again.
    for (const PinSetting &pin : kOutputPinSettings)
        s.push_back(UiStep::selectItem(pin.combo, output++ % 12 + 1));
    int input = 0;
    for (const PinSetting &pin : kInputPinSettings)
        s.push_back(UiStep::selectItem(pin.combo, input++ % 5 + 1));
    return s;
}

// Reads the activity log back without time stamps and run marks.
inline QStringList logLines(const QString &path)
{
    // A missing or unreadable log gives an empty list.
    QFile file(path);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Split on CRLF with empty lines dropped; the "======" lines are the run marks.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line == QLatin1String("======"))
            continue;
        // Keeps what follows the first "] ". A line without one loses only its first character,
        // since indexOf gives -1 and -1 + 2 is 1.
        lines << line.mid(line.indexOf(QLatin1String("] ")) + 2);
    }
    return lines;
}

// A UnitWindow with no widgets: its controls are the public snapshot, calls the real window would
// make are recorded in calls and timer, and as TransactionHost it gives the engine a FakeLink that
// falls back to the shared UnitImage.
class FakeUnitWindow : public UnitWindow, public TransactionHost
{
public:
    // The engine is built from st and this window, so st must be declared before m_engine, as it
    // is. The port starts open; tests close it to reach the no-port paths.
    explicit FakeUnitWindow(UnitImage &image, LinkKind kind = LinkKind::Serial)
        : link(kind), controls(windowDefaults()), m_image(image), m_engine(st, *this)
    {
        // No waiting between exchanges in tests.
        m_engine.sleepMs = [](int) {};
        // Whatever reaches the link's fallback is answered by the image; since the image is held
        // by reference, several windows can share one unit.
        link.fallback = [this](const QByteArray &c) { return m_image.answer(c); };
        st.PortOpen = true;
    }

    // UnitWindow
    RunState &state() override { return st; }
    TransactionEngine &engine() override { return m_engine; }
    ControlSnapshot snapshot() override { return controls; }
    int activePageIndex() override { return page; }
    // Each switch is appended, so a test sees the order and not just the final state: {false,
    // true} means stopped, then started again.
    void setPollTimerEnabled(bool on) override { timer << on; }
    void ReloadDriverAxis(int axis) override { calls << QStringLiteral("ReloadDriverAxis%1").arg(axis); }
    void UpdateDriverLabels() override { calls << QStringLiteral("UpdateDriverLabels"); }
    // Null unless a test opts in, so flows that keep the last read settings have nowhere to store
    // them.
    std::optional<SettingsFile> *lastReadSettings() override { return keepsLastRead ? &lastRead : nullptr; }

    // Counts every call, even with the port closed. Runs the "check" transaction and takes reply
    // 1, the one to "?", as the identity; an empty reply clears UnitIdentified and HasMpg, while a
    // reply matching no model leaves the state as it was.
    void IdentifyUnit() override
    {
        ++identifications;
        if (!st.PortOpen)
            return;
        st.CurrentOperation = QStringLiteral("check");
        m_engine.RunTransaction();
        const QString identity = m_engine.ReplyList.value(1);
        if (identity.isEmpty()) {
            st.UnitIdentified = false;
            st.HasMpg = false;
            return;
        }
        for (const auto &m : kFakeModels) {
            if (identity == QLatin1String(m.identity)) {
                setCapabilities(st, m);
                return;
            }
        }
    }

    void apply(const UiSteps &steps) override
    {
        for (const UiStep &s : steps)
            applyOne(s);
    }

    // TransactionHost
    QString commandPrefix() override { return QStringLiteral("!0"); }
    Link *linkInUse() override { return &link; }
    // Both lists are built when the engine asks, so controls changed before a save show up in its
    // writes.
    QStringList readList() override { return BuildReadList(st); }
    QStringList writeList() override { return BuildWriteList(controls, st); }

    RunState st;
    FakeLink link;
    ControlSnapshot controls;
    int page = 0;
    QList<bool> timer;
    QStringList calls;
    int identifications = 0;
    // Last BreakDelay value the rule accepted; BrakeDelayRule updates it in place together with
    // st.BrakeDelayValue.
    int brakeLastAccepted = 0;
    bool keepsLastRead = false; // off: most tests must not leave backups behind
    std::optional<SettingsFile> lastRead;

private:
    // Each step changes the snapshot the way the real control would, then runs the handler its
    // event would trigger. Selections and texts do nothing when unchanged, so repeating a step
    // neither logs again nor calls ApplyMpgUsage twice.
    void applyOne(const UiStep &s)
    {
        switch (s.kind) {
        case UiStep::Kind::SelectItem:
            if (controls.item(s.control) != s.index) {
                controls.itemIndex[s.control] = s.index;
                if (s.control == QLatin1String("MpgUsage"))
                    calls << QStringLiteral("ApplyMpgUsage");
                LogOptionChange(st, s.control, s.index);
            }
            break;
        case UiStep::Kind::SetText:
            if (controls.textOf(s.control) != s.text) {
                controls.text[s.control] = s.text;
                // The rule may put a corrected text back, which re-enters applyOne; it accepts the
                // text it puts back, so this ends after one round.
                if (s.control == QLatin1String("BreakDelay"))
                    brakeDelayChanged();
            }
            break;
        case UiStep::Kind::SetCell:
            // Table cells have no handler, so nothing is logged for them.
            controls.setCell(s.control, s.row, s.column, s.text);
            break;
        case UiStep::Kind::SetChecked: {
            const bool was = controls.isChecked(s.control);
            controls.checked[s.control] = s.flag;
            // Only a button turning on is logged, always as item 1; unchecking is silent.
            if (s.flag && !was) {
                // The two STEP edge buttons share one box: selecting one clears the other.
                const QString normal = QStringLiteral("RadioPolarityNormal");
                const QString inverse = QStringLiteral("RadioPolarityInverze");
                if (s.control == normal || s.control == inverse)
                    controls.checked[s.control == normal ? inverse : normal] = false;
                LogOptionChange(st, s.control, 1);
            }
            break;
        }
        case UiStep::Kind::Log:
            WriteActivityLog(s.text);
            break;
        case UiStep::Kind::LogControlText:
            WriteActivityLog(s.text + controls.textOf(s.control));
            break;
        case UiStep::Kind::Call:
            calls << s.text;
            break;
        default:
            // Kinds not handled are recorded, so a test comparing calls fails on them.
            calls << QStringLiteral("unexpected step");
            break;
        }
    }

    void brakeDelayChanged()
    {
        // Example: "75" puts back "50" and sets both values to 50; "x" keeps the value, puts back
        // the last accepted text and brings a message.
        const BrakeDelayOutcome outcome = BrakeDelayRule(controls.textOf(QStringLiteral("BreakDelay")), st.BrakeDelayValue, brakeLastAccepted);
        // Goes to whichever prompter is installed, in the tests the recorder of LogAndPrompter.
        if (!outcome.message.isEmpty())
            prompter().message(MessageKind::Plain, outcome.message);
        if (outcome.setText)
            applyOne(UiStep::setText(QStringLiteral("BreakDelay"), outcome.text));
    }

    UnitImage &m_image;
    TransactionEngine m_engine;
};

// A temporary activity log and a recording prompter for one test.
class LogAndPrompter
{
public:
    // m_dir is declared before m_log, so the directory exists when the log path is taken, and
    // recorder is declared before m_prompter, which is built from it.
    LogAndPrompter() : m_log(m_dir.filePath(QStringLiteral("kemrulconfig.log"))), m_prompter(recorder)
    {
        // Flows write to this log until the object is destroyed.
        setActivityLog(&m_log);
    }
    // Unhooks the log before m_log and its directory are destroyed.
    ~LogAndPrompter() { setActivityLog(nullptr); }
    QStringList lines() const { return logLines(m_log.path()); }

    RecordingPrompter recorder;

private:
    QTemporaryDir m_dir;
    ActivityLog m_log;
    ScopedPrompter m_prompter;
};

} // namespace kemrul::test
