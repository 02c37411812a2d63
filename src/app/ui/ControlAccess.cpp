/*
 * Applies scripted UI steps to named controls and reads their values back, for windows whose
 * widgets are identified by objectName. findControl resolves a name within the root's own window.
 * applyControlStep dispatches on the step kind to small setters for each type and warns through
 * qWarning when a control is missing or of the wrong type. gatherSnapshot walks the same window
 * and records indexes, texts, checked states and table cells by name.
 */
#include "app/ui/ControlAccess.h"

#include "base/ui/IndicatorFrame.h"
#include "base/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QtDebug>

namespace kemrul::ui {

namespace {

// Qt names some of its own inner widgets ("qt_spinbox_lineedit", ...); they are not controls.
bool isControlName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A radio button that belongs to no RadioGroup: RadioPolarityNormal and its kind.
bool isLoneToggle(const QWidget *w)
{
    // Check boxes count as well: any radio button or check box whose direct parent is not a
    // RadioGroup.
    return (qobject_cast<const QRadioButton *>(w) || qobject_cast<const QCheckBox *>(w))
           && !qobject_cast<const RadioGroup *>(w->parentWidget());
}

void setToggle(QAbstractButton *button, bool on)
{
    if (!on && button->isChecked() && button->autoExclusive()) {
        // Qt keeps one button of an exclusive set checked; a cleared selection is a valid state here.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        return;
    }
    button->setChecked(on);
}

void setTextColour(QWidget *w, int rgb)
{
    // A negative rgb restores the application palette's window-text colour; any other value is
    // read as a QRgb, so 0xFF0000 gives red. Text and WindowText are both set in all three groups,
    // so line edits and labels change alike.
    const QPalette system = QApplication::palette(w);
    QPalette palette = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor colour = rgb < 0 ? system.color(group, QPalette::WindowText) : QColor(QRgb(rgb));
        palette.setColor(group, QPalette::Text, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    w->setPalette(palette);
}

void setCell(QTableWidget *table, int row, int column, const QString &text)
{
    // A cell outside the table is warned about and ignored; the table is never grown.
    if (row < 0 || column < 0 || row >= table->rowCount() || column >= table->columnCount()) {
        qWarning("applyControlStep: cell %d,%d outside %s", row, column, qPrintable(table->objectName()));
        return;
    }
    // An empty cell has no item yet, so one is created.
    if (QTableWidgetItem *item = table->item(row, column))
        item->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

// A tab page's parent is the tab widget's inner QStackedWidget, so going up two levels reaches the
// QTabWidget; any other widget gives null.
QTabWidget *tabWidgetOf(QWidget *page)
{
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

void showFirstVisiblePage(QTabWidget *tabs)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i)) {
            tabs->setCurrentIndex(i);
            return;
        }
    }
}

bool selectItem(QWidget *w, int index)
{
    // A lone toggle is checked for an index of zero or more and cleared for a negative one; a
    // combo index past the end becomes -1, which clears the selection.
    if (auto *group = qobject_cast<RadioGroup *>(w))
        group->setItemIndex(index);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    else if (isLoneToggle(w))
        setToggle(static_cast<QAbstractButton *>(w), index >= 0);
    else
        return false;
    return true;
}

// Returns false for widget types that have no text to set, so the caller can warn.
bool setText(QWidget *w, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(w))
        box->setTitle(text);
    else
        return false;
    return true;
}

bool setItemText(QWidget *w, int index, const QString &text)
{
    if (auto *group = qobject_cast<RadioGroup *>(w))
        group->setItemText(index, text);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setItemText(index, text);
    else
        return false;
    return true;
}

} // namespace

QWidget *findControl(QWidget *root, const QString &name)
{
    // A null root or an empty name finds nothing, so a step without a name cannot match an unnamed
    // widget.
    if (!root || name.isEmpty())
        return nullptr;
    if (root->objectName() == name)
        return root;
    const QWidget *window = root->window();
    const auto found = root->findChildren<QWidget *>(name);
    // Skips same-named widgets inside separate top-level windows parented to root, such as
    // dialogs, and takes the first one found in root's own window.
    for (QWidget *w : found) {
        if (w->window() == window)
            return w;
    }
    return nullptr;
}

bool applyControlStep(QWidget *root, const UiStep &step)
{
    using Kind = UiStep::Kind;
    // Log, LogControlText and Call are not control changes; false leaves them to the caller.
    if (step.kind == Kind::Log || step.kind == Kind::LogControlText || step.kind == Kind::Call)
        return false;

    QWidget *w = findControl(root, step.control);
    if (!w) {
        qWarning("applyControlStep: no control named \"%s\"", qPrintable(step.control));
        // A missing control still counts as handled: the step is dropped after the warning.
        return true;
    }

    bool fits = true;
    switch (step.kind) {
    case Kind::SelectItem:
        fits = selectItem(w, step.index);
        break;
    case Kind::SetText:
        fits = setText(w, step.text);
        break;
    case Kind::SetCell:
        if (auto *table = qobject_cast<QTableWidget *>(w))
            setCell(table, step.row, step.column, step.text);
        else
            fits = false;
        break;
    case Kind::SetChecked:
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable())
            setToggle(button, step.flag);
        else
            fits = false;
        break;
    case Kind::SetItemText:
        fits = setItemText(w, step.index, step.text);
        break;
    case Kind::Enable:
        w->setEnabled(step.flag);
        break;
    case Kind::ShowPage:
        if (QTabWidget *tabs = tabWidgetOf(w)) {
            const int index = tabs->indexOf(w);
            // Checked before hiding, because hiding the current tab makes Qt change currentIndex.
            const bool hidesCurrent = !step.flag && tabs->currentIndex() == index;
            tabs->setTabVisible(index, step.flag);
            // Qt would move to a neighbour of the hidden page, which may be the last one.
            if (hidesCurrent)
                showFirstVisiblePage(tabs);
        } else {
            fits = false;
        }
        break;
    case Kind::ShowPicture:
        w->setVisible(step.flag);
        break;
    case Kind::FrameColour:
        if (auto *frame = qobject_cast<IndicatorFrame *>(w))
            frame->setPenColour(QRgb(step.colour));
        else
            fits = false;
        break;
    case Kind::SetTextColour:
        setTextColour(w, step.colour);
        break;
    case Kind::Log:
    case Kind::LogControlText:
    case Kind::Call:
        break;
    }
    // A step whose kind does not fit the widget type is reported with the widget's class name, and
    // the step still returns true.
    if (!fits)
        qWarning("applyControlStep: step %d does not fit control \"%s\" (%s)", int(step.kind),
                 qPrintable(step.control), w->metaObject()->className());
    return true;
}

ControlSnapshot gatherSnapshot(QWidget *root)
{
    ControlSnapshot snapshot;
    if (!root)
        return snapshot;
    const QWidget *window = root->window();
    // findChildren does not include root itself, so root is added to be recorded too.
    auto all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *w : std::as_const(all)) {
        const QString name = w->objectName();
        // Skips unnamed widgets, Qt's own qt_ widgets, and anything in another top-level window.
        if (!isControlName(name) || w->window() != window)
            continue;
        // Each widget goes into at most one map, by the first type that matches; buttons inside a
        // RadioGroup are not recorded one by one, only the group's index.
        if (auto *group = qobject_cast<RadioGroup *>(w)) {
            snapshot.itemIndex.insert(name, group->itemIndex());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            snapshot.itemIndex.insert(name, combo->currentIndex());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            snapshot.text.insert(name, edit->text());
        } else if (isLoneToggle(w)) {
            snapshot.checked.insert(name, static_cast<QAbstractButton *>(w)->isChecked());
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            // Tables are stored row by row, with missing items as empty strings, so every row has
            // columnCount entries.
            QVector<QStringList> rows;
            rows.reserve(table->rowCount());
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList row;
                for (int c = 0; c < table->columnCount(); ++c) {
                    const QTableWidgetItem *item = table->item(r, c);
                    row << (item ? item->text() : QString());
                }
                rows << row;
            }
            snapshot.cells.insert(name, rows);
        }
    }
    return snapshot;
}

} // namespace kemrul::ui
