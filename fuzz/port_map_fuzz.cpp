// The port-map file: a device path never carries a line ending or blanks at its ends, names
// outside COM1..COM8 pass unchanged, and a path is found the same way every time.
#include "FuzzSupport.h"

#include "base/AppPaths.h"
#include "link/PortMap.h"

#include <QFile>

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    QFile file(paths::definitionsFolder() + QStringLiteral("/ports"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzz::fail("cannot write the ports file", __FILE__, __LINE__);
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        const QString path = devicePathForPort(name);
        FUZZ_CHECK(!path.isEmpty());
        FUZZ_CHECK(!path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\n')));
        FUZZ_CHECK(path == path.trimmed());
        FUZZ_CHECK(devicePathForPort(name) == path);
    }
    FUZZ_CHECK(devicePathForPort(QStringLiteral("COM9")) == QStringLiteral("COM9"));
    FUZZ_CHECK(devicePathForPort(QStringLiteral("USB")) == QStringLiteral("USB"));
    return 0;
}
