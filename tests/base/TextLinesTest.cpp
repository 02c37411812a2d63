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

TEST(TextLines, AMissingFileIsReportedAndAddsNothing)
{
    QTemporaryDir dir;
    QStringList lines{"kept"};
    EXPECT_FALSE(readTextLines(dir.filePath("missing"), lines));
    EXPECT_EQ(lines, QStringList{"kept"});
}
