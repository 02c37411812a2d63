/*
 * Tests the machine definition format. WriteMachineDefinition writes four CRLF lines of
 * configuration numbers. ReadMachineMotors parses each line loosely but rejects the whole file on
 * a number beyond 32 bits, and tells the operator when the file is missing. DriverLabelSteps turns
 * driver fields into label texts. The fixture writes each content to one file in a temporary
 * folder and installs a recording prompter, so messages to the operator can be checked. The motors
 * helper flattens a read into "axis:cfgId" strings so cases compare as lists.
 */
#include "files/MachineDefinition.h"

#include "base/Error.h"
#include "base/Prompter.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

class MachineDefinitionTest : public ::testing::Test
{
protected:
    // Every call overwrites the same m.machdef, so one test can read several contents in turn.
    QString file(const QByteArray &content) { return test::writeFile(dir.filePath("m.machdef"), content); }

    // "axis:cfgId" per motor.
    QStringList motors(const QByteArray &content)
    {
        QStringList out;
        const auto read = ReadMachineMotors(file(content));
        // A read with no value fails the test but still yields an empty list, so the comparison
        // after it still shows the content.
        EXPECT_TRUE(read.has_value());
        for (const MachineMotor &m : read.value_or(std::vector<MachineMotor>{}))
            out << QStringLiteral("%1:%2").arg(m.axis).arg(m.cfgId);
        return out;
    }

    // Fails unless every step is SetText; a later step for the same control replaces the earlier
    // text.
    static QHash<QString, QString> labels(const UiSteps &steps)
    {
        QHash<QString, QString> out;
        for (const UiStep &s : steps) {
            EXPECT_EQ(s.kind, UiStep::Kind::SetText);
            out[s.control] = s.text;
        }
        return out;
    }

    QTemporaryDir dir;
    RecordingPrompter prompter;
    // Declared after prompter, so it is destroyed first and never outlives the prompter it
    // installs.
    ScopedPrompter scoped{prompter};
};

TEST_F(MachineDefinitionTest, WriterGivesFourLinesOfConfigurationNumbers)
{
    // Entry 2 is never set, so the expected output has MotorZ=0 between Y and A.
    DriverConfigTable configs{};
    configs[0].CfgId = 12;
    configs[1].CfgId = -3;
    configs[3].CfgId = 2147483647;
    const QString path = dir.filePath("w.machdef");
    WriteMachineDefinition(path, configs);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("MotorX=12\r\nMotorY=-3\r\nMotorZ=0\r\nMotorA=2147483647\r\n"));
}

TEST_F(MachineDefinitionTest, ReaderCases)
{
    struct Case
    {
        const char *content;
        QStringList expected;
    };
    // Axes map X=0, Y=1, Z=2, A=3. Names match in any case, fractions are cut toward zero, 2*3+1
    // is evaluated to 7, and trailing text such as " mm" is ignored. Order and repeated axes are
    // kept. The fifth content yields no motor from any of its lines.
    const Case cases[] = {
        {"motorz=12.9", {"2:12"}},
        {"MotorZ=abc", {}},
        {"MotorX=-3.7", {"0:-3"}},                     // toward zero
        {"MOTORY=2*3+1", {"1:7"}},
        {"MotorA = 5\r\nMotorA\r\n=5\r\nMotor=1\r\nCfgId=3", {}},
        {"MotorA=5\nMotorX=1\nMotorA=6", {"3:5", "0:1", "3:6"}},
        {"MotorX=7 mm", {"0:7"}},
        {"MotorX=2147483647\r\nMotorY=-2147483648", {"0:2147483647", "1:-2147483648"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(motors(c.content), c.expected);
    }
    // None of these contents, not even unusable ones, makes the reader speak to the operator.
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MachineDefinitionTest, ANumberBeyond32BitsRejectsTheWholeFile)
{
    for (const char *line : {"MotorY=2147483648", "MotorY=-2147483649", "MotorY=1E300"}) {
        SCOPED_TRACE(line);
        const QString path = file(QByteArray("MotorX=1\r\n") + line + "\r\n");
        try {
            ReadMachineMotors(path);
            ADD_FAILURE() << "accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.text().contains(path) && e.text().contains(QStringLiteral("řádku 2"))
                        && e.text().contains(QLatin1String(line)))
                << e.text().toStdString();
        }
    }
}

TEST_F(MachineDefinitionTest, AMissingFileIsTold)
{
    const QString path = dir.filePath("none.machdef");
    EXPECT_FALSE(ReadMachineMotors(path).has_value());
    // A missing file throws nothing: the operator is told and the result has no value.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Soubor ") + path + QStringLiteral(" nenalezen")});
}

TEST_F(MachineDefinitionTest, AnyContentIsReadWithoutACrash)
{
    QByteArray content;
    for (int i = 0; i < 4096; ++i)
        content += char((i * 29) % 256);
    content += "\nMotorY=4\n" + QByteArray(100000, '9') + "\r\n";
    for (int i = 0; i < 10000; ++i)
        content += "MotorZ=" + QByteArray::number(i) + "\r\n";
    content += "MotorA=" + QByteArray(100000, '1'); // cut to 255 characters: far beyond 32 bits
    EXPECT_THROW(ReadMachineMotors(file(content)), Error);
    // Without the final MotorA line, the same content reads. The binary block and the line of
    // nines give nothing, leaving MotorY=4 plus 10000 MotorZ lines: 10001 in all.
    const QStringList read = motors(content.left(content.lastIndexOf("MotorA")));
    ASSERT_EQ(read.size(), 10001);
    EXPECT_EQ(read.first(), "1:4");
    EXPECT_EQ(read.last(), "2:9999");
}

TEST_F(MachineDefinitionTest, DriverLabelsShowCurrentsAndMicrosteps)
{
    DriverConfigTable configs{};
    configs[0].field(DriverField::IRun) = 31;
    configs[0].field(DriverField::IHold) = 15;
    configs[0].field(DriverField::MRes) = 0;
    configs[1].field(DriverField::IRun) = 7;
    configs[1].field(DriverField::MRes) = 8;
    configs[2].field(DriverField::MRes) = 9;
    configs[3].field(DriverField::MRes) = -1;
    // Currents show as (value+1)×0.1375 A: 31 gives 4.400 and 15 gives 2.200. Microsteps show as
    // 1/(256>>MRes): 0 gives 1/256 and 8 gives 1/1. MRes 9 and -1 give no label. That leaves IRun
    // and IHold for all four axes plus MRes for X and Y.
    const auto shown = labels(DriverLabelSteps(configs));
    EXPECT_EQ(shown.value("LbIrunX"), QStringLiteral("4.400 [A peak]"));
    EXPECT_EQ(shown.value("LbIholdX"), QStringLiteral("2.200 [A peak]"));
    EXPECT_EQ(shown.value("LbMresX"), QStringLiteral("1/256"));
    EXPECT_EQ(shown.value("LbIrunY"), QStringLiteral("1.100 [A peak]"));
    EXPECT_EQ(shown.value("LbMresY"), QStringLiteral("1/1"));
    EXPECT_FALSE(shown.contains("LbMresZ"));
    EXPECT_FALSE(shown.contains("LbMresA"));
    EXPECT_TRUE(shown.contains("LbIholdA"));
    EXPECT_EQ(shown.size(), 4 * 2 + 2);
}

} // namespace
