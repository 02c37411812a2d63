/*
 * Shows the dialog for axis 0 on the page whose list caption is given, optionally after loading a
 * definition into axis 0's record, and saves a PNG of the window once the view holds data. On
 * other pages the first finished status poll triggers the picture. On the Terminal page that poll
 * types the first sample command, and each answer types the next one until all are answered. A
 * timer takes the picture anyway after SettleMs, and a shared flag lets `done` be called only
 * once.
 */
#include "driver/ui/DriverScreenshot.h"

#include "driver/DriverDefinition.h"
#include "driver/DriverRegisters.h"
#include "driver/ui/DriverDialog.h"
#include "driver/ui/TerminalMemo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>

namespace kemrul {

namespace {

constexpr int SettleMs = 3000; // the longest wait for a poll or an answer before drawing anyway
const QStringList SampleCommands = {QStringLiteral("mxir6f"), QStringLiteral("mxir01")};

// Sends presses that carry only text with key code 0, then Return. sendEvent delivers each one
// before it returns.
void typeLine(QWidget *memo, const QString &line)
{
    for (const QChar c : line) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(memo, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(memo, &enter);
}

} // namespace

void grabDriverDialog(DriverDialog &dialog, const QString &pageCaption, const QString &definition,
                      const QString &path, std::function<void(bool)> done)
{
    // An empty definition leaves axis 0's record as it is.
    if (!definition.isEmpty()) {
        ReadDriverDefinition(definition, driverConfig(0));
        PackDriverRegisters(0);
    }
    dialog.setCurrentAxis(0);
    dialog.show();
    const auto items = dialog.LboxTabs->findItems(pageCaption, Qt::MatchExactly);
    if (!items.isEmpty())
        dialog.LboxTabsClick(dialog.LboxTabs->row(items.front()));
    const bool terminal = pageCaption == QLatin1String("Terminal");

    auto finished = std::make_shared<bool>(false);
    auto grab = [&dialog, path, done, finished] {
        if (*finished)
            return;
        *finished = true;
        // The page list shows no highlighted row in the picture.
        dialog.LboxTabs->clearSelection();
        done(dialog.grab().save(path, "PNG"));
    };
    QObject::connect(&dialog, &DriverDialog::statusPollFinished, &dialog, [&dialog, terminal, grab] {
        if (!terminal) {
            grab();
            return;
        }
        // Typing starts only when no line has been typed and none is being sent, so later polls
        // add nothing.
        if (!dialog.terminalSending() && dialog.terminalState().lineCounter == 0)
            typeLine(dialog.TermSend, SampleCommands.front());
    });
    if (terminal) {
        QObject::connect(&dialog, &DriverDialog::terminalAnswered, &dialog, [&dialog, grab] {
            // lineCounter is used as the index of the next sample. After the first answer it is 1,
            // which types "mxir01"; at 2 it equals the list's size, so the picture is taken.
            const int next = dialog.terminalState().lineCounter;
            if (next < SampleCommands.size())
                QTimer::singleShot(0, &dialog, [&dialog, next] { typeLine(dialog.TermSend, SampleCommands[next]); });
            else
                grab();
        });
    }
    // The fallback: the picture is taken even if no poll or answer ever arrives.
    QTimer::singleShot(SettleMs, &dialog, grab);
}

} // namespace kemrul
