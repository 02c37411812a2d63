/*
 * Shared setup for the fuzz targets. setUp installs a prompter that counts messages instead of
 * showing them and points KEMRUL_HOME at a scratch folder. inputFile writes fuzz bytes into that
 * folder, text and lines decode them as UTF-8, wholeCharacters checks surrogate pairing, and fail
 * prints the broken property and aborts. The prompter and the folder are function-local statics
 * made on first use and shared by every later call for the life of the process.
 */
#include "FuzzSupport.h"

#include "base/Prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace kemrul::fuzz {

namespace {

// Declines every question and returns no file name from either dialog, so code that would wait on
// a user always gets a refusal or an empty path.
class QuietPrompter : public Prompter
{
public:
    int shown = 0;
    void message(MessageKind, const QString &) override { ++shown; }
    bool ask(const QString &) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

QuietPrompter &quiet()
{
    static QuietPrompter p;
    return p;
}

QTemporaryDir *scratch()
{
    // Created on the first call under the system temp path, together with its def subfolder. It
    // then lives until the process ends, so every input file and KEMRUL_HOME share one folder.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kemrul-fuzz-XXXXXX"));
        QDir().mkpath(dir->path() + QStringLiteral("/def"));
    }
    return dir.get();
}

} // namespace

void setUp()
{
    // The fuzzer calls setUp on every input, so this flag turns every call after the first into a
    // no-op.
    static bool done = false;
    if (done)
        return;
    done = true;
    setPrompter(&quiet());
    qputenv("KEMRUL_HOME", QFile::encodeName(scratch()->path()));
    // Clearing KEMRUL_COM1 to KEMRUL_COM8 keeps port settings from the surrounding environment out
    // of the targets.
    for (int n = 1; n <= 8; ++n)
        qunsetenv(("KEMRUL_COM" + QByteArray::number(n)).constData());
}

int messagesShown()
{
    return quiet().shown;
}

QString inputFile(const std::uint8_t *data, std::size_t size, const char *name)
{
    const QString path = scratch()->path() + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    // Truncate matters because the path is the same on every call. Without it, a shorter input
    // would keep the tail of the one before.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        fail("cannot write the input file", __FILE__, __LINE__);
    return path;
}

QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

QStringList lines(const std::uint8_t *data, std::size_t size)
{
    return text(data, size).split(QLatin1Char('\n'));
}

// A high surrogate counts only when a low one follows, and the pair is skipped together. A lone
// low surrogate, or a high one at the end, fails the check. For example, U+D83D followed by U+DE00
// passes, while U+DE00 alone fails.
bool wholeCharacters(const QString &t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].isHighSurrogate()) {
            if (i + 1 >= t.size() || !t[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (t[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, file, line);
    // abort makes the fuzzer treat the run as a crash and keep the input that caused it.
    std::abort();
}

} // namespace kemrul::fuzz
