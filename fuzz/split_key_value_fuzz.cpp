// SplitKeyValue: capacities hold, the key has no small letters, the value is left alone without
// "=", a line that fits comes back whole around its first "=", and cuts keep whole characters.
#include "FuzzSupport.h"

#include "base/Conversions.h"

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    if (size < 2)
        return 0;
    const int keyCap = data[0];
    const int valueCap = data[1];
    const QString line = fuzz::text(data + 2, size - 2);

    QString key = QStringLiteral("old");
    QString value = QStringLiteral("untouched");
    SplitKeyValue(line, key, value, keyCap, valueCap);
    const QString upper = UpperShortText(line);
    FUZZ_CHECK(key.size() <= keyCap);
    for (QChar c : key)
        FUZZ_CHECK(c.unicode() < u'a' || c.unicode() > u'z');
    const qsizetype eq = upper.indexOf(QLatin1Char('='));
    if (eq < 0) {
        FUZZ_CHECK(value == QStringLiteral("untouched"));
    } else {
        FUZZ_CHECK(value.size() <= valueCap);
        for (QChar c : value)
            FUZZ_CHECK(c.unicode() < u'a' || c.unicode() > u'z');
        FUZZ_CHECK(!key.startsWith(QLatin1Char(' ')));
        if (eq <= keyCap && upper.size() - eq - 1 <= valueCap)
            FUZZ_CHECK(upper.endsWith(key + QLatin1Char('=') + value));
    }
    if (fuzz::wholeCharacters(line)) {
        FUZZ_CHECK(fuzz::wholeCharacters(key));
        FUZZ_CHECK(fuzz::wholeCharacters(value));
    }
    return 0;
}
