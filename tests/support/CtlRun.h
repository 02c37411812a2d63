#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace kemrul::test {

// One run of one of the project's programs.
struct CtlRun
{
    int exitCode = -1;   // -1: it crashed or did not finish in time
    bool crashed = true; // or did not finish in time
    QStringList out;     // stdout lines
    QString rawOut;      // stdout as it came
    QString err;
};

inline CtlRun runProgram(const QString &path, const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(path, args);
    CtlRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    r.rawOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.out = r.rawOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

inline CtlRun kemrulctl(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return runProgram(QStringLiteral(KEMRUL_CTL_PATH), args, env, 30000);
}

#ifdef KEMRUL_CONFIG_PATH
// The window program, off screen.
inline CtlRun kemrulconfig(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return runProgram(QStringLiteral(KEMRUL_CONFIG_PATH), args, env, 60000);
}
#endif

} // namespace kemrul::test
