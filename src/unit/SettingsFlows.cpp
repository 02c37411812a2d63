/*
 * Runs the operator's unit commands (read, save, restart, factory values) and the brake-delay edit
 * rule. Each command that talks to the unit checks the open port and calls IdentifyUnit, whose
 * replies the engine still holds in ReplyList, and copies them before RunTransaction replaces
 * them. It sets RunState::CurrentOperation before running the transaction, and pauses the input
 * poll while on the inputs page. After a read or a save, holdControls records what the window now
 * shows as the unit's settings, so later comparisons and backups start from it.
 */
#include "unit/SettingsFlows.h"

#include "base/ActivityLog.h"
#include "base/Error.h"
#include "base/Prompter.h"
#include "protocol/Transaction.h"
#include "unit/ReadDecoder.h"
#include "unit/RegisterMap.h"
#include "unit/AutomaticBackup.h"
#include "unit/OptionGroups.h"
#include "unit/SettingsFile.h"
#include "unit/SharedPins.h"
#include "unit/UnitWindow.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace kemrul {

namespace {


// How a factory value is put into its control; the three kinds map one-to-one onto the selectItem,
// setText and setChecked steps.
enum class FactoryKind { Item, Text, Checked };

struct FactoryValue
{
    const char *control;
    FactoryKind kind;
    int item;          // Item; Checked: 1 selected, 0 not
    const char *text;  // Text
};

// In the order they are set; each fires the control's own change handling.
constexpr FactoryValue kFactoryValues[] = {
    {"OUT1", FactoryKind::Item, 2, nullptr},
    {"DIRXpolarity", FactoryKind::Item, 0, nullptr},
    {"CLKXpolarity", FactoryKind::Item, 0, nullptr},
    {"OUT2", FactoryKind::Item, 3, nullptr},
    {"DIRYpolarity", FactoryKind::Item, 0, nullptr},
    {"CLKYpolarity", FactoryKind::Item, 0, nullptr},
    {"OUT3", FactoryKind::Item, 7, nullptr},
    {"DIRZpolarity", FactoryKind::Item, 0, nullptr},
    {"CLKZpolarity", FactoryKind::Item, 0, nullptr},
    {"PWM", FactoryKind::Item, 0, nullptr},
    {"DIRApolarity", FactoryKind::Item, 0, nullptr},
    {"CLKApolarity", FactoryKind::Item, 0, nullptr},
    {"AxisLink", FactoryKind::Item, 0, nullptr},
    {"BreakDelay", FactoryKind::Text, 0, "10"},
    {"RadioPolarityInverze", FactoryKind::Checked, 0, nullptr},
    {"RadioPolarityNormal", FactoryKind::Checked, 1, nullptr},
    {"MpgUsage", FactoryKind::Item, 0, nullptr},
    {"LoLimitX", FactoryKind::Text, 0, "0"},
    {"LoLimitY", FactoryKind::Text, 0, "0"},
    {"LoLimitZ", FactoryKind::Text, 0, "0"},
    {"HiLimitX", FactoryKind::Text, 0, "1"},
    {"HiLimitY", FactoryKind::Text, 0, "1"},
    {"HiLimitZ", FactoryKind::Text, 0, "1"},
    {"GearX", FactoryKind::Text, 0, "1"},
    {"GearY", FactoryKind::Text, 0, "1"},
    {"GearZ", FactoryKind::Text, 0, "1"},
    {"RefSpeedX", FactoryKind::Text, 0, "1"},
    {"RefSpeedY", FactoryKind::Text, 0, "1"},
    {"RefSpeedZ", FactoryKind::Text, 0, "1"},
    {"MpgMaxSpeed", FactoryKind::Text, 0, "1"},
    {"MpgAcc", FactoryKind::Text, 0, "1"},
    {"TimeOver", FactoryKind::Text, 0, "100"},
    {"DefSpinSpeed", FactoryKind::Text, 0, "1"},
};

// Index of the inputs page, whose poll timer is stopped for a transaction and restarted afterwards
// only on a unit with an MPG.
constexpr int kInputsPage = 1;
// Bounds of the BreakDelay edit; BrakeDelayRule clamps any whole number into 0..50.
constexpr int kBrakeDelayMax = 50;
constexpr int kBrakeDelayMin = 0;

// Pairs reply i with command i; it loops over replies, so a command that got no reply is not
// logged, and value() gives an empty command if there are more replies than commands.
void logExchanges(const TransactionEngine &engine)
{
    for (int i = 0; i < engine.ReplyList.size(); ++i)
        WriteActivityLog(engine.CommandList.value(i) + QStringLiteral(" = ") + engine.ReplyList[i]);
}

// Shows a plain message through the prompter.
void message(const QString &text)
{
    prompter().message(MessageKind::Plain, text);
}

// Operator texts said in more than one place.
const char *const kNoPort = QT_TRANSLATE_NOOP("kemrul::SettingsFlows", "Není otevřen žádný port");
const char *const kNotSaved = QT_TRANSLATE_NOOP("kemrul::SettingsFlows", "Neuloženo");

// The texts are only marked by QT_TRANSLATE_NOOP, so translation happens here, under the same
// context the marks use.
void say(const char *text)
{
    message(QCoreApplication::translate("kemrul::SettingsFlows", text));
}

// What the window shows now is what the unit holds: the marks compare against it, and with
// `asLastRead` the next automatic backup keeps it.
void holdControls(UnitWindow &window, const QStringList &identification, bool asLastRead)
{
    // Without a section, the held file gets no section lines.
    const SettingsSection *section = window.settingsSection();
    // The identification replies arrive in order: the "Q" reply (ID) first, then the "?" reply
    // (identity); value() yields empty strings if either is missing.
    const SettingsFile held = SettingsFromControls(window.snapshot(), window.state(), identification.value(0),
                                                   identification.value(1),
                                                   section ? section->held(window.state()) : std::vector<SettingLine>{});
    // The last-read slot may be absent; it is overwritten only when asLastRead is true, while
    // settingsHeld below always gets the new picture.
    if (std::optional<SettingsFile> *kept = window.lastReadSettings(); kept && asLastRead)
        *kept = held;
    window.settingsHeld(held);
}

} // namespace

// Empty text changes nothing and says nothing. Text that is not a whole number restores
// lastAccepted with a message. A whole number is clamped, and the edit text is reset only when it
// was out of range: "75" stores 50 and sets "50", which runs the rule again in range with no
// further change; "-3" stores 0.
BrakeDelayOutcome BrakeDelayRule(const QString &text, int &brakeDelayValue, int &lastAccepted)
{
    BrakeDelayOutcome outcome;
    if (text.isEmpty())
        return outcome;
    const WholeNumber number = ParseWholeNumber(text);
    if (!number.whole) {
        outcome.message = QCoreApplication::translate("kemrul::SettingsFlows", "Zadávat lze jen celá čísla");
        outcome.setText = true;
        outcome.text = QString::number(lastAccepted);
        return outcome;
    }
    // Clamping as long long before the cast keeps a huge entry from overflowing int.
    int value = static_cast<int>(std::clamp<long long>(number.value, kBrakeDelayMin, kBrakeDelayMax));
    if (number.value > kBrakeDelayMax || number.value < kBrakeDelayMin) {
        outcome.setText = true;
        outcome.text = QString::number(value);
    }
    brakeDelayValue = value;
    lastAccepted = value;
    return outcome;
}

// Turns kFactoryValues into steps in table order; for Checked, item 1 means selected.
UiSteps FactoryValueSteps()
{
    UiSteps steps;
    for (const auto &value : kFactoryValues) {
        const QString control = QString::fromLatin1(value.control);
        switch (value.kind) {
        case FactoryKind::Item:
            steps.push_back(UiStep::selectItem(control, value.item));
            break;
        case FactoryKind::Text:
            steps.push_back(UiStep::setText(control, QString::fromLatin1(value.text)));
            break;
        case FactoryKind::Checked:
            steps.push_back(UiStep::setChecked(control, value.item != 0));
            break;
        }
    }
    return steps;
}

void ReadSettings(UnitWindow &window)
{
    RunState &state = window.state();
    if (!state.PortOpen) {
        WriteActivityLog(QStringLiteral("[QDX READ]:not port open"));
        say(kNoPort);
        return;
    }
    // IdentifyUnit leaves its replies in engine.ReplyList; they are copied below before
    // RunTransaction replaces them.
    window.IdentifyUnit();
    if (!state.UnitIdentified) {
        WriteActivityLog(QStringLiteral("[QDX READ]:Com not OK"));
        message(QCoreApplication::translate("kemrul::SettingsFlows", "Jednotka nekomunikuje nebo není podporována"));
        return;
    }
    // Stops the input poll so its exchanges do not interleave with the read.
    if (window.activePageIndex() == kInputsPage)
        window.setPollTimerEnabled(false);

    TransactionEngine &engine = window.engine();
    const QStringList identification = engine.ReplyList;
    state.CurrentOperation = QStringLiteral("read");
    WriteActivityLog(QStringLiteral("[QDX READ]"));
    engine.RunTransaction();
    // A read is complete only when every command got a reply; only a complete read becomes the
    // last-read backup.
    const bool complete = engine.ReplyList.size() == engine.CommandList.size();
    // Only a complete read is a picture of the unit worth going back to; but whatever a read
    // brought is the unit's, not the operator's work.

    ReadDecode decoded;
    // On a decode Error, the steps decoded so far are still applied and held (not as last read),
    // then the error goes on to the caller.
    try {
        DecodeReadInto(decoded, engine.ReplyList, window.snapshot(), state);
    } catch (const Error &) {
        // What was decoded before the fault stays on the window.
        window.apply(decoded.steps);
        holdControls(window, identification, false);
        throw;
    }
    window.apply(decoded.steps);
    // A read that ended early is held but skips logging, normalising and the driver reload.
    if (decoded.endedEarly) {
        holdControls(window, identification, complete);
        return;
    }

    logExchanges(engine);

    // On the inputs page with an MPG, polling resumes under "stav". Without an MPG the read ends
    // here, before normalising and the driver reload.
    if (window.activePageIndex() == kInputsPage) {
        if (state.HasMpg) {
            window.setPollTimerEnabled(true);
            state.CurrentOperation = QStringLiteral("stav");
        } else {
            state.CurrentOperation.clear();
            holdControls(window, identification, complete);
            return;
        }
    }

    // Normalisation runs after decoding so the held picture is the normalised one.
    window.apply(NormaliseSettings(window.snapshot()));

    // Units of the DU76 family reload their four driver axes (0..3) and labels before the controls
    // are held.
    if (state.ModelFlags.has(ModelFamily::DU76)) {
        for (int axis = 0; axis < 4; ++axis)
            window.ReloadDriverAxis(axis);
        window.UpdateDriverLabels();
    }
    holdControls(window, identification, complete);

    // "stav" is kept so the restarted poll keeps its operation; any other operation is cleared.
    if (state.CurrentOperation != QLatin1String("stav"))
        state.CurrentOperation.clear();
}

// At most 20 lines are listed, then a count of the rest: 25 lines show the first 20 plus "… a
// dalších 5".
QString ListedLines(const QStringList &lines)
{
    constexpr int listed = 20;
    QString text = QStringList(lines.mid(0, listed)).join(QLatin1Char('\n'));
    if (lines.size() > listed)
        text += QCoreApplication::translate("kemrul::SettingsFlows", "\n… a dalších %1").arg(lines.size() - listed);
    return text;
}

QString NotSavedText(const QStringList &unconfirmed)
{
    return QCoreApplication::translate("kemrul::SettingsFlows", "Neuloženo\nJednotka nepotvrdila tyto příkazy:\n")
           + ListedLines(unconfirmed);
}

// Normalising comes first, so the controls are normalised even when the save stops at a check
// below.
SaveOutcome SaveSettings(UnitWindow &window, bool showOutcome)
{
    SaveOutcome outcome;
    RunState &state = window.state();
    window.apply(NormaliseSettings(window.snapshot()));
    if (!state.PortOpen) {
        WriteActivityLog(QStringLiteral("[QDX SAVE]:no com open"));
        say(kNoPort);
        return outcome;
    }
    window.IdentifyUnit();
    if (!state.UnitIdentified) {
        WriteActivityLog(QStringLiteral("[QDX SAVE]:com not OK"));
        message(QCoreApplication::translate("kemrul::SettingsFlows", "Jednotka nekomunikuje"));
        say(kNotSaved);
        return outcome;
    }
    // The input table's bytes are written only with an MPG; a cell that is not one bit would
    // shift its neighbours in the byte without a word.
    if (state.HasMpg) {
        const QString fault = InputGridFault(window.snapshot());
        if (!fault.isEmpty()) {
            WriteActivityLog(QStringLiteral("[QDX SAVE]:bad input table cell"));
            message(fault);
            say(kNotSaved);
            return outcome;
        }
    }
    // Two outputs on one pin drive each other's line: the operator decides, knowing which.
    if (state.PinAssignable) {
        const std::vector<SharedPin> shared = SharedOutputPins(window.snapshot());
        if (!shared.empty()
            && !prompter().confirm(MessageKind::Warning,
                                   QCoreApplication::translate("kemrul::SettingsFlows",
                                                               "Více výstupů má stejný pin:\n%1\n\nPřesto uložit do jednotky?")
                                       .arg(SharedPinsText(shared)))) {
            WriteActivityLog(QStringLiteral("[QDX SAVE]:outputs share a pin"));
            return outcome;
        }
    }
    WriteActivityLog(QStringLiteral("[QDX SAVE]"));
    // No backup means no save; this happens before the poll is touched, so nothing needs
    // restoring.
    if (!KeepBackupBeforeSave(window)) {
        say(kNotSaved);
        return outcome;
    }
    const bool inputsPage = window.activePageIndex() == kInputsPage;
    if (inputsPage)
        window.setPollTimerEnabled(false);

    TransactionEngine &engine = window.engine();
    // Identification replies are copied before the write transaction replaces ReplyList.
    const QStringList identification = engine.ReplyList;
    state.CurrentOperation = QStringLiteral("write");
    engine.RunTransaction();
    logExchanges(engine);
    // sent means the transaction ran, not that the unit took it.
    outcome.sent = true;
    // Saved means every write confirmed: a refusal anywhere, a missing reply or a driver store
    // the unit did not take is no save, whatever the first reply said.
    outcome.unconfirmed = UnconfirmedCommands(engine);

    // A missing reply is among the unconfirmed commands too.
    if (!engine.CommandList.isEmpty() && outcome.unconfirmed.isEmpty())
        holdControls(window, identification, true);
    // The report has three cases: unconfirmed commands listed, nothing sent ("Neuloženo"), or
    // success.
    if (showOutcome) {
        if (!outcome.unconfirmed.isEmpty()) {
            WriteActivityLog(QStringLiteral("[QDX SAVE]:not confirmed ") + outcome.unconfirmed.join(QLatin1Char(' ')));
            message(NotSavedText(outcome.unconfirmed));
        } else if (engine.CommandList.isEmpty()) {
            say(kNotSaved);
        } else {
            message(QCoreApplication::translate("kemrul::SettingsFlows", "Uložení proběhlo v pořádku"));
        }
    }

    // Polling resumes only on the inputs page of an MPG unit.
    if (inputsPage && state.HasMpg) {
        window.setPollTimerEnabled(true);
        state.CurrentOperation = QStringLiteral("stav");
    }
    return outcome;
}

// Unlike read and save, a failed identification here is only logged, with no message to the
// operator.
void RestartUnit(UnitWindow &window)
{
    RunState &state = window.state();
    if (!state.PortOpen) {
        say(kNoPort);
        WriteActivityLog(QStringLiteral("[QDX RESET]: no open port"));
        return;
    }
    window.IdentifyUnit();
    if (!state.UnitIdentified) {
        WriteActivityLog(QStringLiteral("[QDX RESET]:Com not Ok"));
        return;
    }
    // A restart stops the machine: the operator sees which unit it is before it happens.
    const QStringList identification = window.engine().ReplyList;
    // mid(2) drops the two-character status prefix ("0,") from the identity and ID replies.
    if (!prompter().confirm(MessageKind::Warning, QCoreApplication::translate("kemrul::SettingsFlows",
                                                                              "Restartovat jednotku %1 (ID %2)?")
                                                      .arg(UnitName(state, identification.value(1).mid(2)),
                                                           identification.value(0).mid(2)))) {
        WriteActivityLog(QStringLiteral("[QDX RESET]:not confirmed"));
        return;
    }
    WriteActivityLog(QStringLiteral("[QDX RESET]"));
    const bool inputsPage = window.activePageIndex() == kInputsPage;
    if (inputsPage)
        window.setPollTimerEnabled(false);

    state.CurrentOperation = QStringLiteral("reset");
    // The transaction runs under CurrentOperation "reset".
    window.engine().RunTransaction();

    if (inputsPage && state.HasMpg) {
        state.CurrentOperation = QStringLiteral("stav");
        window.setPollTimerEnabled(true);
    }
}

// Only the controls change; nothing is sent until a save.
void FactoryValues(UnitWindow &window)
{
    WriteActivityLog(QStringLiteral("QDX FACTORY RESET"));
    window.apply(FactoryValueSteps());
    window.IdentifyUnit();
    // The identification enables every MPG field whatever the usage says.
    if (window.state().HasMpg)
        window.apply({UiStep::call(QStringLiteral("ApplyMpgUsage"))});
}

} // namespace kemrul
