// A FIFO or /dev/zero (or a link to either) where the utility expects one of its files: every
// reader refuses it at once with an error naming the file, scans and lists pass it by, and
// nothing waits for ever or spins.

#include "app/LastPort.h"
#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "base/Error.h"
#include "driver/DriverDefinition.h"
#include "files/DefinitionFiles.h"
#include "files/MachineDefinition.h"
#include "files/PelmarImport.h"
#include "files/PinDefinition.h"
#include "link/Async.h"
#include "link/PortMap.h"
#include "link/ui/PortSetupDialog.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"
#include "unit/SettingsFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>

using namespace kemrul;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Each kind of file the utility reads, by its place and its reader. The reader throws Error
// (or, for the port map, says why there is no path).
struct Reader
{
    const char *what;
    const char *file; // in the definitions folder
    std::function<QString(const QString &path)> read; // the error text
};

template<class F>
QString errorOf(F f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.text();
    }
    return {};
}

const Reader Readers[] = {
    {"settings file", "unit.kset", [](const QString &p) { return errorOf([&] { ReadSettingsFile(p); }); }},
    {"driver definition", "motor.motdef",
     [](const QString &p) {
         DriverAxisConfig c;
         return errorOf([&] { ReadDriverDefinition(p, c); });
     }},
    {"pin definition", "pins.pindef", [](const QString &p) { return errorOf([&] { ReadPinDefinition(p); }); }},
    {"machine definition", "stroj.machdef", [](const QString &p) { return errorOf([&] { ReadMachineMotors(p); }); }},
    {"configuration import", "stroj.cfg",
     [](const QString &p) {
         PelmarInputs inputs;
         UiSteps steps;
         return errorOf([&] { ReadConfigurationFile(p, inputs, steps); });
     }},
    {"last port", "lastport",
     [](const QString &) {
         RunState state;
         return errorOf([&] { ReadLastPort(state); });
     }},
    {"port map", "ports", [](const QString &) { return portDevice(QStringLiteral("COM2")).error; }},
};

class StrangeFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(env.definitionsFolder());
        qunsetenv("KEMRUL_COM2"); // the port map decides
    }

    // Puts `kind` at `path`: a FIFO, /dev/zero itself through a link, or a link to a FIFO.
    static void place(const QString &kind, const QString &path)
    {
        QFile::remove(path);
        if (kind == QLatin1String("fifo")) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            const QString fifo = path + QStringLiteral(".fifo");
            QFile::remove(fifo);
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            ASSERT_TRUE(QFile::link(fifo, path));
        }
    }

    test::UiEnvironment env;
};

TEST_F(StrangeFiles, EveryReaderRefusesAFifoAndDevZeroAtOnce)
{
    for (const Reader &r : Readers) {
        for (const char *kind : {"fifo", "zero", "link to fifo"}) {
            SCOPED_TRACE(std::string(r.what) + " as " + kind);
            const QString path = env.definitionsFolder() + QLatin1Char('/') + QLatin1String(r.file);
            place(QLatin1String(kind), path);
            const auto begin = Clock::now();
            const QString error = r.read(path);
            EXPECT_LT(Clock::now() - begin, 2s);
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
            QFile::remove(path);
        }
    }
}

// The start-up of a unit with integrated drivers looks up each axis's motor among the driver
// definitions; the lists the operator picks from show only files.
TEST_F(StrangeFiles, ScansAndListsPassThemBy)
{
    const QString def = env.definitionsFolder();
    place(QStringLiteral("zero"), def + "/a-zero.motdef");
    place(QStringLiteral("fifo"), def + "/b-fifo.motdef");
    place(QStringLiteral("link to fifo"), def + "/c-fifo.pindef");
    QFile motor(def + "/d-motor.motdef");
    ASSERT_TRUE(motor.open(QIODevice::WriteOnly));
    motor.write("CfgId=7\r\n");
    motor.close();

    const auto begin = Clock::now();
    EXPECT_EQ(FindMotorName(7), QStringLiteral("d-motor"));
    EXPECT_EQ(DefinitionFileNames(QStringLiteral(".motdef")), QStringList{"d-motor.motdef"});
    EXPECT_TRUE(DefinitionFileNames(QStringLiteral(".pindef")).isEmpty());
    EXPECT_LT(Clock::now() - begin, 2s);

    test::SimUnit unit("DU76");
    ProgramWindows windows = createProgramWindows({});
    windows.term->startUpReplyTimeoutMs = 300;
    windows.term->runStartUp();
    EXPECT_TRUE(windows.term->state().UnitIdentified);
    EXPECT_LT(Clock::now() - begin, 30s);
    windows.reset();
    AsyncClose();
}

// A ports file that is there but cannot be read: no fallback to /dev/ttyUSBn for that open,
// and the port dialog's open says so, naming the file.
TEST_F(StrangeFiles, AnUnreadablePortMapIsSaidAndNotFallenBackFrom)
{
    const QString ports = env.definitionsFolder() + "/ports";
    ASSERT_TRUE(QDir().mkpath(ports)); // a folder: there, and no file to read
    const PortDevice device = portDevice(QStringLiteral("COM2"));
    EXPECT_EQ(device.path, QString());
    EXPECT_TRUE(device.error.contains(QDir::toNativeSeparators(ports))) << device.error.toStdString();
    EXPECT_EQ(devicePathForPort(QStringLiteral("COM2")), QString());

    SerialLink link;
    EXPECT_FALSE(link.open(QStringLiteral("COM2"), 115200, 'n', 1, 8));
    EXPECT_EQ(link.openFailure(), PortOpenFailure::PortsFileUnreadable);
    EXPECT_EQ(link.openFailureText(), device.error);

    ProgramWindows windows = createProgramWindows({});
    env.prompter.clear();
    windows.setup->selectPort(2);
    windows.setup->BtnOpenClick();
    EXPECT_EQ(env.prompter.texts(), QStringList{device.error});
    EXPECT_TRUE(env.logLines().contains(device.error)) << env.logLines().join('|').toStdString();
    EXPECT_FALSE(windows.term->state().PortOpen);
    windows.reset();

    // Readable again: the map is read anew.
    ASSERT_TRUE(QDir(ports).removeRecursively());
    QFile file(ports);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("COM2=/dev/ttyKEMRUL9\r\n");
    file.close();
    EXPECT_EQ(portDevice(QStringLiteral("COM2")).path, QStringLiteral("/dev/ttyKEMRUL9"));
}

} // namespace
