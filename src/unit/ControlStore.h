#pragma once

#include "base/RunState.h"
#include "unit/UiSteps.h"

#include <QStringList>

namespace kemrul {

// The main window's controls without a window: steps are applied to a snapshot with the change
// handlers the window runs (the brake delay rule, the exclusive STEP-edge buttons, the MPG usage
// rules), so the command line and the verification read decode and encode exactly as the window.
class ControlStore
{
public:
    // `state` receives what the handlers keep there (BrakeDelayValue). An empty snapshot means
    // every control unknown: nothing selected, no text.
    explicit ControlStore(RunState &state, ControlSnapshot initial = {});

    void apply(const UiSteps &steps);
    const ControlSnapshot &controls() const { return m_controls; }
    // The activity-log lines the steps asked for, in order.
    const QStringList &logLines() const { return m_log; }

private:
    void applyOne(const UiStep &step);

    RunState &m_state;
    ControlSnapshot m_controls;
    QStringList m_log;
    int m_lastBrakeDelay = 0;
};

} // namespace kemrul
