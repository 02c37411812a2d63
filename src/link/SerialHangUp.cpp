#include "link/SerialHangUp.h"

#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace kemrul {

bool serialDeviceHungUp(const QSerialPort &port)
{
#ifdef Q_OS_UNIX
    if (!port.isOpen())
        return false;
    // No events asked for: hang-up and error are reported whatever is asked.
    pollfd fd{static_cast<int>(port.handle()), 0, 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    (void)port; // Windows reports a pulled device as a resource error of its own
    return false;
#endif
}

} // namespace kemrul
