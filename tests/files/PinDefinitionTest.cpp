/*
 * Tests reading and writing pin definition files, whose key=value lines hold the item selections
 * of named combo boxes and radio buttons. WritePinDefinition takes a ControlSnapshot's item
 * indexes and writes the format's lines in a fixed order, turning list indexes into pin numbers.
 * ReadPinDefinition turns lines back into SelectItem UI steps, reports a missing file through the
 * prompter and throws Error on a bad number. The format's lines, each with its control and value
 * kind, come from pinDefinitionLines().
 */
#include "files/PinDefinition.h"

#include "base/Error.h"
#include "base/Prompter.h"
#include "unit/RegisterMap.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

class PinDefinitionTest : public ::testing::Test
{
protected:
    // Every test writes the same p.pindef, so each call replaces the content before it.
    QString file(const QByteArray &content) { return test::writeFile(dir.filePath("p.pindef"), content); }

    // "control=index" per selection, in order.
    static QStringList selections(const UiSteps &steps)
    {
        QStringList out;
        for (const UiStep &s : steps) {
            // Each step the reader gives must be a selection; another kind fails the test here.
            EXPECT_EQ(s.kind, UiStep::Kind::SelectItem);
            out << s.control + QLatin1Char('=') + QString::number(s.index);
        }
        return out;
    }

    // Reads the content and returns "control=index" per step.
    QStringList read(const QByteArray &content) { return selections(ReadPinDefinition(file(content))); }

    // Every control of the file with a selection of its own, so that a swap of two shows.
    static ControlSnapshot distinctControls()
    {
        ControlSnapshot c;
        int n = 0;
        // The counter advances only for lines with a control. Output pins then cycle through 1 to
        // 12, input pins through 1 to 5 and polarities through 0 and 1, so neighbouring controls
        // of one kind differ.
        for (int i = 0; i < pinDefinitionLineCount(); ++i) {
            const PinDefinitionLine &line = pinDefinitionLines()[i];
            if (!line.control)
                continue;
            const QString name = QLatin1String(line.control);
            switch (line.kind) {
            case PinValueKind::OutputPin: c.itemIndex[name] = 1 + n % 12; break;
            case PinValueKind::InputPin: c.itemIndex[name] = 1 + n % 5; break;
            case PinValueKind::Polarity: c.itemIndex[name] = n % 2; break;
            case PinValueKind::PwmFrequency: c.itemIndex[name] = 7; break;
            default: break;
            }
            ++n;
        }
        return c;
    }

    QTemporaryDir dir;
    RecordingPrompter prompter;
    // Installs the recording prompter for the fixture's life, so messages from the reader land in
    // prompter.messages.
    ScopedPrompter scoped{prompter};
};

TEST_F(PinDefinitionTest, WriterProducesTheLinesOfTheFormatInOrder)
{
    ControlSnapshot c;
    // The trailing comments give the pin each list index is written as.
    c.itemIndex["CboxPinClkX"] = 10;        // pin 14
    c.itemIndex["CLKXpolarity"] = 1;
    c.itemIndex["CboxPinDirY"] = 12;        // pin 17
    c.itemIndex["CboxPinRefZ"] = 5;         // pin 15
    c.itemIndex["CboxPWMfreq"] = 3;
    c.itemIndex["RbtnSpindlePWMPolarity"] = 1;
    c.itemIndex["CboxPinCoverLock"] = 2;
    c.itemIndex["CboxPinIn13"] = 1;         // pin 10
    // Every other control has no selection: pins as 0, indexes as -1.
    const QString path = dir.filePath("w.pindef");
    WritePinDefinition(path, c);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Name=Custom\r\n\r\n"
                                      "ClkX=14\r\nClkY=0\r\nClkZ=0\r\nClkA=0\r\n\r\n"
                                      "ClkXPolarity=1\r\nClkYPolarity=-1\r\nClkZPolarity=-1\r\nClkAPolarity=-1\r\n\r\n"
                                      "DirX=0\r\nDirY=17\r\nDirZ=0\r\nDirA=0\r\n\r\n"
                                      "DirXPolarity=-1\r\nDirYPolarity=-1\r\nDirZPolarity=-1\r\nDirAPolarity=-1\r\n\r\n"
                                      "RefX=0\r\nRefY=0\r\nRefZ=15\r\nRefA=0\r\n\r\n"
                                      "Spindle=0\r\nSpindlePwm=0\r\nPwmFreq=3\r\n\r\n"
                                      "SpindlePolarity=-1\r\nSpindlePwmPolarity=1\r\n\r\n"
                                      "Laser=0\r\nCool=0\r\nAirBlow=0\r\nZBreake=0\r\nMachineCover=2\r\nToolClamp=0\r\n"
                                      "ToolCover=0\r\nDriverEnable=0\r\nChargePump=0\r\n\r\n"
                                      "In4=0\r\nIn5=0\r\nIn6=0\r\nIn7=0\r\nIn8=0\r\nIn9=0\r\nIn10=0\r\nIn11=0\r\n"
                                      "In12=0\r\nIn13=10\r\n"));
}

TEST_F(PinDefinitionTest, WrittenAndReadBackRestoresEveryControl)
{
    // Written with a distinct selection per control and read back: any control lost, renamed or
    // swapped shows as a difference in the maps.
    const ControlSnapshot original = distinctControls();
    const QString path = dir.filePath("round.pindef");
    WritePinDefinition(path, original);

    ControlSnapshot restored;
    for (const UiStep &s : ReadPinDefinition(path))
        restored.itemIndex[s.control] = s.index;
    EXPECT_EQ(restored.itemIndex, original.itemIndex);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PinDefinitionTest, ReaderCases)
{
    struct Case
    {
        const char *content;
        QStringList expected;
    };
    // Keys match in any case. A pin number is written back as its list index; a number that is no
    // pin of the right kind, such as 255, gives index 0. Text, empty values, lines without "=" and
    // unknown keys are skipped without error, unlike the bad numbers of the next test.
    const Case cases[] = {
        {"clkx=5", {"CboxPinClkX=5"}},
        {"ClkX = 5", {}},                                // blanks around "=" match no key
        {"RefX=5", {"CboxPinRefX=0"}},                   // not an input pin
        {"Cool=15", {"CboxPinCool=0"}},                  // not an output pin
        {"RefX=15\r\nCool=17\r\nIn13=12", {"CboxPinRefX=5", "CboxPinCool=12", "CboxPinIn13=3"}},
        {"ClkX=255", {"CboxPinClkX=0"}},
        {"PwmFreq=-1", {}},                              // written for no selection, skipped
        {"PwmFreq=11", {"CboxPWMfreq=11"}},
        {"PwmFreq=12", {"CboxPWMfreq=-1"}},              // past the items: no selection
        {"ClkXPolarity=7", {"CLKXpolarity=1"}},          // past the items: the last one
        {"SPINDLEPWMPOLARITY=1\r\nzbreake=3", {"RbtnSpindlePWMPolarity=1", "CboxPinZBreake=3"}},
        {"Name=Custom", {}},
        {"ClkX=5\r\nClkX=6", {"CboxPinClkX=5", "CboxPinClkX=6"}}, // file order: the last wins
        {"ClkX=abc\r\nClkX=\r\nClkX\r\n=\r\n=5\r\nUnknown=3\r\n\r\n", {}},
        {"ClkY=1\nDirY=2", {"CboxPinClkY=1", "CboxPinDirY=2"}}, // LF alone ends a line too
        {"ClkA=0", {"CboxPinClkA=0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(read(c.content), c.expected);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PinDefinitionTest, ABadValueRejectsTheWholeFileNamingTheLine)
{
    const char *bad[] = {"ClkY=3.5", "ClkY=2*3", "ClkY=256", "ClkYPolarity=1E3", "ClkY=5 mm", "PwmFreq=99999999999"};
    for (const char *line : bad) {
        SCOPED_TRACE(line);
        const QString path = file(QByteArray("ClkX=5\r\n") + line + "\r\nClkZ=2\r\n");
        try {
            ReadPinDefinition(path);
            ADD_FAILURE() << "accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("řádku 2"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String(line))) << e.text().toStdString();
        }
    }
}

TEST_F(PinDefinitionTest, AMissingFileIsToldAndChangesNothing)
{
    const QString path = dir.filePath("none.pindef");
    // A missing file gives no steps and one "not found" message naming its path.
    EXPECT_TRUE(ReadPinDefinition(path).empty());
    ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("Soubor ") + path + QStringLiteral(" nenalezen")});
}

TEST_F(PinDefinitionTest, AnyContentGivesTheOutcomeOfItsReadableLines)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 37) % 256);
    // Lines of arbitrary bytes yield nothing, and the one readable line between them still gives
    // its step.
    EXPECT_EQ(read(binary + "\nClkY=2\n" + binary), QStringList{"CboxPinClkY=2"});

    // A 100000-character line before a good one does not hide it.
    EXPECT_EQ(read(QByteArray(100000, 'x') + "\r\nDirX=3"), QStringList{"CboxPinDirX=3"});
    // Cut to 255 characters, a long number is still no plain whole number of 32 bits.
    EXPECT_THROW(read("ClkX=" + QByteArray(100000, '7')), Error);
    EXPECT_EQ(read("ClkX=4"), QStringList{"CboxPinClkX=4"}); // no line end at all
    EXPECT_EQ(read(QString::fromUtf8("Název=Žluťoučký\r\nLaser=9").toUtf8()), QStringList{"CboxPinLaser=9"});

    // 10000 lines alternate In4=10 and In4=11. i = 9999 is odd, so the last line is In4=11, which
    // reads as index 2.
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "In4=" + QByteArray::number(10 + i % 2) + "\r\n";
    const QStringList manySteps = read(many);
    ASSERT_EQ(manySteps.size(), 10000);
    EXPECT_EQ(manySteps.last(), "CboxPinIn4=2");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PinDefinitionTest, AFileThatCannotBeWrittenIsAnError)
{
    // The folder does not exist, so the file cannot be created and the write must throw an Error
    // naming the path.
    const QString path = dir.filePath("no-such-folder/p.pindef");
    try {
        WritePinDefinition(path, distinctControls());
        ADD_FAILURE() << "written";
    } catch (const Error &e) {
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
    }
}

} // namespace
