// The bash completion installed for kemrulctl, run by bash against the program it completes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The words bash would offer after `line` (the word being completed is the last, maybe empty).
QStringList complete(const QStringList &words, const QString &folder)
{
    // Sources the installed completion, loads COMP_WORDS with each word in single quotes, and
    // points COMP_CWORD at the last word. It then calls _kemrulctl as bash would and prints
    // COMPREPLY one entry per line.
    QString script = QStringLiteral("source '%1'\nCOMP_WORDS=(").arg(QStringLiteral(KEMRUL_COMPLETION_PATH));
    for (const QString &w : words)
        script += QStringLiteral(" '%1'").arg(w);
    script += QStringLiteral(")\nCOMP_CWORD=%1\n_kemrulctl\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n").arg(words.size() - 1);
    QProcess bash;
    // File-name completions are taken from the working directory, so it is set to the prepared
    // folder.
    bash.setWorkingDirectory(folder);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    // After 20 seconds a marker entry is returned, so the comparison fails visibly instead of the
    // test hanging.
    if (!bash.waitForFinished(20000))
        return {QStringLiteral("(bash did not finish)")};
    // Empty lines are skipped and the list is sorted, so an empty COMPREPLY gives an empty list
    // and bash's order does not matter.
    QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    offered.sort();
    return offered;
}

TEST(KemrulctlCompletion, OffersTheCommandsTheirWordsAndTheOptions)
{
    QTemporaryDir folder;
    // The four empty files and the subfolder show which names each command offers. Store offers
    // .motdef, restore and backup offer .kset, support-bundle offers .zip, and each of these also
    // offers the folder.
    for (const char *name : {"unit.kset", "motor.motdef", "notes.txt", "old.zip"})
        QFile(folder.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkdir(QStringLiteral("backups"));
    const QString ctl = QStringLiteral(KEMRUL_CTL_PATH);

    struct Case
    {
        QStringList words;
        QStringList offered; // exactly these
    };
    // Each list must match exactly once sorted; "--timeout" and "search" must offer nothing.
    const Case exact[] = {
        {{ctl, "--port", ""}, {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}},
        {{ctl, "--timeout", ""}, {}},
        {{ctl, "tr"}, {"transact"}},
        {{ctl, "--port", "COM3", "--timeout", "500", "transact", "s"}, {"search", "stav"}},
        {{ctl, "driver", "read", ""}, {"A", "X", "Y", "Z"}},
        {{ctl, "--port", "COM1", "driver", "store", "x", ""}, {"backups", "motor.motdef"}},
        {{ctl, "restore", ""}, {"backups", "unit.kset"}},
        {{ctl, "backup", "u"}, {"unit.kset"}},
        {{ctl, "support-bundle", ""}, {"backups", "old.zip"}},
        {{ctl, "search", ""}, {}},
        {{ctl, "--ver"}, {"--verify", "--version"}},
    };
    for (const Case &c : exact) {
        SCOPED_TRACE(c.words.mid(1).join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(complete(c.words, folder.path()), c.offered);
    }

    // Other commands and options may join these; these stay.
    const Case atLeast[] = {
        {{ctl, ""}, {"backup", "diff", "driver", "restore", "search", "support-bundle", "transact"}},
        {{ctl, "driver", ""}, {"read", "store"}},
        {{ctl, "transact", ""}, {"check", "read", "reset", "search", "stav"}},
        {{ctl, "--"}, {"--baud", "--help", "--port", "--prefix", "--timeout", "--to-driver", "--verify", "--version"}},
    };
    // Each listed word must be present, and extra words are allowed.
    for (const Case &c : atLeast) {
        SCOPED_TRACE(c.words.mid(1).join(QLatin1Char(' ')).toStdString());
        const QStringList offered = complete(c.words, folder.path());
        for (const QString &word : c.offered)
            EXPECT_TRUE(offered.contains(word)) << word.toStdString() << " not in " << offered.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
