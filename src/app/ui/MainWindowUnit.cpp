// What the unit layer and the transaction engine need of the window, and the poll of the inputs.
#include "app/ui/MainWindow.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Prompter.h"
#include "app/ui/ControlAccess.h"
#include "app/ui/MainPages.h"
#include "base/ui/RadioGroup.h"
#include "app/ui/UnitPictures.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"
#include "unit/ConnectionLoss.h"
#include "unit/Identification.h"
#include "unit/InputStatus.h"
#include "unit/RegisterMap.h"
#include "unit/SettingsFlows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

namespace kemrul {

namespace {

// Index of the inputs page in PageControl; PageControlChange runs the poll only while it is shown.
constexpr int InputsPageIndex = 1;

// Window actions the core may ask for by name, between its other steps.
struct WindowAction
{
    const char *name;
    // A step function may act on the window and returns further steps, which runAction passes to
    // apply.
    UiSteps (*steps)(MainWindow &w);
};

// Reads the selected item of a combo box or a radio group by name. It gives -1 for a missing
// control or one of another kind, and the action gets that -1 as it is.
int selectedItem(MainWindow &w, const char *name)
{
    QWidget *control = w.control(QLatin1String(name));
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    if (auto *group = qobject_cast<ui::RadioGroup *>(control))
        return group->itemIndex();
    return -1;
}

// runAction matches these names exactly; an unlisted name only gives a warning, and apply goes on
// with the steps after it.
const WindowAction kWindowActions[] = {
    {"MarkStartInput", [](MainWindow &w) { return MarkStartInput(selectedItem(w, "StartNum")); }},
    {"ApplyMpgUsage", [](MainWindow &w) { return ApplyMpgUsage(selectedItem(w, "MpgUsage"), w.state().DebugMode); }},
    {"EnableMpgGroup", [](MainWindow &w) { return EnableMpgGroup(w.state().DebugMode); }},
    {"DisableMpgGroup", [](MainWindow &) { return DisableMpgGroup(); }},
    {"UpdateDriverLabels", [](MainWindow &w) { w.UpdateDriverLabels(); return UiSteps{}; }},
};

// The text a log line quotes: an edit's text or a combo box's shown item.
QString controlText(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    return {};
}

// Replaces a view's lines only when they changed, so that the poll does not reset its scrolling.
void showLines(QPlainTextEdit *view, const QStringList &lines)
{
    const QString text = lines.join(QLatin1Char('\n'));
    if (view && view->toPlainText() != text)
        view->setPlainText(text);
}

QScrollBar *verticalBarOf(QPlainTextEdit *view)
{
    return view ? view->verticalScrollBar() : nullptr;
}

} // namespace

// Each call reads the controls afresh, so two snapshots with an apply between them, as in
// saveEditedFile, can differ.
ControlSnapshot MainWindow::snapshot()
{
    return ui::gatherSnapshot(this);
}

// Steps run in list order. Log steps write the activity log, and Call steps run a named window
// action whose own steps are applied recursively. Every other kind goes to applyControlStep.
void MainWindow::apply(const UiSteps &steps)
{
    for (const UiStep &step : steps) {
        switch (step.kind) {
        case UiStep::Kind::Log:
            WriteActivityLog(step.text);
            break;
        case UiStep::Kind::LogControlText:
            // With no such control the quote is empty, since controlText of a null widget gives an
            // empty text.
            WriteActivityLog(step.text + controlText(control(step.control)));
            break;
        case UiStep::Kind::Call:
            runAction(step.text);
            break;
        default:
            ui::applyControlStep(this, step);
            break;
        }
    }
}

void MainWindow::runAction(const QString &action)
{
    for (const auto &a : kWindowActions) {
        if (action == QLatin1String(a.name)) {
            apply(a.steps(*this));
            return;
        }
    }
    qWarning("Unknown window action %s", qPrintable(action));
}

// With the port open, it runs a "check" transaction and sets up the profile from its replies. With
// the port closed, only the identity display is refreshed, from the replies the last transaction
// left.
void MainWindow::IdentifyUnit()
{
    if (m_state.PortOpen) {
        m_state.CurrentOperation = QStringLiteral("check");
        m_engine.RunTransaction();
        apply(identifyFromReplies(m_engine.ReplyList, m_state));
        // An unknown identity keeps the profile, and so the caption, it had.
        if (const std::optional<Model> model = modelFromIdentity(m_engine.ReplyList.value(1)); model && m_state.UnitIdentified)
            ui::captionUnitPictures(PanelUnitImg, ui::modelCaption(*model, m_state.HasMpg));
    }
    apply(identityDisplay(m_engine.ReplyList, m_state));
}

int MainWindow::activePageIndex()
{
    return PageControl->currentIndex();
}

void MainWindow::setPollTimerEnabled(bool on)
{
    if (on)
        Tim->start();
    else
        Tim->stop();
}

QString MainWindow::commandPrefix()
{
    if (auto *prefix = control<QLineEdit>(QStringLiteral("EditPrefix")))
        return prefix->text();
    return QStringLiteral("!0");
}

// USB counts as selected only when a setup dialog is set and says so; otherwise linkInUse gives
// the serial link.
bool MainWindow::usbSelected() const
{
    return m_setup && m_setup->usbSelected();
}

Link *MainWindow::linkInUse()
{
    if (usbSelected())
        return &usbLink();
    return &asyncLink();
}

QStringList MainWindow::readList()
{
    return BuildReadList(m_state);
}

QStringList MainWindow::writeList()
{
    // Built from the controls as they are at the call, unsaved edits included.
    return BuildWriteList(snapshot(), m_state);
}

// Shows the elapsed time and both lists, then scrolls the reply view to its end so the newest
// reply is in view.
void MainWindow::transactionCompleted(qint64 elapsedUs)
{
    if (auto *label = control<QLabel>(QStringLiteral("LbTime1")))
        label->setText(TransactionEngine::elapsedCaption(elapsedUs));
    showTransactionLists();
    if (QScrollBar *bar = verticalBarOf(control<QPlainTextEdit>(QStringLiteral("MemoRec"))))
        bar->setValue(bar->maximum());
}

void MainWindow::transactionEnded()
{
    showTransactionLists();
    // The lists are shown first; watchForReturn starts only when HandleLostDevice returns true for
    // the link in use.
    if (HandleLostDevice(*this, linkInUse()))
        watchForReturn();
}

void MainWindow::showTransactionLists()
{
    showLines(control<QPlainTextEdit>(QStringLiteral("MemoMakro1")), m_engine.CommandList);
    showLines(control<QPlainTextEdit>(QStringLiteral("MemoRec")), m_engine.ReplyList);
}

// Runs the transaction for whatever operation is current (TimTimer sets "stav" first), then shows
// the decoded 16-bit value through inputStatusSteps.
std::uint16_t MainWindow::ReadInputStatus()
{
    m_engine.RunTransaction();
    const std::uint16_t value = decodeInputStatus(m_engine.ReplyList);
    apply(inputStatusSteps(value));
    return value;
}

void MainWindow::TimTimer()
{
    // Units without MPG never poll; the tick returns at once.
    if (!m_state.HasMpg)
        return;
    // Every exchange on a closed port waits out its time-out; the Port menu starts the poll again.
    if (!m_state.PortOpen) {
        Tim->stop();
        return;
    }
    // An identification from the Port menu or the factory values leaves "check" behind while
    // the poll runs on; the poll must still ask for the inputs and nothing else.
    m_state.CurrentOperation = QStringLiteral("stav");
    ReadInputStatus();
}

void MainWindow::PageControlChange(int index)
{
    if (!m_state.HasMpg)
        return;
    if (index == InputsPageIndex) {
        Tim->start();
        m_state.CurrentOperation = QStringLiteral("stav");
    } else {
        Tim->stop();
    }
}

// Mirrors the debug scroll bar onto both transaction views. The bar's maximum follows the command
// count: 20 commands give 20 - 14 = 6, and fewer than 15 give 1.
void MainWindow::posuvnikScroll(int position)
{
    auto *posuvnik = control<QScrollBar>(QStringLiteral("posuvnik"));
    if (!posuvnik)
        return;
    const int lines = m_engine.CommandList.size();
    posuvnik->setMaximum(lines >= 15 ? lines - 14 : 1);
    // Only the direction counts: a jump of several positions still moves each view a single step.
    const auto action = position > m_scrollPosition   ? QAbstractSlider::SliderSingleStepAdd
                        : position < m_scrollPosition ? QAbstractSlider::SliderSingleStepSub
                                                      : QAbstractSlider::SliderNoAction;
    if (action != QAbstractSlider::SliderNoAction) {
        for (const char *view : {"MemoMakro1", "MemoRec"})
            if (QScrollBar *bar = verticalBarOf(control<QPlainTextEdit>(QLatin1String(view))))
                bar->triggerAction(action);
    }
    m_scrollPosition = position;
}

} // namespace kemrul
