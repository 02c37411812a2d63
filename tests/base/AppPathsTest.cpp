/*
 * Tests the folder rules. The application folder comes from KEMRUL_HOME, read on every call, or
 * else from the executable's folder; the definitions folder and the activity log sit beneath it.
 * ensureDefinitionsFolder creates the def folder and reports a failure only once.
 * applicationFolderFor and samplesFolder choose between a portable copy and an installed one.
 */
#include "base/AppPaths.h"

#include "base/Prompter.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

using test::ScopedEnv;

} // namespace

TEST(AppPaths, HomeVariableIsReadOnEveryCallAndLosesItsTrailingSeparator)
{
    QTemporaryDir a;
    QTemporaryDir b;
    ScopedEnv home("KEMRUL_HOME", QFile::encodeName(a.path() + "/"));
    EXPECT_EQ(paths::applicationFolder(), a.path());
    EXPECT_EQ(paths::definitionsFolder(), a.path() + "/def");
    EXPECT_EQ(paths::activityLogPath(), a.path() + "/kemrulconfig.log");

    // qputenv changes the variable directly, and the next call already sees b, so the folder is
    // not cached.
    qputenv("KEMRUL_HOME", QFile::encodeName(b.path()));
    EXPECT_EQ(paths::applicationFolder(), b.path());
}

TEST(AppPaths, RelativeHomeBecomesAbsoluteAndRootKeepsItsSeparator)
{
    {
        // A relative value is made absolute against the current folder and loses its trailing
        // separator, while "/" alone stays "/".
        ScopedEnv home("KEMRUL_HOME", "some/where/");
        EXPECT_EQ(paths::applicationFolder(), QDir::current().absoluteFilePath("some/where"));
    }
    ScopedEnv home("KEMRUL_HOME", "/");
    EXPECT_EQ(paths::applicationFolder(), "/");
}

TEST(AppPaths, WithoutHomeTheExecutablesFolder)
{
    // Without a home value, the folder is that of the running executable, checked both through Qt
    // and through the link target of /proc/self/exe.
    ScopedEnv home("KEMRUL_HOME", QByteArray());
    EXPECT_EQ(paths::applicationFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(paths::applicationFolder(), QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath());
}

TEST(AppPaths, DefinitionsFolderIsCreatedWhenMissing)
{
    QTemporaryDir dir;
    ScopedEnv home("KEMRUL_HOME", QFile::encodeName(dir.path() + "/app"));
    RecordingPrompter prompts;
    ScopedPrompter guard(prompts);
    EXPECT_TRUE(paths::ensureDefinitionsFolder());
    EXPECT_TRUE(QFileInfo(dir.path() + "/app/def").isDir());
    // The second call finds the folder already there and still returns true, with no message.
    EXPECT_TRUE(paths::ensureDefinitionsFolder());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(AppPaths, AFolderThatCannotBeMadeIsToldOnce)
{
    QTemporaryDir dir;
    // A file stands where the application folder should be.
    QFile blocker(dir.filePath("app"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnv home("KEMRUL_HOME", QFile::encodeName(blocker.fileName()));
    RecordingPrompter prompts;
    ScopedPrompter guard(prompts);

    // Both calls fail because a file occupies the application folder's path; only the first is
    // reported, naming the def path in native separators.
    EXPECT_FALSE(paths::ensureDefinitionsFolder());
    EXPECT_FALSE(paths::ensureDefinitionsFolder());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Nelze vytvořit složku definic: " + QDir::toNativeSeparators(blocker.fileName() + "/def"));
}

TEST(AppPaths, AnInstalledCopyKeepsItsFilesPerUserAndBringsItsSamples)
{
    QTemporaryDir root;
    const QString user = root.filePath("home/.local/share/kemrulconfig");
    const QString portable = root.filePath("portable");
    ASSERT_TRUE(QDir().mkpath(portable));
    // A folder without the usr/share layout is used as it stands, and the user folder argument is
    // ignored; such a folder has no samples folder.
    EXPECT_EQ(paths::applicationFolderFor(portable + "/", user), portable) << "a build tree or a portable copy";
    EXPECT_EQ(paths::samplesFolder(portable), QString());

    // usr/bin beside usr/share/kemrulconfig: installed, even where the folder could be written.
    const QString bin = root.filePath("usr/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(root.filePath("usr/share/kemrulconfig/def")));
    // A bin folder whose sibling share/kemrulconfig holds def counts as installed, so files go to
    // the per-user folder and samples come from share/kemrulconfig/def. A folder that does not
    // exist also falls back to the user folder.
    EXPECT_EQ(paths::applicationFolderFor(bin, user), user);
    EXPECT_EQ(paths::samplesFolder(bin), root.filePath("usr/share/kemrulconfig/def"));
    EXPECT_EQ(paths::applicationFolderFor(root.filePath("no/such/folder"), user), user);
}
