// Read decoding for any model and any replies: only the documented error escapes, and the
// decode (steps and the polarity bits it keeps) is the same every time.
#include "FuzzSupport.h"

#include "base/Error.h"
#include "unit/Identification.h"
#include "unit/ReadDecoder.h"
#include "unit/RegisterMap.h"

using namespace kemrul;

namespace {

bool sameSteps(const UiSteps &a, const UiSteps &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].control != b[i].control || a[i].text != b[i].text
            || a[i].index != b[i].index || a[i].flag != b[i].flag || a[i].row != b[i].row)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    if (size < 1)
        return 0;
    const ModelInfo &info = ModelTable[data[0] % ModelTable.size()];
    RunState state;
    state.HasMpg = (data[0] & 0x80) != 0 && info.mpg != MpgRule::None;
    (void)ApplyModelProfile(info.model, state);
    const int listed = BuildReadList(state).size();
    // Replies come off the line byte for byte, as the engine takes them.
    QStringList replies = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1))
                              .split(QLatin1Char('\n'));
    if (replies.size() > listed + 2)
        replies = replies.mid(0, listed + 2);

    ReadDecode first;
    bool threw = false;
    RunState s1 = state;
    try {
        DecodeReadInto(first, replies, ControlSnapshot{}, s1);
    } catch (const Error &) {
        threw = true;
    }
    ReadDecode second;
    RunState s2 = state;
    try {
        DecodeReadInto(second, replies, ControlSnapshot{}, s2);
        FUZZ_CHECK(!threw);
    } catch (const Error &) {
        FUZZ_CHECK(threw);
    }
    FUZZ_CHECK(sameSteps(first.steps, second.steps));
    FUZZ_CHECK(s1.PolarityBits == s2.PolarityBits);

    return 0;
}
