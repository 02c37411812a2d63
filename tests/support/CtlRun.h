#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace kemrul::test {

// One run of the kemrulctl program.
struct CtlRun
{
    int exitCode = -1; // -1: it crashed or did not finish in time
    QStringList out;   // stdout lines
    QString err;
};

inline CtlRun kemrulctl(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KEMRUL_CTL_PATH), args);
    CtlRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace kemrul::test
