#pragma once

#include "base/Prompter.h"

#include <QTest>

namespace kemrul::test {

// A recording prompter whose messages behave like a modal box: the event loop runs while one
// is "shown", so timers fire and queued work runs in the middle of the code that opened it.
class ModalBoxPrompter : public RecordingPrompter
{
public:
    explicit ModalBoxPrompter(int shownMs) : m_shownMs(shownMs) {}
    void message(MessageKind kind, const QString &text) override
    {
        RecordingPrompter::message(kind, text);
        QTest::qWait(m_shownMs);
    }

private:
    int m_shownMs;
};

} // namespace kemrul::test
