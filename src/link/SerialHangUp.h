#pragma once

class QSerialPort;

namespace kemrul {

// A terminal whose other end went away (a pseudo-terminal's unit side closed, a USB adapter
// pulled) keeps reporting ready with an error, and Qt calls that a read or write error: only
// the descriptor itself tells a hang-up from a passing failure. False where that cannot be asked.
bool serialDeviceHungUp(const QSerialPort &port);

} // namespace kemrul
