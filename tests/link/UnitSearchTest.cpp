/*
 * Drives SearchSerialPorts against FakeSearchHost, which records every call the search makes and
 * answers through functions each test sets. The search tries accepted USB bridges first, opening
 * one at a time, then probes COM1 to COM8 together at each speed and address; a port that answers
 * a probe is opened alone, asked again and identified. The fixture installs a temporary activity
 * log, a recording prompter and a scripted USB backend, so tests can check the order and count of
 * attempts, the sequence of events, the result lines, the messages shown and the last log line.
 */
#include "link/UnitSearch.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"
#include "link/UsbLink.h"
#include "support/FakeUsb.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace kemrul {
namespace {

// Plays the port setup and the unit: `answers` decides from the attempt what the unit says.
struct FakeSearchHost : UnitSearchHost
{
    // Shared with the fixture, so the search and the host see the same run state.
    RunState &state;
    explicit FakeSearchHost(RunState &s) : state(s) {}

    // A null string means silence; any non-null string, even an empty one, is passed on as a
    // reply.
    std::function<QString(const SearchAttempt &)> answers = [](const SearchAttempt &) { return QString(); };
    std::function<bool(const SearchAttempt &)> opens = [](const SearchAttempt &) { return true; };
    // Consulted only for ports that did not open, to tell a refused access from a missing port.
    std::function<bool(const SearchAttempt &)> refuses = [](const SearchAttempt &) { return false; };
    // Receives the number of attempts shown so far, so a test can stop the search after a given
    // count.
    std::function<bool(int done)> goOn = [](int) { return true; };
    bool identifies = true;

    QList<SearchAttempt> attempts;
    QStringList events;
    QStringList results;
    int asked = 0;
    int probed = 0; // ports probed that opened
    bool linkOpen = false;
    int address = 0;
    // What the search selected last; showAttempt checks that each shown attempt matches it.
    SearchAttempt chosen;

    void selectSerial(int n, int k) override
    {
        // Cleared on each selection so that nothing of the previous one lingers, except the
        // address that setAddress last set.
        chosen = {};
        chosen.address = address;
        chosen.portNumber = n;
        chosen.port = QStringLiteral("COM%1").arg(n);
        chosen.speedNumber = k;
    }
    void selectUsb(const QString &description, int index, int k) override
    {
        chosen = {};
        chosen.address = address;
        chosen.usb = true;
        chosen.port = QStringLiteral("USB");
        chosen.usbDescription = description;
        chosen.usbIndex = index;
        chosen.speedNumber = k;
    }
    bool openLink() override
    {
        events << QStringLiteral("open");
        // Whether the open succeeds is decided by opens from the current selection and recorded,
        // so askUnit can check that the link is open.
        linkOpen = opens(chosen);
        return linkOpen;
    }
    void closeLink() override
    {
        events << QStringLiteral("close");
        linkOpen = false;
    }
    void showAttempt(const SearchAttempt &a) override
    {
        attempts << a;
        EXPECT_EQ(a.port, chosen.port);
        EXPECT_EQ(a.speedNumber, chosen.speedNumber);
    }
    // Updates the current selection too, so the new address reaches an attempt that is already
    // selected.
    void setAddress(int a) override { address = chosen.address = a; }
    QList<ProbeReply> probeSerialPorts(int k) override
    {
        // Probes must run with no single link open and while the search holds CurrentOperation.
        EXPECT_FALSE(linkOpen);
        EXPECT_EQ(state.CurrentOperation, QStringLiteral("search"));
        events << QStringLiteral("probe");
        QList<ProbeReply> replies;
        // One reply per port, COM1 to COM8, all at speed k and at the current address.
        for (int n = 1; n <= 8; ++n) {
            SearchAttempt a;
            a.port = QStringLiteral("COM%1").arg(n);
            a.portNumber = n;
            a.speedNumber = k;
            a.address = address;
            ProbeReply r;
            r.opened = opens(a);
            // Refusal is asked only for ports that did not open.
            r.accessRefused = !r.opened && refuses(a);
            if (r.opened) {
                ++probed;
                const QString text = answers(a);
                // A null answer marks silence; the text goes into the reply as Latin-1 bytes.
                r.answered = !text.isNull();
                r.reply = text.toLatin1();
            }
            replies << r;
        }
        return replies;
    }
    void endProbes() override { events << QStringLiteral("end probes"); }
    QString askUnit() override
    {
        ++asked;
        EXPECT_TRUE(linkOpen);
        EXPECT_EQ(state.CurrentOperation, QStringLiteral("search"));
        // Answers from the selection, which the search must have made before asking.
        const SearchAttempt a = chosen;
        events << QStringLiteral("ask");
        return answers(a);
    }
    void identifyUnit() override
    {
        events << QStringLiteral("identify");
        // Only this decides whether the found unit counts as identified.
        state.UnitIdentified = identifies;
    }
    void addResult(const QString &line) override { results << line; }
    // Heard after each probe, with the count of attempts shown so far.
    bool keepGoing() override { return goOn(static_cast<int>(attempts.size())); }
};

// Members are built in declaration order: the log needs dir, the USB backend needs its script and
// the host needs state.
class UnitSearch : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ActivityLog log{dir.filePath(QStringLiteral("log"))};
    RecordingPrompter prompts;
    ScopedPrompter prompterInForce{prompts};
    test::FakeUsbScript usb;
    test::FakeUsbBackend usbBackend{usb};
    RunState state;
    FakeSearchHost host{state};

    void SetUp() override
    {
        // Installs the log and the USB backend globally; TearDown clears both so that no later
        // test reaches these objects after the fixture is destroyed.
        setActivityLog(&log);
        setUsbBackend(&usbBackend);
    }
    void TearDown() override
    {
        setUsbBackend(nullptr);
        setActivityLog(nullptr);
    }
    QStringList logText()
    {
        QFile f(dir.filePath(QStringLiteral("log")));
        f.open(QIODevice::ReadOnly);
        // Returns the lines of the log file, split at CRLF with empty pieces dropped.
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

// With no accepted bridge and no answer anywhere, every serial attempt is shown: 8 ports × 7
// speeds × 8 addresses = 448.
TEST_F(UnitSearch, NothingAnywhereTriesEveryPortSpeedAndAddressPortFastest)
{
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::NotFound);
    ASSERT_EQ(host.attempts.size(), 448);
    // Port changes fastest, then speed, then address, so index = (address·7 + speed−1)·8 + port−1;
    // the last index, 447, is COM8 at speed 7 and address 7.
    const struct { int index; const char *port; int speed; int address; std::uint32_t shown; } samples[] = {
        {0, "COM1", 1, 0, 19200},   {7, "COM8", 1, 0, 19200},  {8, "COM1", 2, 0, 38400},
        {55, "COM8", 7, 0, 921600}, {56, "COM1", 1, 1, 19200}, {447, "COM8", 7, 7, 921600},
    };
    for (const auto &s : samples) {
        const SearchAttempt &a = host.attempts[s.index];
        EXPECT_EQ(a.port, QLatin1String(s.port)) << s.index;
        EXPECT_EQ(a.speedNumber, s.speed) << s.index;
        EXPECT_EQ(a.address, s.address) << s.index;
        EXPECT_EQ(a.shownSpeed, s.shown) << s.index;
        EXPECT_EQ(a.number, s.index + 1);
        EXPECT_EQ(a.total, 448);
    }
    // Eight ports at a time: one probe per address and speed, and nothing opened singly.
    EXPECT_EQ(host.events.count(QStringLiteral("probe")), 56);
    // Every port opens by default, so each of the 56 probes counts eight.
    EXPECT_EQ(host.probed, 448);
    EXPECT_EQ(host.events.count(QStringLiteral("open")), 0);
    EXPECT_FALSE(host.linkOpen);
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QString::fromUtf8("Žádná jednotka nebyla nalezena\n\nZkontrolujte:")));
    for (const char *check : {"kabel", "napájení", "Port"})
        EXPECT_TRUE(prompts.texts()[0].contains(QString::fromUtf8(check))) << check;
    EXPECT_TRUE(state.CurrentOperation.isEmpty());
    EXPECT_EQ(host.chosen.address, 0); // the address goes back to the usual one
}

TEST_F(UnitSearch, UnitOnCom3At115200Address0IsFoundOnThe27thAttempt)
{
    host.answers = [](const SearchAttempt &a) {
        // COM3 at speed 4 and address 0 is index (0·7 + 3)·8 + 2 = 26, so the search stops at the
        // 27th shown attempt.
        return a.port == QLatin1String("COM3") && a.speedNumber == 4 && a.address == 0 ? QStringLiteral("0,ZO64MPG") : QString();
    };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Found);
    EXPECT_EQ(host.attempts.size(), 27);
    EXPECT_EQ(host.results, QStringList{QStringLiteral("COM3, Baud: 115200, Adresa:0 - ZO64MPG")});
    // Found: identified, and the link stays open.
    EXPECT_EQ(host.events.mid(host.events.size() - 3), (QStringList{"open", "ask", "identify"}));
    EXPECT_TRUE(host.linkOpen);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(UnitSearch, AFindLeavesTheFoundAddress)
{
    host.answers = [](const SearchAttempt &a) { return a.address == 5 && a.portNumber == 1 ? QStringLiteral("0,KT84") : QString(); };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Found);
    // A find keeps the address it was made at; NotFound puts the address back to 0, as the first
    // test checks.
    EXPECT_EQ(host.chosen.address, 5);
}

TEST_F(UnitSearch, AnAnswerEndsTheSearchEvenFromAnUnknownUnitAndShows921600)
{
    host.identifies = false;
    host.answers = [](const SearchAttempt &a) {
        // COM8 at speed 7 and address 2 is index (2·7 + 6)·8 + 7 = 167, hence 168 attempts; on a
        // serial port an unidentified unit still counts as found.
        return a.port == QLatin1String("COM8") && a.speedNumber == 7 && a.address == 2 ? QStringLiteral("0,XY") : QString();
    };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Found);
    EXPECT_EQ(host.attempts.size(), 2 * 56 + 56);
    EXPECT_EQ(host.results, QStringList{QStringLiteral("COM8, Baud: 921600, Adresa:2 - XY")});
}

TEST_F(UnitSearch, AnEmptyReplyIsNoAnswer)
{
    int calls = 0;
    // Only the first probed port gets an empty non-null reply, which the fake reports as answered;
    // the search must still not take it for a unit.
    host.answers = [&calls](const SearchAttempt &) { return ++calls == 1 ? QStringLiteral("") : QString(); };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::NotFound);
}

TEST_F(UnitSearch, PortsThatDoNotOpenCountButAreNotAsked)
{
    // Only COM3 opens, so each of the 56 probes counts one opened port, and with no answer the
    // search asks no port alone.
    host.opens = [](const SearchAttempt &a) { return a.portNumber == 3; };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::NotFound);
    EXPECT_EQ(host.attempts.size(), 448);
    EXPECT_EQ(host.probed, 56);
    EXPECT_EQ(host.asked, 0);
}

TEST_F(UnitSearch, PortsThatRefusedAccessTurnTheNotFoundBoxIntoHowToGetAccess)
{
    // COM4 never opens and reports refused access at every probe.
    host.opens = [](const SearchAttempt &a) { return a.portNumber != 4; };
    host.refuses = [](const SearchAttempt &a) { return a.portNumber == 4; };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::NotFound);
    ASSERT_EQ(prompts.texts().size(), 1);
    const QString box = prompts.texts()[0];
    EXPECT_TRUE(box.startsWith(QString::fromUtf8("Žádná jednotka nebyla nalezena\n\n")));
    EXPECT_TRUE(box.contains(QString::fromUtf8("přístup odepřen")));
    EXPECT_TRUE(box.contains(QStringLiteral("dialout")));
    EXPECT_TRUE(box.contains(QStringLiteral("udev")));
    EXPECT_TRUE(box.contains(QString::fromUtf8("odhlaste")));
    // The usual checklist is replaced by the advice on access.
    EXPECT_FALSE(box.contains(QStringLiteral("Zkontrolujte")));
}

TEST_F(UnitSearch, OfSeveralAnswersTheOnePortByPortWouldMeetFirstWins)
{
    // Units: COM6 at 19200 address 1, COM5 and COM2 at 57600 address 0 (both answer in the same
    // probe), COM1 at 921000 address 0. Port by port, COM2 at 57600 comes first.
    host.answers = [](const SearchAttempt &a) {
        const bool unit = (a.portNumber == 6 && a.speedNumber == 1 && a.address == 1)
                          || ((a.portNumber == 5 || a.portNumber == 2) && a.speedNumber == 3 && a.address == 0)
                          || (a.portNumber == 1 && a.speedNumber == 7 && a.address == 0);
        return unit ? QStringLiteral("0,COM%1").arg(a.portNumber) : QString();
    };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Found);
    EXPECT_EQ(host.results, QStringList{QStringLiteral("COM2, Baud: 57600, Adresa:0 - COM2")});
    // Speeds 1 and 2 at address 0 find nothing; the third probe, at speed 3, hears COM2 and COM5,
    // and the shown attempts stop at COM2, giving 16 + 2.
    EXPECT_EQ(host.attempts.size(), 2 * 8 + 2);
    EXPECT_EQ(host.events.count(QStringLiteral("probe")), 3);
    // Only the winner is opened singly, as the port setup opens it, and asked again.
    EXPECT_EQ(host.events.mid(host.events.size() - 3), (QStringList{"open", "ask", "identify"}));
    // Probe replies do not count as asks; only the single open of COM2 does.
    EXPECT_EQ(host.asked, 1);
    EXPECT_TRUE(host.linkOpen);
}

TEST_F(UnitSearch, AProbeAnswerThatIsNotRepeatedGoesOnWithTheNextPort)
{
    // COM2 answered the probe but not when opened alone; COM4 answers both.
    host.answers = [this](const SearchAttempt &a) {
        // Inside a probe the last event is probe, while in askUnit it is ask, so COM2 answers only
        // the probe.
        if (a.portNumber == 2)
            return host.events.last() == QLatin1String("probe") ? QStringLiteral("0,ONCE") : QString();
        return a.portNumber == 4 ? QStringLiteral("0,KT84") : QString();
    };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Found);
    EXPECT_EQ(host.results, QStringList{QStringLiteral("COM4, Baud: 19200, Adresa:0 - KT84")});
    EXPECT_EQ(host.attempts.size(), 4);
    // There is no second probe: after COM2 fails alone, the search goes on to COM4 from the same
    // probe replies.
    EXPECT_EQ(host.events, (QStringList{"probe", "end probes", "open", "ask", "close", "end probes", "open", "ask", "identify"}));
}

TEST_F(UnitSearch, AcceptedBridgesComeFirstAddressThenDeviceThenSpeed)
{
    // Only the second and fourth descriptions contain an accepted word exactly as written; case
    // counts, so the third is not accepted.
    usb.descriptions = {QStringLiteral("FT232R USB UART"), QStringLiteral("my Vistan box"), QStringLiteral("vistan"),
                        QStringLiteral("ONDRIX USB-232")};
    host.answers = [](const SearchAttempt &a) {
        return a.usbDescription == QLatin1String("ONDRIX USB-232") && a.address == 2 && a.speedNumber == 3
                   ? QStringLiteral("0,DA104")
                   : QString();
    };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Found);
    // Address 0 and 1 with both devices at seven speeds, then address 2: seven on the first
    // device, three on the second.
    ASSERT_EQ(host.attempts.size(), 2 * 2 * 7 + 7 + 3);
    EXPECT_EQ(host.attempts[0].usbDescription, QStringLiteral("my Vistan box"));
    EXPECT_EQ(host.attempts[7].usbDescription, QStringLiteral("ONDRIX USB-232"));
    EXPECT_EQ(host.attempts[14].address, 1);
    // Each accepted bridge adds 7 speeds × 8 addresses = 56 attempts to the 448 serial ones.
    EXPECT_EQ(host.attempts[0].total, 448 + 2 * 56);
    EXPECT_EQ(host.results, QStringList{QStringLiteral("USB, Baud: 57600, Adresa:2 - DA104")});
    // After a find on a bridge, the run state takes USB as its port name.
    EXPECT_EQ(state.PortName, QStringLiteral("USB"));
}

TEST_F(UnitSearch, AnUnknownUnitOnABridgeIsLetGoAndTheSerialPortsAreSearched)
{
    usb.descriptions = {QStringLiteral("QDX104")};
    host.identifies = false;
    // The bridge answers at its first attempt, but identifyUnit leaves the unit unidentified.
    host.answers = [](const SearchAttempt &a) { return a.usb ? QStringLiteral("0,??") : QString(); };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::NotFound);
    EXPECT_EQ(host.attempts.size(), 1 + 448);
    // The unidentified bridge is closed, and all 448 serial attempts follow.
    EXPECT_EQ(host.events.mid(0, 4), (QStringList{"open", "ask", "identify", "close"}));
    EXPECT_NE(state.PortName, QStringLiteral("USB"));
}

TEST_F(UnitSearch, ABridgeThatWillNotOpenIsTriedOnceButItsAttemptsCount)
{
    usb.descriptions = {QStringLiteral("Vistan A"), QStringLiteral("Vistan B")};
    // The first bridge fails its one open and is not opened again, yet its 56 attempts are still
    // shown.
    host.opens = [](const SearchAttempt &a) { return a.usbDescription != QLatin1String("Vistan A"); };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::NotFound);
    EXPECT_EQ(host.attempts.size(), 2 * 56 + 448);
    // The second bridge opens at all 56 of its attempts; no serial port opens alone because none
    // answers a probe.
    EXPECT_EQ(host.events.count(QStringLiteral("open")), 1 + 56);
    EXPECT_EQ(host.asked, 56);
}

TEST_F(UnitSearch, TwinBridgesOfOneDescriptionAreEachTriedAndRefusedApart)
{
    usb.descriptions = {QStringLiteral("QDX104"), QStringLiteral("FT232R USB UART"), QStringLiteral("QDX104"),
                        QStringLiteral("QDX104")};
    // The first twin will not open, the second is silent, the third answers at address 1.
    host.opens = [](const SearchAttempt &a) { return a.usbIndex != 0; };
    host.answers = [](const SearchAttempt &a) {
        return a.usbIndex == 3 && a.address == 1 && a.speedNumber == 2 ? QStringLiteral("0,DA104") : QString();
    };
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Found);
    // At address 0, three twins × 7 speeds; at address 1, 7 on index 0, 7 on index 2 and speeds 1
    // and 2 on index 3, giving 37.
    ASSERT_EQ(host.attempts.size(), 3 * 7 + 2 * 7 + 2);
    QList<int> tried;
    for (const SearchAttempt &a : host.attempts) {
        if (!tried.contains(a.usbIndex))
            tried << a.usbIndex;
    }
    // Index 1 is never tried, since its description is not accepted; index 0 failing does not
    // exclude its twins with the same description.
    EXPECT_EQ(tried, (QList<int>{0, 2, 3}));
    // One open for index 0, 7 each for index 2 at both addresses and for index 3 at address 0,
    // then 2 on index 3 at address 1.
    EXPECT_EQ(host.events.count(QStringLiteral("open")), 1 + 7 + 7 + 7 + 2);
    EXPECT_EQ(host.results, QStringList{QStringLiteral("USB, Baud: 38400, Adresa:1 - DA104")});
}

TEST_F(UnitSearch, AFailingListingIsShownAndTheSerialSearchGoesOn)
{
    usb.descriptions = {QStringLiteral("QDX104")};
    // The description listing fails with an I/O error.
    usb.failures[QStringLiteral("description")] = UsbStatus::IoError;
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::NotFound);
    // The listing error text is shown first, then all 448 serial attempts run and the not-found
    // box follows.
    EXPECT_EQ(host.attempts.size(), 448);
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_EQ(prompts.texts()[0], QStringLiteral("GetFTDeviceDescription - General IO Error..."));
    EXPECT_TRUE(prompts.texts()[1].startsWith(QString::fromUtf8("Žádná jednotka nebyla nalezena")));
}

TEST_F(UnitSearch, StoppingEndsAfterTheCurrentAttemptWithoutAMessage)
{
    // Heard after each probe of eight ports.
    host.goOn = [](int done) { return done < 20; };
    // A previous operation, which the search also clears when it is stopped.
    state.CurrentOperation = QStringLiteral("check");
    EXPECT_EQ(SearchSerialPorts(state, host), SearchOutcome::Stopped);
    EXPECT_EQ(host.attempts.size(), 24);
    EXPECT_EQ(host.events.count(QStringLiteral("probe")), 3);
    EXPECT_FALSE(host.linkOpen);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(state.CurrentOperation.isEmpty());
    ASSERT_FALSE(logText().isEmpty());
    // A stop leaves only a line in the activity log, with no message box.
    EXPECT_TRUE(logText().last().endsWith(QString::fromUtf8("] Hledání jednotky přerušeno"))) << logText().last().toStdString();
}

TEST(UsbDeviceAccepted, WordsAreContainedAnywhereCaseAsGiven)
{
    // The match is a case-sensitive substring search: the word may sit anywhere in the
    // description, even after 300 characters or among non-ASCII letters, and a null description is
    // refused.
    const struct { QString description; bool accepted; } cases[] = {
        {QStringLiteral("QDX104"), true},
        {QStringLiteral("xxQDX104yy"), true},
        {QStringLiteral("qdx104"), false},
        {QStringLiteral("Vistan"), true},
        {QStringLiteral("VISTAN"), false},
        {QStringLiteral("ONDRIX USB-232"), true},
        {QStringLiteral("ONDRIX USB 232"), false},
        {QString(), false},
        {QString(300, QLatin1Char('a')) + QStringLiteral("Vistan"), true},
        {QString::fromUtf8("Řadič Vistan č. 2"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(usbDeviceAccepted(c.description), c.accepted) << c.description.toStdString();
}

} // namespace
} // namespace kemrul
