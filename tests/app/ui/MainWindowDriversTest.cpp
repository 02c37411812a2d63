/*
 * Runs the main window against a simulated unit to check driver records over the link. A DU76
 * loads every axis at start-up and stores them all on save, while another model touches none. The
 * fixture resets the global driver table around each test and closes the async link when it ends.
 * record builds a distinct packed record for each axis, used both to seed the unit and to compare
 * what was read.
 */
#include "app/ui/MainWindow.h"

#include "driver/DriverRegisters.h"
#include "link/Async.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kemrul;
using F = DriverField;
using R = DriverRegister;

namespace {

// Driver commands are the sent lines that begin with "!0M"; every other line is ignored by the
// count.
int driverLineCount(const QList<QByteArray> &lines)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("!0M"); }));
}

class MainWindowDrivers : public ::testing::Test
{
protected:
    MainWindowDrivers() { driverConfigs() = DriverConfigTable{}; }
    ~MainWindowDrivers() override
    {
        AsyncClose();
        driverConfigs() = DriverConfigTable{};
    }

    // Roomy time-outs: the simulated unit shares a busy machine.
    MainWindow &window()
    {
        m_window = std::make_unique<MainWindow>(QStringList{});
        m_window->startUpReplyTimeoutMs = 500;
        m_window->state().ReplyTimeoutMs = 500;
        m_window->exchangeTimeoutMs = 300;
        m_window->storeTimeoutMs = 500;
        return *m_window;
    }

    // Each field depends on the axis, so a record read into the wrong axis differs. For example,
    // axis 1 gives CfgId 101, IRun 11, MRes 1, THigh 1000 and Shaft set. PackDriverRegisters fills
    // the register images from the fields, and both the equality checks and the image checks
    // compare those images.
    static DriverAxisConfig record(int axis)
    {
        DriverAxisConfig c;
        c.CfgId = 100 + axis;
        c.field(F::IRun) = 10 + axis;
        c.field(F::IHold) = 3;
        c.field(F::Toff) = 3;
        c.field(F::MRes) = axis;
        c.field(F::TPowerDown) = 1;
        c.field(F::SeMin) = 1;
        c.field(F::S2VSLEVEL) = 1;
        c.field(F::THigh) = 1000 * axis;
        c.setFlag(F::Shaft, axis % 2);
        PackDriverRegisters(c);
        return c;
    }

    test::UiEnvironment env;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(MainWindowDrivers, ADu76ReadLoadsEveryAxisAndASaveStoresThemBeforeTheWriteList)
{
    test::SimUnit unit("DU76");
    unit->withUnit([](sim::UnitSim &u) {
        for (int axis = 0; axis < DriverAxisCount; ++axis) {
            const DriverAxisConfig c = record(axis);
            // Register 0x50 carries the motor CfgId. Every row of driverRegisterRows is stored
            // under its code with the record's image.
            u.setStoredDriverRegister(axis, 0x50, std::uint32_t(c.CfgId));
            for (const auto &reg : driverRegisterRows())
                u.setStoredDriverRegister(axis, reg.code, c.image(reg.id));
        }
        return 0;
    });
    // CfgId 102 is record(2), so only Z resolves to this file. X has CfgId 100 and no matching
    // file, so it stays neznámý.
    QFile motor(env.definitionsFolder() + "/Nema 23.motdef");
    ASSERT_TRUE(QDir().mkpath(env.definitionsFolder()) && motor.open(QIODevice::WriteOnly));
    motor.write("CfgId=102\r\n");
    motor.close();

    MainWindow &w = window();
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    for (int axis = 0; axis < DriverAxisCount; ++axis)
        EXPECT_EQ(driverConfig(axis), record(axis)) << axis;
    EXPECT_EQ(w.control<QLabel>("LbMotorZ")->text(), "Nema 23");
    EXPECT_EQ(w.control<QLabel>("LbMotorX")->text(), "neznámý");

    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        driverConfig(axis).field(F::IRun) = 31 - axis;
        driverConfig(axis).CfgId = 7;
        // The records are repacked so the images sent carry the new IRun and CfgId.
        PackDriverRegisters(axis);
    }
    unit->clearReceivedLines();
    env.prompter.clear();
    w.BtnSend1->click();
    EXPECT_EQ(env.prompter.texts(), QStringList{QStringLiteral("Uložení proběhlo v pořádku")});
    // The save identifies the unit first; then the drivers go, eleven commands per axis, and
    // the write list after them.
    const QList<QByteArray> lines = unit->receivedLines();
    // Find the first driver command. The 44 lines from there must all be driver commands, no
    // driver line may appear elsewhere, and more lines must follow them.
    const auto first = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("!0M"); });
    const int start = static_cast<int>(first - lines.begin());
    ASSERT_LE(start + 44, lines.size());
    EXPECT_EQ(driverLineCount(lines.mid(start, 44)), 44);
    EXPECT_EQ(driverLineCount(lines), 44);
    EXPECT_GT(lines.size(), start + 44);
    EXPECT_EQ(lines[start], "!0MXEW50,00000007");
    // start + 33 = 3 × 11 is the first command of the fourth block (axis A), which again writes
    // CfgId 7 to register 50.
    EXPECT_EQ(lines[start + 33], "!0MAEW50,00000007");
    unit->withUnit([](sim::UnitSim &u) {
        for (int axis = 0; axis < DriverAxisCount; ++axis) {
            EXPECT_EQ(u.storedDriverRegister(axis, 0x50), 7u);
            EXPECT_EQ(u.storedDriverRegister(axis, 0x10), driverConfig(axis).image(R::IHOLD_IRUN));
            EXPECT_EQ(u.storedDriverRegister(axis, 0x6C), driverConfig(axis).image(R::CHOPCONF));
        }
        return 0;
    });
}

TEST_F(MainWindowDrivers, AnotherModelNeitherLoadsNorStoresDrivers)
{
    test::SimUnit unit("ZO64MPG");
    // Set before start-up; it must survive both start-up and save, showing that the driver table
    // was neither read nor sent.
    driverConfig(0).CfgId = 5;
    MainWindow &w = window();
    w.runStartUp();
    ASSERT_TRUE(w.state().UnitIdentified);
    w.BtnSend1->click();
    EXPECT_EQ(driverLineCount(unit->receivedLines()), 0);
    EXPECT_EQ(driverConfig(0).CfgId, 5);
}
