/*
 * Replays UiSteps on a ControlSnapshot and runs the same change handlers the window runs, so one
 * step can cause more. An MpgUsage selection applies ApplyMpgUsage's steps, a brake-delay text may
 * be replaced by BrakeDelayRule's text, and checking one STEP-edge button clears its partner. Log
 * steps are kept in the order they arrive.
 */
#include "unit/ControlStore.h"

#include "unit/Identification.h"
#include "unit/SettingsFlows.h"

namespace kemrul {

namespace {

const QString kMpgUsage = QStringLiteral("MpgUsage");
const QString kBrakeDelay = QStringLiteral("BreakDelay");
const QString kStepEdgeNormal = QStringLiteral("RadioPolarityNormal");
const QString kStepEdgeInverse = QStringLiteral("RadioPolarityInverze");

} // namespace

ControlStore::ControlStore(RunState &state, ControlSnapshot initial) : m_state(state), m_controls(std::move(initial))
{
}

void ControlStore::apply(const UiSteps &steps)
{
    for (const UiStep &step : steps)
        applyOne(step);
}

void ControlStore::applyOne(const UiStep &s)
{
    switch (s.kind) {
    case UiStep::Kind::SelectItem:
        // An unchanged selection is skipped, so handlers run only on a real change, as with a
        // widget's change signal.
        if (m_controls.item(s.control) == s.index)
            break;
        m_controls.itemIndex[s.control] = s.index;
        if (s.control == kMpgUsage)
            apply(ApplyMpgUsage(s.index, m_state.DebugMode));
        break;
    case UiStep::Kind::SetText:
        // A control with no text yet counts as changed, even for a text equal to what textOf
        // returns for it.
        if (m_controls.text.contains(s.control) && m_controls.textOf(s.control) == s.text)
            break;
        m_controls.text[s.control] = s.text;
        if (s.control == kBrakeDelay) {
            const BrakeDelayOutcome outcome = BrakeDelayRule(s.text, m_state.BrakeDelayValue, m_lastBrakeDelay);
            if (outcome.setText)
                applyOne(UiStep::setText(kBrakeDelay, outcome.text));
        }
        break;
    case UiStep::Kind::SetCell:
        m_controls.setCell(s.control, s.row, s.column, s.text);
        break;
    case UiStep::Kind::SetChecked:
        m_controls.checked[s.control] = s.flag;
        // The two STEP-edge buttons share one box: selecting one clears the other.
        if (s.flag && (s.control == kStepEdgeNormal || s.control == kStepEdgeInverse))
            m_controls.checked[s.control == kStepEdgeNormal ? kStepEdgeInverse : kStepEdgeNormal] = false;
        break;
    case UiStep::Kind::Log:
        m_log << s.text;
        break;
    case UiStep::Kind::LogControlText:
        // Uses the control's text as it stands after every earlier step.
        m_log << s.text + m_controls.textOf(s.control);
        break;
    default:
        // Enabling, pages, pictures, frames and the start-input label hold no setting.
        break;
    }
}

} // namespace kemrul
