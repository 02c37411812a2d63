// What the operator changed: values that differ from what the unit (or the file being edited)
// holds are marked, the status line counts them, and nothing unsaved is lost unasked.

#include "app/ui/MainWindow.h"

#include "base/Prompter.h"
#include "base/ui/RadioGroup.h"
#include "unit/SettingsChanges.h"
#include "unit/SettingsFlows.h"
#include "unit/SharedPins.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

namespace kemrul {

namespace {

// Operator texts of the marks and the question.
const char *const kUnitValue = QT_TRANSLATE_NOOP("kemrul::MainWindow", "V jednotce: %1");
// refreshChangeMarks uses this prefix instead of kUnitValue while m_editedFile is set, so each
// tool tip names where the compared value lives.
const char *const kFileValue = QT_TRANSLATE_NOOP("kemrul::MainWindow", "V souboru: %1");
const char *const kNothing = QT_TRANSLATE_NOOP("kemrul::MainWindow", "(nic)");
const char *const kEmpty = QT_TRANSLATE_NOOP("kemrul::MainWindow", "(prázdné)");
const char *const kUnsavedCount = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Neuložených hodnot: %1");
const char *const kEditingFile = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Úprava souboru %1, ne jednotky");
const char *const kSharedPins = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Výstupy na stejném pinu:\n%1");
const char *const kAskUnsaved = QT_TRANSLATE_NOOP("kemrul::MainWindow", "Počet neuložených hodnot: %1.\nUložit je, než budou ztraceny?");

// Shared by marked widgets and marked grid cells; shared pins use red text instead, so both can
// show on one selector.
const QColor kMarkColour(0xFF, 0xD9, 0x66);
const QString kGrid = QStringLiteral("StrGridVstupy");
const QString kDriverPrefix = QStringLiteral("Driver");

// Looks up in the "kemrul::MainWindow" context, the same one the QT_TRANSLATE_NOOP markers above
// register.
QString uiText(const char *text)
{
    return QCoreApplication::translate("kemrul::MainWindow", text);
}

// Edits and lists show the mark in their field, boxes and labels behind their text.
void paintMark(QWidget *w, bool on)
{
    // Group boxes and labels have no field, so their Window role is painted, which needs
    // autoFillBackground; edits, lists and buttons get Base and Button.
    const bool behind = qobject_cast<QGroupBox *>(w) || qobject_cast<QLabel *>(w);
    // Unmarking restores the application palette's colour for the widget, not a colour remembered
    // from before the mark.
    const QPalette system = QApplication::palette(w);
    QPalette palette = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (auto role : behind ? QList<QPalette::ColorRole>{QPalette::Window}
                                : QList<QPalette::ColorRole>{QPalette::Base, QPalette::Button})
            palette.setColor(group, role, on ? kMarkColour : system.color(group, role));
    }
    w->setPalette(palette);
    if (behind)
        w->setAutoFillBackground(on);
}

// Changes only the text roles, so it leaves paintMark's background roles alone and a selector can
// carry both marks.
void setTextRed(QWidget *w, bool on)
{
    const QPalette system = QApplication::palette(w);
    QPalette palette = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (auto role : {QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, on ? QColor(0xC0, 0, 0) : system.color(group, role));
    }
    w->setPalette(palette);
}

} // namespace

// For Checked, "1" shows the normal-polarity button's text and any other value the inverse one's.
// For Item, the value is an index: "2" on a combo shows item 2's text trimmed, and "-1" or "x"
// shows "(nic)". Other kinds show the value itself, with empty shown as "(prázdné)".
QString MainWindow::shownValue(SettingKind kind, const QString &controlName, const QString &value) const
{
    if (kind == SettingKind::Checked) {
        const char *button = value == QLatin1String("1") ? "RadioPolarityNormal" : "RadioPolarityInverze";
        auto *b = control<QAbstractButton>(QLatin1String(button));
        return b ? b->text() : value;
    }
    if (kind != SettingKind::Item)
        return value.isEmpty() ? uiText(kEmpty) : value;
    bool ok = false;
    const int index = value.toInt(&ok);
    if (!ok || index < 0)
        return uiText(kNothing);
    if (auto *combo = control<QComboBox>(controlName))
        return combo->itemText(index).trimmed();
    if (auto *group = control<ui::RadioGroup>(controlName))
        return group->itemText(index).trimmed();
    // No combo or RadioGroup of that name: the raw index is shown.
    return value;
}

void MainWindow::connectChangeTracking()
{
    // showChangesInStatus writes to this label without a check, so this must run before any
    // refresh of the marks.
    m_changesLabel = new QLabel(this);
    m_changesLabel->setObjectName(QStringLiteral("LbUnsaved"));
    statusBar()->addPermanentWidget(m_changesLabel);

    const auto all = centralWidget()->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // Only named controls take part; names starting "qt_" belong to Qt's own child widgets.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The else-if chain gives each widget one signal; RadioGroup is tested first so its
        // clicks, not any inner signals, are what count.
        if (auto *group = qobject_cast<ui::RadioGroup *>(w))
            connect(group, &ui::RadioGroup::clicked, this, &MainWindow::scheduleChangeMarks);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            connect(combo, &QComboBox::currentIndexChanged, this, &MainWindow::scheduleChangeMarks);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            connect(edit, &QLineEdit::textChanged, this, &MainWindow::scheduleChangeMarks);
        else if (auto *radio = qobject_cast<QRadioButton *>(w))
            connect(radio, &QAbstractButton::toggled, this, &MainWindow::scheduleChangeMarks);
        else if (auto *table = qobject_cast<QTableWidget *>(w))
            connect(table, &QTableWidget::cellChanged, this, &MainWindow::scheduleChangeMarks);
    }
}

void MainWindow::scheduleChangeMarks()
{
    // A read sets a hundred controls: one look at them all once it is over is enough.
    if (m_marksPending)
        return;
    // refreshChangeMarks clears the flag, so a direct call before the timer fires makes the
    // timer's call unnecessary, and the lambda checks it again.
    m_marksPending = true;
    // A zero timer runs once control returns to the event loop, after the code that set the
    // controls is done.
    QTimer::singleShot(0, this, [this] {
        if (m_marksPending)
            refreshChangeMarks();
    });
}

void MainWindow::settingsHeld(const SettingsFile &held)
{
    // A new baseline from the unit: the edited file is forgotten, so the marks read "V jednotce".
    m_held = held;
    m_editedFile.clear();
    refreshChangeMarks();
}

void MainWindow::refreshChangeMarks()
{
    m_marksPending = false;
    std::vector<SettingChange> changes;
    // Without a baseline the change list stays empty, so every mark is cleared and the count is
    // zero.
    if (m_held) {
        const RunState caps = CapabilitiesOfIdentity(m_held->identity);
        changes = ChangedSettings(*m_held, snapshot(), caps, m_driverSettings.held(caps));
    }
    const char *const held = m_editedFile.isEmpty() ? kUnitValue : kFileValue;

    // Several changes can land on one widget (all of an axis's driver registers, say); their lines
    // are joined in one tool tip.
    QHash<QWidget *, QStringList> tips;
    QHash<QPair<int, int>, QString> cells;
    for (const SettingChange &c : changes) {
        if (c.kind == SettingKind::GridColumn) {
            cells.insert({c.row, c.column}, uiText(held).arg(c.heldValue));
            continue;
        }
        // The key's character after "Driver" is the axis letter: a key starting "DriverX" marks
        // LbMotorX.
        if (c.control.isEmpty()) {
            // A driver register: its axis's summary on the drivers page.
            if (QWidget *w = control(QStringLiteral("LbMotor") + c.key.mid(kDriverPrefix.size(), 1)))
                tips[w] << uiText(held).arg(c.key + QStringLiteral(" = ") + c.heldValue);
            continue;
        }
        QWidget *w = control(c.control);
        if (!w)
            continue;
        // The lone STEP-edge buttons: the box around both carries the mark.
        if (c.kind == SettingKind::Checked)
            w = w->parentWidget();
        tips[w] << uiText(held).arg(shownValue(c.kind, c.control, c.heldValue));
    }

    // Unmarks widgets that no longer differ and gives back the tool tip saved when they were first
    // marked; erase returns the next entry.
    for (auto it = m_markedToolTips.begin(); it != m_markedToolTips.end();) {
        if (tips.contains(it.key())) {
            ++it;
            continue;
        }
        paintMark(it.key(), false);
        it.key()->setToolTip(it.value());
        it = m_markedToolTips.erase(it);
    }
    for (auto it = tips.cbegin(); it != tips.cend(); ++it) {
        QWidget *w = it.key();
        // The original tool tip is saved only on the first mark, so later refreshes do not save
        // the mark's own tip as the original.
        if (!m_markedToolTips.contains(w)) {
            m_markedToolTips.insert(w, w->toolTip());
            paintMark(w, true);
        }
        w->setToolTip(it.value().join(QLatin1Char('\n')));
    }

    if (auto *grid = control<QTableWidget>(kGrid)) {
        // Colouring a cell is a change of the cell to the table.
        const QSignalBlocker quiet(grid);
        // Cells that still differ are left as they are and set again below.
        for (const auto &cell : std::as_const(m_markedCells)) {
            if (QTableWidgetItem *item = grid->item(cell.first, cell.second); item && !cells.contains(cell)) {
                item->setData(Qt::BackgroundRole, QVariant());
                item->setToolTip(QString());
            }
        }
        m_markedCells.clear();
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            if (QTableWidgetItem *item = grid->item(it.key().first, it.key().second)) {
                item->setBackground(kMarkColour);
                item->setToolTip(it.value());
                // Only cells that have an item are remembered, so the next refresh clears exactly
                // what was coloured.
                m_markedCells << it.key();
            }
        }
        // The blocked signals also stop the usual repaint, so the viewport is redrawn here.
        grid->viewport()->update();
    }

    // Counts changes, not marked widgets: grid cells and each driver register count one each.
    m_unsaved = static_cast<int>(changes.size());
    showChangesInStatus();
    showSharedPins();
}

void MainWindow::showSharedPins()
{
    auto *label = control<QLabel>(QStringLiteral("LbSharedPins"));
    if (!label)
        return;
    // Units without assignable pins get an empty list, which clears any red left from before.
    const std::vector<SharedPin> shared = m_state.PinAssignable ? SharedOutputPins(snapshot()) : std::vector<SharedPin>{};
    QStringList names;
    for (const SharedPin &s : shared)
        names << s.controls;
    // Red text on the selectors, apart from the background the unsaved marks use.
    for (QWidget *w : std::as_const(m_sharedPinControls)) {
        // Selectors that stay shared keep their red and are set again below.
        if (!names.contains(w->objectName()))
            setTextRed(w, false);
    }
    m_sharedPinControls.clear();
    for (const QString &name : names) {
        if (QWidget *w = control(name)) {
            setTextRed(w, true);
            m_sharedPinControls << w;
        }
    }
    label->setText(shared.empty() ? QString() : uiText(kSharedPins).arg(SharedPinsText(shared)));
}

void MainWindow::showChangesInStatus()
{
    QStringList parts;
    if (!m_editedFile.isEmpty())
        parts << uiText(kEditingFile).arg(QFileInfo(m_editedFile).fileName());
    if (m_unsaved > 0)
        parts << uiText(kUnsavedCount).arg(m_unsaved);
    // With no edited file and nothing unsaved the label becomes empty.
    m_changesLabel->setText(parts.join(QStringLiteral(" · ")));
}

bool MainWindow::mayLoseChanges()
{
    // Recounts now instead of waiting for a pending timer, so the question uses the current
    // number.
    refreshChangeMarks();
    if (m_unsaved == 0)
        return true;
    switch (prompter().askUnsaved(uiText(kAskUnsaved).arg(m_unsaved))) {
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        return false;
    case UnsavedChoice::Save:
        break;
    }
    // saveEditedFile's result is not used; the recount after the save decides.
    if (!m_editedFile.isEmpty())
        saveEditedFile();
    else
        SaveSettings(*this);
    refreshChangeMarks();
    // A save that failed keeps the work, and so the window.
    return m_unsaved == 0;
}

} // namespace kemrul
