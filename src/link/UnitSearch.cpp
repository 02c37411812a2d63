#include "link/UnitSearch.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "link/LinkSpeeds.h"
#include "link/PortAccess.h"
#include "link/UsbLink.h"

#include <QCoreApplication>
#include <QSet>

namespace kemrul {

namespace {

enum class Step { Next, Found, Stop };

struct AcceptedBridge
{
    int index; // in the listing
    QString description;
};

class Search
{
public:
    Search(RunState &state, UnitSearchHost &host) : m_state(state), m_host(host) {}

    SearchOutcome run()
    {
        m_state.CurrentOperation = QStringLiteral("search");
        const QList<AcceptedBridge> devices = acceptedUsbDevices();
        m_total = SearchSerialAttempts + static_cast<int>(devices.size()) * SearchAddressCount * static_cast<int>(SpeedChoices.size());

        Step step = searchUsb(devices);
        if (step == Step::Stop)
            return stopped();
        if (step == Step::Found) {
            if (m_state.UnitIdentified) {
                m_state.PortName = QStringLiteral("USB");
                return SearchOutcome::Found;
            }
            // It answered but is no known unit: free the bridge before the serial ports are tried.
            m_host.closeLink();
        }

        step = searchSerial();
        if (step == Step::Found)
            return SearchOutcome::Found;
        if (step == Step::Stop)
            return stopped();
        prompter().message(MessageKind::Plain, QCoreApplication::translate("kemrul::UnitSearch", NotFoundMessage)
                                                   + QStringLiteral("\n\n")
                                                   + notFoundHint(m_accessRefused));
        m_state.CurrentOperation.clear();
        backToDefaultAddress();
        return SearchOutcome::NotFound;
    }

private:
    // Listed once for the whole search, so a failing query is shown once, not per address.
    QList<AcceptedBridge> acceptedUsbDevices()
    {
        QList<AcceptedBridge> accepted;
        std::uint32_t count = 0;
        if (GetFTDeviceCount(count) != UsbStatus::Ok)
            return accepted;
        for (std::uint32_t index = 0; index < count; ++index) {
            QString description;
            if (GetFTDeviceDescription(index, description) == UsbStatus::Ok && usbDeviceAccepted(description))
                accepted.append({static_cast<int>(index), description});
        }
        return accepted;
    }

    Step searchUsb(const QList<AcceptedBridge> &devices)
    {
        for (int address = 0; address < SearchAddressCount; ++address) {
            for (const AcceptedBridge &bridge : devices) {
                for (int k = 1; k <= static_cast<int>(SpeedChoices.size()); ++k) {
                    SearchAttempt a;
                    a.usb = true;
                    a.port = QStringLiteral("USB");
                    a.usbDescription = bridge.description;
                    a.usbIndex = bridge.index;
                    a.speedNumber = k;
                    a.address = address;
                    m_host.selectUsb(bridge.description, bridge.index, k);
                    const Step step = attempt(a);
                    if (step != Step::Next)
                        return step;
                }
            }
        }
        return Step::Next;
    }

    Step searchSerial()
    {
        const Step step = probeSerial();
        if (step != Step::Found) // a find let the probes go before its port was opened
            m_host.endProbes();
        return step;
    }

    Step probeSerial()
    {
        for (int address = 0; address < SearchAddressCount; ++address) {
            for (int k = 1; k <= static_cast<int>(SpeedChoices.size()); ++k) {
                m_host.setAddress(address);
                m_state.CurrentOperation = QStringLiteral("search");
                const QList<ProbeReply> replies = m_host.probeSerialPorts(k);
                for (const ProbeReply &r : replies)
                    m_accessRefused = m_accessRefused || r.accessRefused;
                for (int n = 1; n <= SearchPortCount; ++n) {
                    SearchAttempt a;
                    a.port = QStringLiteral("COM%1").arg(n);
                    a.portNumber = n;
                    a.speedNumber = k;
                    a.address = address;
                    numbered(a);
                    m_host.selectSerial(n, k);
                    m_host.showAttempt(a);
                    const bool answered = n <= replies.size() && !replies[n - 1].reply.isEmpty();
                    if (!answered)
                        continue;
                    m_host.endProbes();
                    if (confirm(a))
                        return Step::Found;
                }
                if (!m_host.keepGoing())
                    return Step::Stop;
            }
        }
        return Step::Next;
    }

    void numbered(SearchAttempt &a)
    {
        a.shownSpeed = SpeedChoices[static_cast<std::size_t>(a.speedNumber - 1)].shownBySearch;
        a.number = ++m_done;
        a.total = m_total;
    }

    Step attempt(SearchAttempt &a)
    {
        numbered(a);
        // A bridge that would not open has told the operator why once; its other attempts count
        // but do not try it again (each try would show the same box).
        const bool refused = a.usb && m_refusedUsb.contains(a.usbIndex);
        const bool open = !refused && m_host.openLink();
        if (a.usb && !open)
            m_refusedUsb.insert(a.usbIndex);
        m_host.showAttempt(a);
        if (ask(a, open))
            return Step::Found;
        return m_host.keepGoing() ? Step::Next : Step::Stop;
    }

    // The port that answered the probe, opened as the port setup opens it and asked once more.
    bool confirm(const SearchAttempt &a) { return ask(a, m_host.openLink()); }

    // Asks the unit on the link just opened; a find is kept open, anything else is closed.
    bool ask(const SearchAttempt &a, bool open)
    {
        m_host.setAddress(a.address);
        m_state.CurrentOperation = QStringLiteral("search");
        const QString reply = open ? m_host.askUnit() : QString();
        if (reply.isEmpty()) {
            m_host.closeLink();
            return false;
        }
        m_host.addResult(searchResultLine(a, reply));
        m_host.identifyUnit();
        return true;
    }

    void backToDefaultAddress() { m_host.setAddress(0); }

    SearchOutcome stopped() { return SearchStopped(m_state, m_host); }

    RunState &m_state;
    UnitSearchHost &m_host;
    int m_total = 0;
    int m_done = 0;
    QSet<int> m_refusedUsb; // listing positions
    bool m_accessRefused = false; // some serial port was there but not for this user
};

} // namespace

bool usbDeviceAccepted(const QString &description)
{
    for (const char *word : AcceptedUsbWords) {
        if (description.contains(QString::fromUtf8(word), Qt::CaseSensitive))
            return true;
    }
    return false;
}

QStringList searchPortNames()
{
    QStringList ports;
    for (int n = 1; n <= SearchPortCount; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    return ports;
}

QString searchResultLine(const SearchAttempt &attempt, const QString &reply)
{
    return QCoreApplication::translate("kemrul::UnitSearch", "%1, Baud: %2, Adresa:%3 - %4")
        .arg(attempt.port, QString::number(attempt.shownSpeed), QString::number(attempt.address), reply.mid(2));
}

SearchOutcome SearchSerialPorts(RunState &state, UnitSearchHost &host)
{
    return Search(state, host).run();
}

SearchOutcome SearchStopped(RunState &state, UnitSearchHost &host)
{
    state.CurrentOperation.clear();
    // A unit plugged in later and opened from the port setup answers at the usual address,
    // not at the last one the search tried.
    host.setAddress(0);
    WriteActivityLog(QString::fromUtf8(StoppedLogLine));
    return SearchOutcome::Stopped;
}

} // namespace kemrul
