#include "unit/ConnectionLoss.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "link/Link.h"
#include "unit/UnitWindow.h"

#include <QCoreApplication>

namespace kemrul {

namespace {
const char *const ConnectionLost = QT_TRANSLATE_NOOP("kemrul::ConnectionLoss", "Spojení s jednotkou bylo přerušeno");
}

const QString ConnectionLostText = QString::fromUtf8(ConnectionLost);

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
    prompter().message(MessageKind::Error, QCoreApplication::translate("kemrul::ConnectionLoss", ConnectionLost));
    return true;
}

} // namespace kemrul
