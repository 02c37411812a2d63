// Settings files: a text either is refused with the documented error or parses into settings
// that write out and parse back to the same settings.
#include "FuzzSupport.h"

#include "base/Error.h"
#include "unit/SettingsFile.h"

using namespace kemrul;

namespace {

bool same(const SettingsFile &a, const SettingsFile &b)
{
    if (a.model != b.model || a.identity != b.identity || a.id != b.id || a.settings.size() != b.settings.size())
        return false;
    for (std::size_t i = 0; i < a.settings.size(); ++i)
        if (a.settings[i].key != b.settings[i].key || a.settings[i].value != b.settings[i].value)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    SettingsFile parsed;
    try {
        parsed = ParseSettingsText(bytes, QStringLiteral("fuzz.kset"));
    } catch (const Error &) {
        return 0;
    }
    SettingsFile back;
    try {
        back = ParseSettingsText(SettingsFileText(parsed), QStringLiteral("back.kset"));
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        fuzz::fail("written settings do not read back", __FILE__, __LINE__);
    }
    FUZZ_CHECK(same(parsed, back));
    return 0;
}
