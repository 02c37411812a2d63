#pragma once

#include <QTest>

namespace kemrul::test {

// Shows a main window and waits for its start-up sequence, which runs from the event loop
// once the window is on screen.
template <typename Window>
bool showAndWaitForStartUp(Window &w, int timeoutMs = 30000)
{
    w.show();
    return QTest::qWaitFor([&w] { return w.startUpDone(); }, timeoutMs);
}

} // namespace kemrul::test
