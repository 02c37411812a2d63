// The search window over the port setup, with a scripted USB layer and no serial port behind
// any name.
#include "link/ui/UnitSearchDialog.h"

#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"
#include "base/Error.h"
#include "support/FakeUsb.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// Puts a scripted fake USB backend in place of the real one for the test's life; prefix and asked
// record what the search dialog's callbacks receive.
struct SearchWindow : ::testing::Test
{
    test::UiEnvironment env;
    test::FakeUsbScript usb;
    test::FakeUsbBackend backend{usb};
    RunState state;
    QWidget mainWindow;
    PortSetupDialog setup{state, &mainWindow, [] {}};
    QString prefix = QStringLiteral("!0");
    int asked = 0;
    // Callbacks in order: one stores the prefix it is given, one returns an empty string and
    // counts its calls, one does nothing, and one builds a frame from the current prefix, '?' and
    // a CR.
    UnitSearchDialog search{state, setup,
                            {[this](const QString &p) { prefix = p; },
                             [this] {
                                 ++asked;
                                 return QString();
                             },
                             [] {},
                             [this] { return QByteArray(prefix.toLatin1() + "?\r"); }}};

    // The backend is set in the constructor and reset last in the destructor, after both links are
    // closed, before the script and backend members are destroyed.
    SearchWindow() { setUsbBackend(&backend); }
    ~SearchWindow() override
    {
        usbLink().close();
        AsyncClose();
        setUsbBackend(nullptr);
    }
};

TEST_F(SearchWindow, ABridgeThatFailsItsSetUpIsRefusedLikeOneThatWillNotOpen)
{
    usb.descriptions = {QStringLiteral("QDX104")};
    // Setting the baud fails with IoError, so the bridge opens once but is refused before anything
    // is asked of it.
    usb.failures[QStringLiteral("baud")] = UsbStatus::IoError;
    state.ReplyTimeoutMs = 10;
    search.exec();

    EXPECT_EQ(search.outcome(), SearchOutcome::NotFound);
    // One box for the bridge, then the one for the whole search; the bridge is not asked.
    ASSERT_EQ(env.prompter.texts().size(), 2);
    EXPECT_EQ(env.prompter.texts()[0], QStringLiteral("SetBaudRate - General IO Error..."));
    EXPECT_TRUE(env.prompter.texts()[1].startsWith(QString::fromUtf8("Žádná jednotka nebyla nalezena")));
    EXPECT_EQ(usb.opened.size(), 1);
    EXPECT_EQ(asked, 0);
    // Not left held either.
    EXPECT_FALSE(usbLink().isOpen());
    // The failed bridge is closed exactly once.
    EXPECT_EQ(usb.calls.count(QStringLiteral("close")), 1);
}

TEST_F(SearchWindow, ClosedBeforeTheSearchBeganCountsAsStopped)
{
    state.CurrentOperation = QStringLiteral("check");
    // show() arms srchtim and sets the operation to "search"; closing before the timer fires must
    // disarm it, clear the operation and log the stop, leaving prefix alone.
    search.show(); // the search would begin 10 ms later
    ASSERT_TRUE(search.srchtim->isActive());
    EXPECT_EQ(state.CurrentOperation, QStringLiteral("search"));
    search.close();

    EXPECT_FALSE(search.isVisible());
    EXPECT_FALSE(search.srchtim->isActive());
    EXPECT_EQ(search.outcome(), SearchOutcome::Stopped);
    EXPECT_TRUE(state.CurrentOperation.isEmpty());
    EXPECT_EQ(prefix, QStringLiteral("!0"));
    EXPECT_EQ(env.logLines().last(), QString::fromUtf8("Hledání jednotky přerušeno"));
    EXPECT_TRUE(env.prompter.messages.empty());
    EXPECT_EQ(asked, 0);
}

TEST_F(SearchWindow, AnErrorOutOfTheIdentificationEndsTheSearch)
{
    test::SimUnit unit("ZO64MPG", 1);
    state.ReplyTimeoutMs = 200;
    // The third callback throws; srchtimTimer is called directly so the exception reaches the test
    // rather than an event loop.
    UnitSearchDialog failing{state, setup,
                             {[this](const QString &p) { prefix = p; }, [] { return QStringLiteral("0,ZO64MPG"); },
                              [] { throw Error(QStringLiteral("identification failed")); },
                              [this] { return QByteArray(prefix.toLatin1() + "?\r"); }}};
    bool thrown = false;
    try {
        failing.srchtimTimer();
    } catch (const Error &) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(failing.searching()); // the window can be closed again
}

} // namespace
