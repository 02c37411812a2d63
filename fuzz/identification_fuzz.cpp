// Identification decode: a unit counts as identified exactly when the identity names a model of
// the table, the flags follow that model, and the decode is the same every time.
#include "FuzzSupport.h"

#include "unit/Identification.h"

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    const QStringList replies = fuzz::lines(data, size);

    RunState state;
    const bool before = size % 2 == 0; // an unknown identity keeps what the last one gave
    state.UnitIdentified = before;
    const UiSteps steps = identifyFromReplies(replies, state);
    const QString identity = replies.value(1);
    const std::optional<Model> model = modelFromIdentity(identity);
    FUZZ_CHECK(state.UnitIdentified == (model ? true : identity.isEmpty() ? false : before));
    if (model) {
        const ModelInfo &info = modelInfo(*model);
        FUZZ_CHECK(state.PinAssignable == info.pinAssignable);
        if (info.mpg == MpgRule::None)
            FUZZ_CHECK(!state.HasMpg);
        if (info.mpg == MpgRule::Always)
            FUZZ_CHECK(state.HasMpg);
        int flags = 0;
        for (bool on : state.ModelFlags.on)
            flags += on ? 1 : 0;
        FUZZ_CHECK(flags == (info.flag ? 1 : 0));
        if (info.flag)
            FUZZ_CHECK(state.ModelFlags.has(*info.flag));
    }

    RunState again;
    again.UnitIdentified = state.UnitIdentified;
    FUZZ_CHECK(identifyFromReplies(replies, again).size() == steps.size());
    const UiSteps display = identityDisplay(replies, state);
    FUZZ_CHECK(identityDisplay(replies, state).size() == display.size());
    return 0;
}
