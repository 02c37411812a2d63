// The sample definitions that scripts/run.sh puts into the demo must be what the readers take.

#include "driver/DriverDefinition.h"
#include "files/MachineDefinition.h"
#include "files/PinDefinition.h"

#include "base/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// The folder of sample files, given to the build as KEMRUL_SAMPLES_DIR.
const QString kSamples = QStringLiteral(KEMRUL_SAMPLES_DIR);

// Names of files in the sample folder that match the mask, sorted by name so the order is the same
// on every run.
QStringList samples(const char *mask)
{
    return QDir(kSamples).entryList({QLatin1String(mask)}, QDir::Files, QDir::Name);
}

TEST(SampleDefinitions, EveryMotorIsFoundByItsNumberAndItsImagesMatchItsFields)
{
    const QStringList motors = samples("*.motdef");
    // At least two motors, so the check that numbers are unique has something to compare.
    ASSERT_GE(motors.size(), 2);
    QList<std::int32_t> numbers;
    for (const QString &name : motors) {
        SCOPED_TRACE(name.toStdString());
        DriverAxisConfig read{};
        ReadDriverDefinition(kSamples + QLatin1Char('/') + name, read);
        EXPECT_NE(read.CfgId, 0);
        // Two samples with one number would leave one of them never found, since lookup by number
        // picks a single file.
        EXPECT_FALSE(numbers.contains(read.CfgId)) << "two samples share a number";
        numbers << read.CfgId;
        // Lookup by number in the sample folder must give this file's name without its last
        // suffix.
        EXPECT_EQ(FindMotorName(read.CfgId, kSamples), QFileInfo(name).completeBaseName());
        // A machine load does not pack: the file's images must already be its fields.
        DriverAxisConfig packed = read;
        PackDriverRegisters(packed);
        // Packing the read fields must reproduce the register images the file holds.
        EXPECT_EQ(packed.images, read.images);
        EXPECT_GT(read.field(DriverField::IRun), 0);
    }
}

TEST(SampleDefinitions, TheMachineAndPinSamplesReadWithoutComplaint)
{
    RecordingPrompter prompter;
    ScopedPrompter scoped(prompter);
    const QStringList machines = samples("*.machdef");
    ASSERT_EQ(machines.size(), 1);
    const auto motors = ReadMachineMotors(kSamples + QLatin1Char('/') + machines.first());
    // The machine sample must read and give one motor per axis, four in all.
    ASSERT_TRUE(motors.has_value());
    ASSERT_EQ(motors->size(), 4u);
    for (const MachineMotor &m : *motors) {
        // Number 0 means no motor, so only the other axes must name a known motor file.
        if (m.cfgId != 0) {
            EXPECT_NE(FindMotorName(m.cfgId, kSamples), UnknownMotorName) << m.axis;
        }
    }

    const QStringList pins = samples("*.pindef");
    ASSERT_EQ(pins.size(), 1);
    const UiSteps steps = ReadPinDefinition(kSamples + QLatin1Char('/') + pins.first());
    // Every control of the format is set.
    std::size_t controls = 0;
    // Counts the format's lines that have a control; the pin sample must give one step for each of
    // them.
    for (int i = 0; i < pinDefinitionLineCount(); ++i)
        controls += pinDefinitionLines()[i].control ? 1 : 0;
    EXPECT_EQ(steps.size(), controls);
    EXPECT_TRUE(prompter.messages.empty());
}

} // namespace
