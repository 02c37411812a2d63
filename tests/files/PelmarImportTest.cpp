/*
 * Tests the import of another program's configuration file. ReadConfigurationFile turns its lines
 * into input flags and names in PelmarInputs plus a list of UI steps; ImportPelmarConfiguration
 * asks for the file, fills the StrGridVstupy grid and normalises the numbers the steps set. The
 * fixture queues a path in a LogAndPrompter recorder so that the file dialog answers with it. It
 * keeps one PelmarInputs across imports, so names carry over from file to file. The tests compare
 * steps, bit masks, grid cells, control texts, log lines and messages.
 */
#include "files/PelmarImport.h"

#include "unit/SettingsFixture.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDir>

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

class PelmarImportTest : public ::testing::Test
{
protected:
    // Writes the content under the given name in the temporary folder, stroj.cfg unless told
    // otherwise, so calling it again overwrites the same file.
    QString file(const QByteArray &content, const QString &name = QStringLiteral("stroj.cfg"))
    {
        return test::writeFile(dir.filePath(name), content);
    }

    // "control=text" per step.
    static QStringList texts(const UiSteps &steps)
    {
        QStringList out;
        for (const UiStep &s : steps)
            out << s.control + QLatin1Char('=') + s.text;
        return out;
    }

    // Reads one cell of the input grid; the tests use columns 2 to 4 for name, polarity and
    // enabled.
    QString cell(int row, int column) const { return window.controls.cell(QStringLiteral("StrGridVstupy"), row, column); }

    // Columns 2 to 4 of rows 1 to 10, one "name|polarity|enabled" per row.
    QStringList grid() const
    {
        QStringList rows;
        for (int r = 1; r <= 10; ++r)
            rows << cell(r, 2) + QLatin1Char('|') + cell(r, 3) + QLatin1Char('|') + cell(r, 4);
        return rows;
    }

    // The queued path is what the file dialog answers with; with nothing queued, the dialog counts
    // as cancelled, as the last import test shows.
    void import(const QString &path)
    {
        log.recorder.fileNames.push_back(path);
        ImportPelmarConfiguration(window, inputs);
    }

    QTemporaryDir dir;
    test::LogAndPrompter log;
    test::UnitImage image;
    test::FakeUnitWindow window{image};
    // Shared by every import of a test, which is how names set by one file are still there after
    // the next.
    PelmarInputs inputs;
};

TEST_F(PelmarImportTest, KeyCases)
{
    struct Case
    {
        const char *content;
        QStringList steps;
        std::uint16_t enabled;
        std::uint16_t polarity;
        int input;         // whose name is checked; -1 for none
        const char *name;
    };
    // Each row gives the content, the expected steps, the enabled and polarity masks (bit n for
    // INTRn) and an input whose name to check. An INTR value reads as enabled, polarity, name:
    // "INTR3=0,1,MY SWITCH" sets only polarity bit 3 (0x0008), and the name stops at the blank.
    // Names are upper-cased and cut to 20 letters. LimitZ drops one leading minus: -120 gives 120,
    // but --5 gives -5. Keys match in any case, but not with blanks around "="; lines without "="
    // are skipped.
    const Case cases[] = {
        {"LimitZ=-120", {"HiLimitZ=120"}, 0, 0, -1, ""},
        {"LimitZ=120", {"HiLimitZ=120"}, 0, 0, -1, ""},
        {"LimitZ=--5", {"HiLimitZ=-5"}, 0, 0, -1, ""},
        {"INTR3=1,1,MYSWITCH", {}, 0x0008, 0x0008, 3, "MYSWITCH"},
        {"INTR3=0,1,MY SWITCH", {}, 0, 0x0008, 3, "MY"},
        {"intr15=1,0,konec", {}, 0x8000, 0, 15, "KONEC"},
        {"INTR5=1", {}, 0x0020, 0, 5, ""},
        {"INTR2=1,1,ABCDEFGHIJKLMNOPQRSTUVWXYZ", {}, 0x0004, 0x0004, 2, "ABCDEFGHIJKLMNOPQRST"},
        {"INTR16=1,1,X\r\nINTR03=1,1,X\r\nINTR=1,1,X\r\nINTR-1=1,1,X", {}, 0, 0, -1, ""},
        {"KrNaMmX = 800", {}, 0, 0, -1, ""},
        {"krnammx=800", {"GearX=800"}, 0, 0, -1, ""},
        {"Vmax=12,5", {"MpgMaxSpeed=12,5"}, 0, 0, -1, ""},
        {"Akcelerace=500 mm/s2\r\nVMAX\r\nLimitX", {"MpgAcc=500"}, 0, 0, -1, ""},
        {"KrNaMmY=400\nKrNaMmZ=200\nVrefX=5\nVrefY=6\nVrefZ=7\nLimitX=300\nLimitY=200\nLimitX=310",
         {"GearY=400", "GearZ=200", "RefSpeedX=5", "RefSpeedY=6", "RefSpeedZ=7", "HiLimitX=300", "HiLimitY=200",
          "HiLimitX=310"},
         0, 0, -1, ""},
        {"Vmax=", {"MpgMaxSpeed="}, 0, 0, -1, ""},
    };
    // Every case writes the same file name again and starts from empty inputs and steps, so no
    // case sees another's values.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        PelmarInputs in;
        UiSteps steps;
        ASSERT_TRUE(ReadConfigurationFile(file(c.content), in, steps));
        EXPECT_EQ(texts(steps), c.steps);
        EXPECT_EQ(in.enabled, c.enabled);
        EXPECT_EQ(in.polarity, c.polarity);
        if (c.input >= 0) {
            EXPECT_EQ(in.names[static_cast<std::size_t>(c.input)], QLatin1String(c.name));
        }
    }
}

TEST_F(PelmarImportTest, ImportFillsTheGridAndNormalisesTheNumbers)
{
    window.st.HasMpg = true;
    // Rows 1 to 8 of the grid show inputs 0 to 7 and rows 9 and 10 show inputs 14 and 15. INTR8
    // therefore has no row, yet its name is still kept. Enabled bits 0, 3, 8 and 15 give 0x0001 +
    // 0x0008 + 0x0100 + 0x8000 = 0x8109; INTR14 is saved disabled.
    const QString path = file("[Stroj]\r\nINTR0=1,0,START\r\nINTR3=1,1,MYSWITCH\r\nINTR8=1,1,SKRYTY\r\nINTR14=0,1,DVERE\r\n"
                              "INTR15=1,1,STOP\r\nkrnammx=800\r\nLimitZ=-120\r\nVmax=12,5\r\nVrefY=250\r\n");
    import(path);

    EXPECT_EQ(grid(), (QStringList{"START|0|1", "|0|0", "|0|0", "MYSWITCH|1|1", "|0|0", "|0|0", "|0|0", "|0|0",
                                   "DVERE|1|0", "STOP|1|1"}));
    EXPECT_EQ(inputs.enabled, 0x8109);
    EXPECT_EQ(inputs.names[8], QStringLiteral("SKRYTY"));
    // Normalisation rewrites the texts: the gear 800 is given six decimals, the sign of the limit
    // is dropped, Vmax 12,5 is clamped to 12 and VrefY 250 to 100.
    EXPECT_EQ(window.controls.textOf("GearX"), QStringLiteral("800.000000"));
    EXPECT_EQ(window.controls.textOf("HiLimitZ"), QStringLiteral("120"));
    EXPECT_EQ(window.controls.textOf("MpgMaxSpeed"), QStringLiteral("12"));
    EXPECT_EQ(window.controls.textOf("RefSpeedY"), QStringLiteral("100"));
    // The log names the file; what normalisation changed beyond its format is told in one message.
    EXPECT_EQ(log.lines(), (QStringList{"READ FROM PELMAR:" + QDir::toNativeSeparators(path), "READ FROM PELMAR:2 values clamped"}));
    EXPECT_EQ(log.recorder.texts(),
              QStringList{"Tyto hodnoty jsou mimo povolený rozsah a byly upraveny:\nVmax: 12,5 → 12\nVrefY: 250 → 100"});
    EXPECT_EQ(log.recorder.fileDialogTitles.size(), 1);
}

// The other program writes its names in Czech, in its own code page.
TEST_F(PelmarImportTest, CzechNamesAreUpperCasedWholeInUtf8AndInWindows1250)
{
    window.st.HasMpg = true;
    import(file("INTR0=1,0,Dveře\r\nINTR1=1,0,Čidlo_ŽÁR\r\n"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("DVEŘE"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("ČIDLO_ŽÁR"));

    // "Dveře" and "čidlo" in Windows-1250: ř is 0xF8, č 0xE8.
    import(file("INTR0=1,0,Dve\xF8" "e\r\nINTR1=1,0,\xE8idlo\r\n", QStringLiteral("stary.cfg")));
    EXPECT_EQ(cell(1, 2), QStringLiteral("DVEŘE"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("ČIDLO"));
}

TEST_F(PelmarImportTest, NamesOutliveTheImportWhileFlagsStartAgainPerFile)
{
    window.st.HasMpg = true;
    import(file("INTR1=1,1,PRVNI\r\nINTR14=1,1,DRUHY\r\n", "a.cfg"));
    import(file("INTR2=0,0,TRETI\r\nVmax=100\r\n", "b.cfg"));
    EXPECT_EQ(grid(), (QStringList{"|0|0", "PRVNI|0|0", "TRETI|0|0", "|0|0", "|0|0", "|0|0", "|0|0", "|0|0",
                                   "DRUHY|0|0", "|0|0"}));

    // A file that does not exist reads nothing: the grid shows the last import again and the
    // numbers are not normalised.
    import(file("INTR5=1,1,PATY\r\n", "c.cfg"));
    // Hand edits made after c.cfg: the failed import must redraw the grid from the kept inputs
    // (PATY with polarity 1 over "ručně"), yet leave GearX, which only normalisation would touch,
    // as "abc".
    window.controls.text["GearX"] = QStringLiteral("abc");
    window.controls.cells["StrGridVstupy"][6][2] = QStringLiteral("ručně");
    import(dir.filePath("missing.cfg"));
    EXPECT_EQ(cell(6, 2), QStringLiteral("PATY"));
    EXPECT_EQ(cell(6, 3), QStringLiteral("1"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("PRVNI"));
    EXPECT_EQ(window.controls.textOf("GearX"), QStringLiteral("abc"));
    EXPECT_TRUE(log.recorder.messages.empty());
}

TEST_F(PelmarImportTest, OnlyAnMpgUnitAsksForAFileAndACancelOnlyLogs)
{
    // Without an MPG unit, no dialog is asked for and the queued path is not used.
    window.st.HasMpg = false;
    import(file("Vmax=5"));
    EXPECT_EQ(log.lines(), QStringList{"READ FROM PELMAR:not MPG unit"});
    EXPECT_TRUE(log.recorder.fileDialogTitles.isEmpty());

    window.st.HasMpg = true;
    // The path queued by the first import is still waiting, so it is cleared to let this dialog
    // come back empty, as a cancel does.
    log.recorder.fileNames.clear();
    const ControlSnapshot before = window.controls;
    ImportPelmarConfiguration(window, inputs);
    EXPECT_EQ(log.lines(), (QStringList{"READ FROM PELMAR:not MPG unit", "READ FROM PELMAR:dialog not execute"}));
    EXPECT_EQ(window.controls.cells, before.cells);
    EXPECT_EQ(window.controls.text, before.text);
    EXPECT_TRUE(log.recorder.messages.empty());
}

TEST_F(PelmarImportTest, AnyContentIsReadInBoundedPiecesWithoutACrash)
{
    // Bytes of every value, a line of 100000 "=" and 10000 INTR lines with 300-letter names.
    // Vmax=7 and the empty LimitZ still come through, each INTR index from 0 to 15 appears enabled
    // (0xFFFF) and names are cut to 20 letters.
    QByteArray content;
    for (int i = 0; i < 4096; ++i)
        content += char((i * 53) % 256);
    content += "\nVmax=7\n" + QByteArray(100000, '=') + "\r\n";
    for (int i = 0; i < 10000; ++i)
        content += "INTR" + QByteArray::number(i % 16) + "=1,1," + QByteArray(300, 'N') + "\r\n";
    content += QString::fromUtf8("INTR4=1,1,čidlo\r\nLimitZ=").toUtf8();
    PelmarInputs in;
    UiSteps steps;
    ASSERT_TRUE(ReadConfigurationFile(file(content), in, steps));
    EXPECT_EQ(texts(steps), (QStringList{"MpgMaxSpeed=7", "HiLimitZ="}));
    EXPECT_EQ(in.enabled, 0xFFFF);
    EXPECT_EQ(in.names[0], QString(20, 'N'));
    // Upper-cased whole, Czech letters too.
    EXPECT_EQ(in.names[4], QString::fromUtf8("ČIDLO"));
}

// A name is cut on character boundaries: a character beyond the first plane that the cut after
// twenty units would halve is left out whole, and so is one that straddles the name's start.
TEST_F(PelmarImportTest, NamesAreCutOnCharacterBoundaries)
{
    // A character outside the first plane, used to see where a cut falls.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // one character, two UTF-16 units
    struct Case
    {
        QString value;
        QString name;
    };
    // Case one: 19 letters fill 19 units, and the clef would take units 20 and 21, so it is
    // dropped whole. Case two: 18 letters plus the clef make exactly 20 units, so it stays. Case
    // three has no comma after the second flag; the clef sits where the name starts and is
    // dropped, leaving NAME.
    const Case cases[] = {
        {"1,1," + QString(19, 'A') + clef + "B", QString(19, 'A')},
        {"1,1," + QString(18, 'A') + clef + "B", QString(18, 'A') + clef},
        {"1,1" + clef + "NAME", "NAME"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        PelmarInputs in;
        UiSteps steps;
        ASSERT_TRUE(ReadConfigurationFile(file(("INTR3=" + c.value + "\r\n").toUtf8()), in, steps));
        EXPECT_EQ(in.names[3], c.name);
    }
}

} // namespace
