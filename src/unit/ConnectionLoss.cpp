#include "unit/ConnectionLoss.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "link/Link.h"
#include "unit/UnitWindow.h"

namespace kemrul {

const QString ConnectionLostText = QStringLiteral("Spojení s jednotkou bylo přerušeno");

bool HandleLostDevice(UnitWindow &window, const Link *link)
{
    RunState &state = window.state();
    if (!link || !link->deviceLost() || !state.PortOpen)
        return false;
    state.PortOpen = false;
    state.UnitIdentified = false;
    // Stopped before the box: its event loop must not run another poll on the dead port.
    window.setPollTimerEnabled(false);
    WriteActivityLog(ConnectionLostText);
    prompter().message(MessageKind::Error, ConnectionLostText);
    return true;
}

} // namespace kemrul
