// Why a file cannot be read: the operator reads it in the window's language, the activity log
// gets the Czech back.
#include "app/ui/Translation.h"
#include "base/FileAccess.h"
#include "support/UiTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

class FileReasonsInEnglish : public test::TranslationTest
{
};

TEST_F(FileReasonsInEnglish, TheOperatorReadsEnglishAndTheLogGetsTheCzechBack)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString big = dir.filePath(QStringLiteral("big"));
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(bigFile.resize(2 * 1024 * 1024 + 1));
    bigFile.close();

    struct Case
    {
        QString path;
        const char *shown;  // in English
        const char *logged; // nullptr: the system's words, the same in both
    };
    const Case cases[] = {
        {folder, "it is not a regular file", "není to obyčejný soubor"},
        {big, "the file is larger than 2 MiB", "soubor je větší než 2 MiB"},
        {dir.filePath(QStringLiteral("missing")), nullptr, nullptr},
    };
    ASSERT_TRUE(installTranslation(UiLanguage::English));
    for (const Case &c : cases) {
        QFile file(c.path);
        QString reason;
        ASSERT_FALSE(openRegularFile(file, reason, 2 * 1024 * 1024)) << c.path.toStdString();
        if (c.shown) {
            EXPECT_EQ(reason, QString::fromUtf8(c.shown));
            EXPECT_EQ(loggedReason(reason), QString::fromUtf8(c.logged));
        } else {
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_EQ(loggedReason(reason), reason);
        }
    }
}

} // namespace
