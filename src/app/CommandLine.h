#pragma once

#include <QString>
#include <QStringList>

namespace kemrul {

// What kemrulconfig's command line asks before any window, so that --help and --version answer
// where no display can be opened (a terminal over ssh, a package check).
struct EarlyAnswer
{
    bool answered = false; // the program prints `text` on stdout and ends with exit status 0
    QString text;
};

// `arguments`: the command-line arguments after the program name.
EarlyAnswer answerBeforeWindows(const QStringList &arguments);

// "kemrulconfig 1.2.3": the version of the CMake project, as kemrulctl and the package give it.
QString versionLine(const char *program);

} // namespace kemrul
