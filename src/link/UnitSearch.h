#pragma once

#include "base/RunState.h"
#include "link/SerialProbe.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kemrul {

// Descriptions that mark an FTDI bridge as one of the maker's, contained anywhere, case as given.
inline constexpr std::array<const char *, 3> AcceptedUsbWords{{"QDX104", "Vistan", "ONDRIX USB-232"}};

constexpr int SearchPortCount = 8;
constexpr int SearchAddressCount = 8;
constexpr int SearchSerialAttempts = SearchPortCount * SearchAddressCount * 7;

bool usbDeviceAccepted(const QString &description);

// "COM1" .. "COM8", in the search's order.
QStringList searchPortNames();

// One try: open a link, send "?" with one address, see whether anything answers.
struct SearchAttempt
{
    bool usb = false;
    QString port;              // "COM3", or "USB"
    QString usbDescription;    // the device tried (USB attempts)
    int usbIndex = -1;         // its position in the listing: twins share a description
    int portNumber = 0;        // 1..8 (serial attempts)
    int speedNumber = 1;       // 1..7: the port setup's speed buttons in order
    std::uint32_t shownSpeed = 0;
    int address = 0;           // 0..7
    int number = 0;            // 1 .. total
    int total = 0;
};

// What the search drives: the port setup (choice, open, close), the exchange, the window.
class UnitSearchHost
{
public:
    virtual ~UnitSearchHost() = default;
    // Chooses the link of the attempt as the port setup's buttons would.
    virtual void selectSerial(int portNumber, int speedNumber) = 0;
    // `index`: the bridge's position in the device listing.
    virtual void selectUsb(const QString &description, int index, int speedNumber) = 0;
    // Opens the chosen link as the port setup's open button does; true when it is open now.
    virtual bool openLink() = 0;
    virtual void closeLink() = 0;
    virtual void showAttempt(const SearchAttempt &attempt) = 0;
    // Makes the command prefix "!" + address.
    virtual void setAddress(int address) = 0;
    // Sends the "search" transaction; the first reply, empty when none came.
    virtual QString askUnit() = 0;
    // Sends the "search" transaction with the address set last on COM1..COM8 at once, at the
    // k-th speed, and waits one reply time-out for all of them; what each port came to, in order.
    // The ports may stay open until endProbes().
    virtual QList<ProbeReply> probeSerialPorts(int speedNumber) = 0;
    virtual void endProbes() = 0;
    virtual void identifyUnit() = 0;
    virtual void addResult(const QString &line) = 0;
    // Runs between attempts (the window repaints); false when the operator asked to stop.
    virtual bool keepGoing() = 0;
};

enum class SearchOutcome { Found, NotFound, Stopped };

constexpr const char *NotFoundMessage = QT_TRANSLATE_NOOP("kemrul::UnitSearch", "Žádná jednotka nebyla nalezena");
constexpr const char *StoppedLogLine = "Hledání jednotky přerušeno";

// The whole search: accepted USB bridges (address, then device, then speed), then every serial
// port, speed and address (port fastest). A found link stays open. Nothing found: the message
// with how to get access when some port refused it, else what to check; `CurrentOperation` emptied. Stopped: no message, the log line, `CurrentOperation` emptied.
// Either way the address goes back to 0.
// The serial ports of one address and speed are asked all at once; the port that answered and
// comes first in the port order is then opened as the port setup opens it and asked again. So
// the unit found is the one the port-by-port order would find first, in an eighth of the time.
// A link that could not be opened is not asked: nothing can answer on it. A USB bridge that could
// not be opened (or set up) is not opened again in the same search; its attempts still count.
SearchOutcome SearchSerialPorts(RunState &state, UnitSearchHost &host);

// A search that ends before it began (its window closed first) ends as a stopped one: the
// operation emptied, the address back to 0, the log line.
SearchOutcome SearchStopped(RunState &state, UnitSearchHost &host);

// Result line of a find: "COM3, Baud: 115200, Adresa:0 - ZO64MPG" / "USB, Baud: ...".
QString searchResultLine(const SearchAttempt &attempt, const QString &reply);

} // namespace kemrul
