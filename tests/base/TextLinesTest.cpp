#include "base/TextLines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kemrul::readTextLines;

TEST(TextLines, EndingsAreDroppedAndAnOverlongLineIsCutWithoutSwallowingTheNext)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PORT=COM3\r\n");
    f.write(QByteArray(100000, 'x') + "\r\n");
    f.write("č=1\n");
    f.write("last");
    f.close();

    QStringList lines;
    ASSERT_TRUE(readTextLines(path, lines));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "PORT=COM3");
    EXPECT_EQ(lines[1], QString(255, 'x'));
    EXPECT_EQ(lines[2], QString::fromUtf8("č=1"));
    EXPECT_EQ(lines[3], "last");
}

namespace {

QStringList linesOf(const QByteArray &content, int maxChars = 255)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("f"));
    if (!f.open(QIODevice::WriteOnly))
        return {"<no file>"};
    f.write(content);
    f.close();
    QStringList lines;
    if (!readTextLines(f.fileName(), lines, maxChars))
        return {"<read failed>"};
    return lines;
}

} // namespace

TEST(TextLines, LfCrLfAndLoneCrAllEndALine)
{
    const struct { QByteArray content; QStringList lines; } cases[] = {
        {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        {"a\r", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\r", {"", ""}},
        {"\n\r", {"", ""}},      // LF then CR: two endings, not one
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linesOf(c.content), c.lines) << c.content.toStdString();

    // A CR LF split across the reader's chunks is still one ending.
    const QByteArray first(4095, 'p');
    EXPECT_EQ(linesOf(first + "\r\nq", 5000), (QStringList{QString::fromLatin1(first), "q"}));
}

// A cut through a surrogate pair would leave half a character that does not survive a write
// and read back; the cut keeps the character whole or drops it.
TEST(TextLines, AnOverlongLineIsCutOnACharacterBoundary)
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // one character, two UTF-16 units
    const QString line = QString(254, 'x') + clef + "tail";
    const QStringList lines = linesOf(line.toUtf8() + "\n" + (QString(253, 'y') + clef).toUtf8() + "\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString(254, 'x'));
    EXPECT_EQ(lines[1], QString(253, 'y') + clef);
    for (const QString &l : lines)
        EXPECT_EQ(QString::fromUtf8(l.toUtf8()), l);
}

TEST(TextLines, AMissingFileIsReportedAndAddsNothing)
{
    QTemporaryDir dir;
    QStringList lines{"kept"};
    EXPECT_FALSE(readTextLines(dir.filePath("missing"), lines));
    EXPECT_EQ(lines, QStringList{"kept"});
}

// A file written by an older Windows program in Czech: every letter with a háček or čárka,
// in both cases, as the Windows-1250 code page has them; a valid UTF-8 line stays UTF-8.
TEST(TextLines, AWindows1250LineGivesEveryCzechLetter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("c1c8cfc9cccdd2d3d88a8ddad9dd8e e1e8efe9ecedf2f3f89a9dfaf9fd9e"));
    f.write("\r\n");
    f.write("žluťoučký\r\n");
    f.close();

    QStringList lines;
    ASSERT_TRUE(kemrul::forEachTextLine(path, [&](const QString &line, int) { lines << line; return true; }, 255,
                                        kemrul::LineEncoding::Utf8OrWindows1250));
    EXPECT_EQ(lines, (QStringList{QString::fromUtf8("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž"), QString::fromUtf8("žluťoučký")}));
}
