// The last-port file: a reference reading of its lines (any line ending, first "=", upper case,
// blanks around the name dropped, later lines win) gives the same port, and what is written reads back unchanged.
#include "FuzzSupport.h"

#include "app/LastPort.h"
#include "base/Conversions.h"
#include "base/Error.h"

#include <QFile>
#include <QRegularExpression>

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    QFile file(lastPortPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzz::fail("cannot write the last-port file", __FILE__, __LINE__);
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    RunState state;
    state.PortName = QStringLiteral("unset");
    try {
        ReadLastPort(state);
    } catch (const Error &) {
        return 0;
    }

    QString expected = QStringLiteral("unset");
    static const QRegularExpression endings(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : fuzz::text(data, size).split(endings)) {
        QString key;
        QString value;
        SplitKeyValue(CutText(line, ShortTextLength), key, value);
        // Blanks around the name are forgiven; an empty name keeps the one before.
        if (key == QLatin1String("PORT") && !value.trimmed().isEmpty())
            expected = value.trimmed();
    }
    FUZZ_CHECK(state.PortName == expected);
    FUZZ_CHECK(!state.PortName.contains(QLatin1Char('\r')) && !state.PortName.contains(QLatin1Char('\n')));

    // What the utility writes, it reads back (in capitals, as the reader upper-cases every line).
    if (fuzz::wholeCharacters(state.PortName) && state.PortName.size() <= ShortTextLength - 5) {
        WriteLastPort(state);
        RunState back;
        ReadLastPort(back);
        FUZZ_CHECK(back.PortName == UpperShortText(state.PortName));
        FUZZ_CHECK(back.BaudRate == state.BaudRate);
    }
    return 0;
}
