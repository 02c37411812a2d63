/*
 * Checks how motor definition files are found by their configuration number and loaded into the
 * per-axis driver configurations, both for a whole machine file and for one axis picked by hand.
 * Each test writes small .motdef and .machdef files into the environment's definitions folder and
 * calls the loader on a FakeUnitWindow. It then reads back the shared driver configurations, the
 * four motor labels and the window's recorded calls. RecordingHost stands in for the driver host
 * so the single-axis path can be watched at the moment it shows the axis.
 */
#include "files/MachineDefinition.h"

#include "driver/DriverDefinition.h"
#include "driver/DriverHost.h"
#include "support/UiTestHelpers.h"
#include "unit/SettingsFixture.h"
#include "support/WriteFile.h"

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// A host with no link and a closed port that records each axis it is asked to show, together with
// the loading mark and the IRun field as they are at that moment.
class RecordingHost : public DriverHost
{
public:
    Link *driverLink() override { return nullptr; }
    bool portOpen() override { return false; }
    // Captures state during the call, so a test can tell whether the loading mark was still set
    // and whether the fields were already loaded when the axis was shown.
    void ShowDriverConfig(int axis) override
    {
        shown << axis;
        loadingWhileShown = driverMarks().loading;
        irunShown = driverConfig(axis).field(DriverField::IRun);
    }
    QList<int> shown;
    bool loadingWhileShown = false;
    // Stays -1 until ShowDriverConfig runs.
    int irunShown = -1;
};

class MotorLoadTest : public ::testing::Test
{
protected:
    // The configurations are reached through driverConfigs() rather than owned by the fixture, so
    // they are emptied here and again in the destructor; without that, values left by one test
    // would feed the next.
    MotorLoadTest()
    {
        QDir().mkpath(env.definitionsFolder());
        driverConfigs() = {};
    }
    ~MotorLoadTest() override { driverConfigs() = {}; }

    // Writes the file into the definitions folder and returns its full path, which the tests pass
    // straight to the loaders.
    QString defFile(const QString &name, const QByteArray &content) const
    {
        return test::writeFile(env.definitionsFolder() + QLatin1Char('/') + name, content);
    }

    // The texts the window was given for these labels, in order.
    QStringList labelTexts() const
    {
        QStringList out;
        for (const char *axis : {"X", "Y", "Z", "A"})
            out << window.controls.textOf(QStringLiteral("LbMotor") + QLatin1String(axis));
        return out;
    }

    // Shorthand for the IRun field of one axis, the value most tests use to tell which file an
    // axis was loaded from.
    static std::int32_t irun(int axis) { return driverConfig(axis).field(DriverField::IRun); }

    test::UiEnvironment env;
    test::UnitImage image;
    test::FakeUnitWindow window{image};
};

TEST_F(MotorLoadTest, AMachineWrittenAndReadBackReloadsEachAxisByItsNumber)
{
    defFile("krokac.motdef", "CfgId=3\r\nIRun=20\r\nMRes=4\r\n");
    defFile("maly.motdef", "CfgId=7\r\nIRun=10\r\n");
    defFile("pozdni.motdef", "Kemrul config v2.3- Drv def. file\r\nCfgId=9\r\nIRun=30\r\n");
    // Axes 0 and 2 share number 3, so both must come back from krokac.motdef.
    driverConfig(0).CfgId = 3;
    driverConfig(1).CfgId = 7;
    driverConfig(2).CfgId = 3;
    driverConfig(3).CfgId = 9;
    const QString machine = env.definitionsFolder() + QStringLiteral("/stroj.machdef");
    WriteMachineDefinition(machine, driverConfigs());

    // Emptying the configurations after the write proves that the values after the load come from
    // the files. IRun 5 on axis 3 marks an axis the load must leave alone.
    driverConfigs() = {};
    driverConfig(3).field(DriverField::IRun) = 5;
    LoadMachineDefinition(window, machine);

    EXPECT_EQ(driverConfig(0).CfgId, 3);
    EXPECT_EQ(irun(0), 20);
    EXPECT_EQ(driverConfig(0).field(DriverField::MRes), 4);
    EXPECT_EQ(irun(1), 10);
    EXPECT_EQ(irun(2), 20);
    // Its number is not on the first line: never found, the axis stays.
    EXPECT_EQ(irun(3), 5);
    EXPECT_EQ(labelTexts(), (QStringList{"krokac", "maly", "krokac", ""}));
    EXPECT_EQ(window.calls, QStringList{"UpdateDriverLabels"});
    EXPECT_TRUE(env.prompter.messages.empty());
}

TEST_F(MotorLoadTest, MachineLinesPickTheFirstDefinitionOfANumber)
{
    defFile("a.motdef", "CfgId=12\r\nIRun=11\r\n");
    defFile("b.motdef", "CfgId=12\r\nIRun=22\r\n");
    defFile(QStringLiteral("neznámý.motdef"), "CfgId=1\r\nIRun=31\r\n");
    // The key is matched whatever its case, and "12.9" still picks motor 12. Both a.motdef and
    // b.motdef claim 12, and axis Z gets IRun 11 from a.motdef, the first of the two. "abc" and 99
    // match no file, so X and Y keep their cleared values and empty labels.
    LoadMachineDefinition(window, defFile("m.machdef", "motorz=12.9\r\nMotorY=abc\r\nMotorX=99\r\n"));
    EXPECT_EQ(irun(2), 11);
    EXPECT_EQ(irun(0), 0); // 99 is nobody's number, whatever file is called "neznámý"
    EXPECT_EQ(irun(1), 0);
    EXPECT_EQ(labelTexts(), (QStringList{"", "", "a", ""}));
}

TEST_F(MotorLoadTest, MotorZeroIsNoMotorSoItsAxisStaysAsItIs)
{
    // A motor saved with the number of an unknown motor, and a machine saved with Z and A unknown.
    defFile("zadny.motdef", "CfgId=0\r\nIRun=20\r\n");
    defFile("krokac.motdef", "CfgId=3\r\nIRun=10\r\n");
    // Z is preset to IRun 5 so that the check below can show that number 0 leaves it untouched
    // even though zadny.motdef is saved with number 0.
    driverConfig(2).field(DriverField::IRun) = 5;
    LoadMachineDefinition(window, defFile("m.machdef", "MotorX=3\r\nMotorY=3\r\nMotorZ=0\r\nMotorA=0\r\n"));
    EXPECT_EQ(irun(0), 10);
    EXPECT_EQ(irun(2), 5);
    EXPECT_EQ(irun(3), 0);
    EXPECT_EQ(labelTexts(), (QStringList{"krokac", "krokac", "", ""}));
    EXPECT_EQ(FindMotorName(0), UnknownMotorName);
    EXPECT_TRUE(FindMotorFile(0).isEmpty());
}

TEST_F(MotorLoadTest, AMachineLoadsTheMotorFileAsTheFolderSpellsIt)
{
    // The folder spells the extension in capitals; the file is still found, and its label keeps
    // the name as the folder spells it.
    defFile("Velky2.MOTDEF", "CfgId=8\r\nIRun=27\r\n");
    LoadMachineDefinition(window, defFile("m.machdef", "MotorY=8\r\n"));
    EXPECT_EQ(irun(1), 27);
    EXPECT_EQ(labelTexts(), (QStringList{"", "Velky2", "", ""}));
}

TEST_F(MotorLoadTest, AMissingMachineFileIsToldAndChangesNothing)
{
    // No such file exists: the load must show one "not found" message and make no window call at
    // all.
    LoadMachineDefinition(window, env.definitionsFolder() + QStringLiteral("/pryc.machdef"));
    EXPECT_EQ(env.prompter.texts(),
              QStringList{QStringLiteral("Soubor ") + env.definitionsFolder() + QStringLiteral("/pryc.machdef nenalezen")});
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(MotorLoadTest, ThePickerLoadsPacksAndShowsTheChosenMotor)
{
    // The name has two dots, and the label below keeps "velky.motor", so only the last suffix is
    // dropped.
    const QString path = defFile("velky.motor.motdef", "CfgId=4\r\nIRun=31\r\nIHold=10\r\nIHoldDelay=6\r\n");
    RecordingHost host;
    LoadMotorDefinition(window, &host, 1, path);

    EXPECT_EQ(driverConfig(1).CfgId, 4);
    // Worked from the fields: IHoldDelay 6 in bits 16 and up, IRun 31 (0x1F) in bits 8 to 15 and
    // IHold 10 (0x0A) in the low byte give 0x00061F0A.
    EXPECT_EQ(driverConfig(1).image(DriverRegister::IHOLD_IRUN), 0x00061F0Au); // packed from the fields
    EXPECT_EQ(host.shown, QList<int>{1});
    // The axis is shown while the loading mark is set and after the fields are filled in (IRun
    // 31); the mark is cleared once the load returns.
    EXPECT_TRUE(host.loadingWhileShown);
    EXPECT_EQ(host.irunShown, 31);
    EXPECT_FALSE(driverMarks().loading);
    EXPECT_EQ(window.controls.textOf("LbMotorY"), QStringLiteral("velky.motor"));
    EXPECT_EQ(window.calls, QStringList{"UpdateDriverLabels"});
}

TEST_F(MotorLoadTest, ThePickerWithoutASelectionKeepsTheRecordAndEmptiesTheLabel)
{
    driverConfig(2).field(DriverField::IRun) = 9;
    driverConfig(2).image(DriverRegister::CHOPCONF) = 0x2000; // a bit no field covers; a pack would clear it
    const DriverAxisConfig before = driverConfig(2);
    window.controls.text["LbMotorZ"] = QStringLiteral("starý");
    RecordingHost host;
    // An empty path stands for no file chosen: the configuration must stay equal to the copy taken
    // before, but the label is still emptied and the labels still updated.
    LoadMotorDefinition(window, &host, 2, QString());
    EXPECT_EQ(driverConfig(2), before);
    EXPECT_EQ(window.controls.textOf("LbMotorZ"), QString());
    EXPECT_EQ(window.calls, QStringList{"UpdateDriverLabels"});
}

} // namespace
