// kemrulctl search: the unit search without windows. Each attempt on stderr, the find on stdout.
#include "ctl/Ctl.h"
#include "ctl/CtlJson.h"
#include "link/Async.h"
#include "link/LinkSpeeds.h"
#include "link/UnitSearch.h"
#include "link/UsbLink.h"
#include "unit/Identification.h"

#include <algorithm>
#include <memory>

namespace kemrul::ctl {

namespace {

// Plays the port setup (choice, open, close) and carries the engine's exchanges.
class SearchHost : public UnitSearchHost, public TransactionHost
{
public:
    // The engine gets this object as its host, so its exchanges use the prefix and link this
    // search sets.
    SearchHost(RunState &state, const Options &options, bool json)
        : m_state(state), m_options(options), m_engine(state, *this), m_json(json)
    {
    }
    ~SearchHost() override { closeLink(); }

    // TransactionHost
    QString commandPrefix() override { return m_prefix; }
    // USB attempts use the USB link and serial attempts use the async serial link.
    Link *linkInUse() override { return m_usb ? static_cast<Link *>(&usbLink()) : &asyncLink(); }

    // UnitSearchHost
    void selectSerial(int portNumber, int speedNumber) override
    {
        m_usb = false;
        m_portNumber = portNumber;
        m_speedNumber = speedNumber;
    }
    void selectUsb(const QString &description, int index, int speedNumber) override
    {
        m_usb = true;
        m_state.SelectedUsbDevice = description;
        m_state.SelectedUsbIndex = index;
        m_speedNumber = speedNumber;
    }
    bool openLink() override
    {
        // Speed numbers start at 1, so speed 1 takes SpeedChoices[0].
        m_state.BaudRate = SpeedChoices[static_cast<std::size_t>(m_speedNumber - 1)].baudRate;
        if (!m_usb) {
            // Serial ports are named by number: port 3 opens "COM3" at 8 data bits, no parity and
            // 1 stop bit.
            m_state.PortName = QStringLiteral("COM%1").arg(m_portNumber);
            AsyncOpen(m_state.PortName, static_cast<std::int32_t>(m_state.BaudRate), 'n', 1, 8);
            // PortOpen is set whatever the outcome of the open, so closeLink still calls
            // AsyncClose; the return value gives the link's real state.
            m_state.PortOpen = true;
            return asyncLink().isOpen();
        }
        m_state.PortOpen = Open_USB(m_state.SelectedUsbDevice, m_state.BaudRate, m_state.SelectedUsbIndex);
        if (m_state.PortOpen) {
            // After a USB open the device is reset and purged, and its read and write time-outs
            // are set to the reply time-out.
            Reset_USB();
            Purge_USB();
            SetTimeouts_USB(m_state.ReplyTimeoutMs, m_state.ReplyTimeoutMs);
        }
        return m_state.PortOpen;
    }
    void closeLink() override
    {
        if (m_state.PortOpen) {
            if (m_usb)
                Close_USB();
            else
                AsyncClose();
        }
        // A bridge that opened but failed its set-up is not counted open, yet still held.
        usbLink().close();
        m_state.PortOpen = false;
    }
    void showAttempt(const SearchAttempt &a) override
    {
        const QString link = a.usb ? QStringLiteral("USB ") + visible(a.usbDescription) : a.port;
        printTo(stderr, QStringLiteral("%1 %2 !%3\n").arg(link, QString::number(a.shownSpeed), QString::number(a.address)));
        // Remembered so addResult can describe the link, port and address of the attempt that
        // found the unit.
        m_lastAttempt = a;
    }
    // Address 5 gives the prefix "!5", which both the engine's commands and the probe frame use.
    void setAddress(int address) override { m_prefix = QStringLiteral("!%1").arg(address); }
    QString askUnit() override
    {
        m_engine.RunTransaction();
        // Only the first reply counts; value(0) gives an empty string when nothing answered.
        m_lastReply = m_engine.ReplyList.value(0);
        return m_lastReply;
    }
    QList<ProbeReply> probeSerialPorts(int speedNumber) override
    {
        // The probe is built once over the search port names and reused for every speed until
        // endProbes drops it.
        if (!m_probe)
            m_probe = std::make_unique<SerialProbe>(searchPortNames());
        const std::uint32_t baud = SpeedChoices[static_cast<std::size_t>(speedNumber - 1)].baudRate;
        return m_probe->probe(static_cast<std::int32_t>(baud), TransactionEngine::searchFrame(m_prefix), m_state.ReplyTimeoutMs);
    }
    void endProbes() override { m_probe.reset(); }
    void identifyUnit() override
    {
        // The identification gets a copy of the options whose port names the link actually found,
        // "USB" or the COM name, for its messages.
        Options options = m_options;
        options.port = m_usb ? QStringLiteral("USB") : m_state.PortName;
        ctl::identifyUnit(m_engine, m_state, options, false);
    }
    void addResult(const QString &line) override
    {
        // In text mode each result is printed as it comes; in JSON mode only the last one is kept,
        // for printJsonOutcome.
        if (!m_json) {
            printTo(stdout, visible(line) + QLatin1Char('\n'));
            return;
        }
        const SearchAttempt &a = m_lastAttempt;
        m_found = QJsonObject{{QStringLiteral("line"), line},
                              {QStringLiteral("link"), a.usb ? QStringLiteral("usb") : QStringLiteral("serial")},
                              {QStringLiteral("port"), a.port},
                              {QStringLiteral("baud"), double(m_state.BaudRate)},
                              {QStringLiteral("address"), a.address},
                              {QStringLiteral("identity"), m_lastReply.mid(2)}};
        if (a.usb)
            m_found.insert(QStringLiteral("usbDescription"), a.usbDescription);
    }
    // {"found": false} or {"found": true, "unit": {"line", "link", "port", "baud", "address",
    // "identity"[, "usbDescription"]}}.
    void printJsonOutcome(bool found) const
    {
        QJsonObject document{{QStringLiteral("found"), found}};
        if (found)
            document.insert(QStringLiteral("unit"), m_found);
        printJson(document);
    }
    // The search is never stopped from here.
    bool keepGoing() override { return true; }

private:
    RunState &m_state;
    const Options &m_options;
    TransactionEngine m_engine;
    QString m_prefix = QStringLiteral("!0");
    bool m_usb = false;
    int m_portNumber = 1;
    int m_speedNumber = 1;
    std::unique_ptr<SerialProbe> m_probe;
    bool m_json;
    SearchAttempt m_lastAttempt;
    QString m_lastReply;
    QJsonObject m_found;
};

} // namespace

int runSearch(const Invocation &call)
{
    if (!call.args.isEmpty())
        return usageError(call, QStringLiteral("search takes no arguments"));
    RunState state;
    // The reply time-out is at least 10 ms: --timeout 5 searches with 10.
    state.ReplyTimeoutMs = std::max<std::uint32_t>(call.options.timeoutMs, 10);
    SearchHost host(state, call.options, jsonOutput(call));
    const bool found = SearchSerialPorts(state, host) == SearchOutcome::Found;
    // The JSON document is printed once, after the whole search, with the unit only when one was
    // found.
    if (jsonOutput(call))
        host.printJsonOutcome(found);
    return found ? Answered : NoReply;
}

} // namespace kemrul::ctl
