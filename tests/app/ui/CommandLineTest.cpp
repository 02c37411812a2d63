// kemrulconfig's --help and --version answer before any window, where no display can be opened.
#include "support/CtlRun.h"
#include "unit/ControlStore.h"
#include "unit/SettingsFile.h"

#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace {

using kemrul::test::CtlRun;

// Runs the built kemrulconfig with both display variables removed and the xcb platform forced, so
// any path that needs a window fails. KEMRUL_HOME points at a folder that does not exist, so the
// run cannot touch the tester's own files.
CtlRun runWithoutDisplay(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A platform that needs a display: Qt gives up on it before main() could parse anything.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KEMRUL_HOME"), QStringLiteral("/nonexistent-kemrul-home"));
    return kemrul::test::runProgram(QStringLiteral(KEMRUL_CONFIG_PATH), arguments, env, 30000);
}

TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    // Without --help the same environment does not get to a window: the cases below mean something.
    const CtlRun windowed = runWithoutDisplay({});
    EXPECT_TRUE(windowed.crashed || windowed.exitCode != 0);

    const QString version = QStringLiteral("kemrulconfig " KEMRUL_VERSION "\n");
    for (const char *option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const CtlRun run = runWithoutDisplay({QLatin1String(option)});
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0);
        // rawOut is compared whole: the version line and nothing else, ending in one newline.
        EXPECT_EQ(run.rawOut, version);
    }
    // debug before --help shows that --help is honoured even after another argument.
    for (const QStringList &arguments : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"debug", "--help"}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CtlRun run = runWithoutDisplay(arguments);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.rawOut.startsWith(version)) << run.rawOut.toStdString();
        for (const char *word : {"Usage: kemrulconfig", "debug", "--screenshot", "--pages", "--driver-page", "KEMRUL_HOME"})
            EXPECT_TRUE(run.rawOut.contains(QLatin1String(word))) << word;
    }
}

TEST(ProgramCommandLine, OneVersionForBothProgramsAndTheSettingsFiles)
{
    const CtlRun config = runWithoutDisplay({QStringLiteral("--version")});
    const kemrul::test::CtlRun ctl = kemrul::test::kemrulctl({QStringLiteral("--version")});
    ASSERT_EQ(ctl.out.size(), 1);
    // section(' ', 1) drops the program name and keeps the rest of the line, so both programs are
    // compared on the version text alone.
    const QString ctlVersion = ctl.out[0].section(QLatin1Char(' '), 1);
    EXPECT_EQ(config.rawOut.trimmed().section(QLatin1Char(' '), 1), ctlVersion);
    EXPECT_EQ(ctlVersion, QStringLiteral(KEMRUL_VERSION));

    kemrul::RunState state;
    const kemrul::ControlSnapshot controls;
    // Even from an empty snapshot and a default RunState, the settings text must carry a Program
    // line with the same version between CR LF endings.
    const kemrul::SettingsFile file = kemrul::SettingsFromControls(controls, state, QStringLiteral("0,1"), QStringLiteral("0,ZO64"));
    const QString text = QString::fromUtf8(kemrul::SettingsFileText(file));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nProgram=Kemrul Config ") + ctlVersion + QStringLiteral("\r\n")))
        << text.left(200).toStdString();
}

} // namespace
