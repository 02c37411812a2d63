// Driver register images and their fields: unpacking an image and packing the fields again is
// stable after one round, the text forms name the same 32 bits, and a reply's value is its
// characters 3 to 10.
#include "FuzzSupport.h"

#include "driver/DriverRegisters.h"
#include "driver/DriverTransfer.h"

#include <algorithm>
#include <cstring>

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    if (size < 5)
        return 0;
    const auto reg = static_cast<DriverRegister>(data[0] % DriverRegisterCount);
    std::uint32_t value = 0;
    std::memcpy(&value, data + 1, 4);

    DriverAxisConfig config;
    const DriverAxisConfig before = config;
    if (UnpackRegisterImage(config, reg, value)) {
        FUZZ_CHECK(config.image(reg) == value);
        PackDriverRegisters(config);
        const DriverAxisConfig once = config;
        FUZZ_CHECK(UnpackRegisterImage(config, reg, once.image(reg)));
        PackDriverRegisters(config);
        FUZZ_CHECK(config == once);
    } else {
        FUZZ_CHECK(config == before);
    }

    const QString hex = HexText(value);
    FUZZ_CHECK(hex.size() == 8 && hex.toUInt(nullptr, 16) == value && hex == hex.toUpper());
    const QString shown = DisplayBinaryText(value);
    QString file = FileBinaryText(value);
    FUZZ_CHECK(shown.size() == 32 && shown.toUInt(nullptr, 2) == value);
    std::reverse(file.begin(), file.end());
    FUZZ_CHECK(file == shown);

    const QString reply = fuzz::text(data + 5, size - 5);
    FUZZ_CHECK(DriverReplyValue(reply) == reply.mid(2, 8));
    return 0;
}
