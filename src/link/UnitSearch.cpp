#include "link/UnitSearch.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "link/LinkSpeeds.h"
#include "link/UsbLink.h"

namespace kemrul {

namespace {

enum class Step { Next, Found, Stop };

class Search
{
public:
    Search(RunState &state, UnitSearchHost &host) : m_state(state), m_host(host) {}

    SearchOutcome run()
    {
        m_state.CurrentOperation = QStringLiteral("search");
        const QStringList devices = acceptedUsbDevices();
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
        prompter().message(MessageKind::Plain, QString::fromUtf8(NotFoundMessage));
        m_state.CurrentOperation.clear();
        backToDefaultAddress();
        return SearchOutcome::NotFound;
    }

private:
    // Listed once for the whole search, so a failing query is shown once, not per address.
    QStringList acceptedUsbDevices()
    {
        QStringList accepted;
        std::uint32_t count = 0;
        if (GetFTDeviceCount(count) != UsbStatus::Ok)
            return accepted;
        for (std::uint32_t index = 0; index < count; ++index) {
            QString description;
            if (GetFTDeviceDescription(index, description) == UsbStatus::Ok && usbDeviceAccepted(description))
                accepted << description;
        }
        return accepted;
    }

    Step searchUsb(const QStringList &devices)
    {
        for (int address = 0; address < SearchAddressCount; ++address) {
            for (const QString &description : devices) {
                for (int k = 1; k <= static_cast<int>(SpeedChoices.size()); ++k) {
                    SearchAttempt a;
                    a.usb = true;
                    a.port = QStringLiteral("USB");
                    a.usbDescription = description;
                    a.speedNumber = k;
                    a.address = address;
                    m_host.selectUsb(description, k);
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
        for (int address = 0; address < SearchAddressCount; ++address) {
            for (int k = 1; k <= static_cast<int>(SpeedChoices.size()); ++k) {
                for (int n = 1; n <= SearchPortCount; ++n) {
                    SearchAttempt a;
                    a.port = QStringLiteral("COM%1").arg(n);
                    a.portNumber = n;
                    a.speedNumber = k;
                    a.address = address;
                    m_host.selectSerial(n, k);
                    const Step step = attempt(a);
                    if (step != Step::Next)
                        return step;
                }
            }
        }
        return Step::Next;
    }

    Step attempt(SearchAttempt &a)
    {
        a.shownSpeed = SpeedChoices[static_cast<std::size_t>(a.speedNumber - 1)].shownBySearch;
        a.number = ++m_done;
        a.total = m_total;
        // A bridge that would not open has told the operator why once; its other attempts count
        // but do not try it again (each try would show the same box).
        const bool refused = a.usb && m_refusedUsb.contains(a.usbDescription);
        const bool open = !refused && m_host.openLink();
        if (a.usb && !open)
            m_refusedUsb << a.usbDescription;
        m_host.showAttempt(a);
        m_host.setAddress(a.address);
        m_state.CurrentOperation = QStringLiteral("search");
        const QString reply = open ? m_host.askUnit() : QString();
        if (!reply.isEmpty()) {
            m_host.addResult(searchResultLine(a, reply));
            m_host.identifyUnit();
            return Step::Found;
        }
        m_host.closeLink();
        return m_host.keepGoing() ? Step::Next : Step::Stop;
    }

    // A unit plugged in later and opened from the port setup answers at the usual address,
    // not at the last one the search tried.
    void backToDefaultAddress() { m_host.setAddress(0); }

    SearchOutcome stopped()
    {
        m_state.CurrentOperation.clear();
        backToDefaultAddress();
        WriteActivityLog(QString::fromUtf8(StoppedLogLine));
        return SearchOutcome::Stopped;
    }

    RunState &m_state;
    UnitSearchHost &m_host;
    int m_total = 0;
    int m_done = 0;
    QStringList m_refusedUsb;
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

QString searchResultLine(const SearchAttempt &attempt, const QString &reply)
{
    return attempt.port + QStringLiteral(", Baud: ") + QString::number(attempt.shownSpeed) + QStringLiteral(", Adresa:")
           + QString::number(attempt.address) + QStringLiteral(" - ") + reply.mid(2);
}

SearchOutcome SearchSerialPorts(RunState &state, UnitSearchHost &host)
{
    return Search(state, host).run();
}

} // namespace kemrul
