// Driver definition files: a file is refused with the documented error or read into a record
// that writes out and reads back as the same record.
#include "FuzzSupport.h"

#include "base/Error.h"
#include "driver/DriverDefinition.h"

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    const QString path = fuzz::inputFile(data, size, "input.motdef");
    DriverAxisConfig config;
    QStringList ignored;
    try {
        ReadDriverDefinition(path, config, &ignored);
    } catch (const Error &) {
        return 0;
    }
    const QString out = fuzz::inputFile(nullptr, 0, "back.motdef");
    WriteDriverDefinition(out, config);
    DriverAxisConfig back;
    QStringList ignoredBack;
    ReadDriverDefinition(out, back, &ignoredBack);
    FUZZ_CHECK(back == config);
    FUZZ_CHECK(ignoredBack.isEmpty());
    return 0;
}
