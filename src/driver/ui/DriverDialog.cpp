/*
 * A modal dialog for editing one axis's driver record: a page list on the left drives a hidden tab
 * widget of register pages plus a terminal page, with a status panel below and a side panel beside
 * them. The record is shown through ShowDriverConfig and read back by ReadDriverPage, with
 * PackDriverRegisters turning fields into register images. The loading mark is held whenever the
 * dialog fills its own controls, and driverControlChanged and EditCfgIdChange ignore changes made
 * while it is set. A copy of the record taken at show time is written back by reject. Loads, saves
 * and file operations move that restore point forward. The status poll runs only while the dialog
 * is shown.
 */
#include "driver/ui/DriverDialog.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/Prompter.h"
#include "driver/DriverControls.h"
#include "driver/DriverDefinition.h"
#include "driver/DriverHost.h"
#include "driver/DriverStatus.h"
#include "driver/ui/StatusPlot.h"
#include "driver/DriverTransfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace kemrul {

namespace {

// Page indices below this count are register pages, in the order of driverRegistersByCode; the
// terminal page follows them.
constexpr int RegisterPageCount = DriverRegisterCount;

// The value list behind a field's control; None when the control has no row in the control table.
DriverList listOf(const DriverFieldRow &field)
{
    const DriverControlRow *row = driverControlRow(QLatin1String(field.control));
    return row ? row->list : DriverList::None;
}

// A typed number as the dialog takes it: positive, truncated, and within `limit`.
std::optional<std::int64_t> typedWholeNumber(const QString &text, std::int64_t limit)
{
    // Infinite and NaN results are refused before truncation, so std::trunc never sees them.
    long double value = 0;
    if (!EvalNumberText(text, SignPositive, false, value) || !std::isfinite(double(value)))
        return std::nullopt;
    const long double whole = std::trunc(value);
    // The limit is checked after truncation: with a limit of 2147483647, "2147483647.9" becomes
    // 2147483647 and is taken.
    if (whole < 0 || whole > (long double)limit)
        return std::nullopt;
    return std::int64_t(whole);
}

} // namespace

DriverDialog::DriverDialog(DriverHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("DrvCfgDialog"));
    setWindowTitle(tr("Driver"));
    // Held while the controls are built and connected, so signals fired by their setup run no
    // change handler.
    ScopedMark loading(driverMarks().loading);
    buildWindow();
    connectFieldControls();
}

DriverDialog::~DriverDialog()
{
    stopLinkWork();
}

void DriverDialog::buildWindow()
{
    LboxTabs = new QListWidget(this);
    LboxTabs->setObjectName(QStringLiteral("LboxTabs"));
    LboxTabs->setFixedWidth(150);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (DriverRegister reg : driverRegistersByCode()) {
        const DriverRegisterRow &row = driverRegisterRow(reg);
        // driverPageRow is dereferenced without a check, so every register code must have a page
        // row.
        PageControl->addTab(buildRegisterPage(reg), QLatin1String(driverPageRow(QLatin1String(row.codeText))->pageCaption));
    }
    PageControl->addTab(buildTerminalPage(), DriverTerminalPageCaption);
    // The page list replaces the tabs.
    PageControl->tabBar()->hide();

    auto *middle = new QVBoxLayout;
    middle->addWidget(PageControl, 1);
    middle->addWidget(buildStatusPanel());

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);
    columns->addWidget(LboxTabs);
    columns->addLayout(middle, 1);
    columns->addWidget(buildSidePanel());

    // A repeating timer: showEvent starts it and hideEvent stops it, so polls run only while the
    // dialog is visible.
    TimStatusRead = new QTimer(this);
    TimStatusRead->setObjectName(QStringLiteral("TimStatusRead"));
    TimStatusRead->setInterval(StatusIntervalMs);
    connect(TimStatusRead, &QTimer::timeout, this, &DriverDialog::PollDriverStatus);

    // Single-shot with a zero interval: after each start it fires once, on the next pass of the
    // event loop.
    m_linkStep = new QTimer(this);
    m_linkStep->setSingleShot(true);
    m_linkStep->setInterval(0);
    connect(m_linkStep, &QTimer::timeout, this, &DriverDialog::runLinkStep);

    // Mouse, arrow keys, Enter or Ctrl+Tab: the page shown, the highlighted row and the current
    // register always move together.
    connect(LboxTabs, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { LboxTabsClick(LboxTabs->row(item)); });
    connect(LboxTabs, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { LboxTabsClick(LboxTabs->row(item)); });
    // Each of these paths reaches LboxTabsClick. pageChanged moves the row only under a signal
    // blocker, so moving the row does not call back into it.
    connect(LboxTabs, &QListWidget::currentRowChanged, this, &DriverDialog::LboxTabsClick);
    // A click can run pageChanged twice, once here and once directly from LboxTabsClick. The
    // second run only sets the same register and row again.
    connect(PageControl, &QTabWidget::currentChanged, this, &DriverDialog::pageChanged);
}

void DriverDialog::setCurrentAxis(int axis)
{
    // An axis outside 0..DriverAxisCount-1 is ignored, and the dialog keeps the axis it had.
    if (axis >= 0 && axis < DriverAxisCount)
        m_axis = axis;
}

int DriverDialog::execForAxis(int axis)
{
    setCurrentAxis(axis);
    return exec();
}

void DriverDialog::fillPageList()
{
    // Blocked so that clearing and refilling the list does not drive LboxTabsClick with row -1 or
    // 0 and change the page.
    const QSignalBlocker blocker(LboxTabs);
    LboxTabs->clear();
    for (int i = 0; i < PageControl->count(); ++i)
        LboxTabs->addItem(PageControl->tabText(i));
    LboxTabs->setCurrentRow(PageControl->currentIndex());
}

void DriverDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as the window being restored by the system, does not reload the
    // record, so edits in progress survive it.
    if (event->spontaneous())
        return;
    // Taken before anything below touches the record, so Cancel returns to the state at opening.
    m_recordToRestore = driverConfig(m_axis);
    {
        // Every control set below happens under the loading mark, so none of them runs
        // driverControlChanged.
        ScopedMark loading(driverMarks().loading);
        fillPageList();
        PackDriverRegisters(m_axis);
        ShowDriverConfig(m_axis);
        ReadDriverPage(m_axis);
    }
    m_terminal.replyMode = true;
    m_statusFaultTold = false;
    // The poll starts only after the controls show the record.
    TimStatusRead->start();
}

void DriverDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // Nobody watches the status of a closed dialog, and nobody types into its terminal; a
    // recording ends with the polls it records.
    TimStatusRead->stop();
    stopLinkWork();
    m_plot->endRecording();
}

void DriverDialog::LboxTabsClick(int row)
{
    // Rows outside the page range, such as -1 from an emptied list, are ignored.
    if (row < 0 || row >= PageControl->count())
        return;
    PageControl->setCurrentIndex(row);
    pageChanged(row);
}

void DriverDialog::pageChanged(int index)
{
    if (index < 0)
        return;
    // The terminal page leaves m_register unchanged, so ReadDriverPage and the driver write still
    // target the last register page shown.
    if (index < RegisterPageCount)
        m_register = driverRegistersByCode()[std::size_t(index)];
    // Checked against count() so an index the list does not have yet sets no row.
    if (LboxTabs->currentRow() != index && index < LboxTabs->count()) {
        const QSignalBlocker blocker(LboxTabs);
        LboxTabs->setCurrentRow(index);
    }
}

void DriverDialog::keepRecordAsItStands()
{
    // Moves the restore point, so a later Cancel returns here rather than to the state at opening.
    m_recordToRestore = driverConfig(m_axis);
}

void DriverDialog::reject()
{
    // The record goes back before the controls are refilled; the refill runs under the loading
    // mark so it does not overwrite the restored values.
    driverConfig(m_axis) = m_recordToRestore;
    {
        ScopedMark loading(driverMarks().loading);
        ShowDriverConfig(m_axis);
    }
    ShowMotorName(m_host, m_axis);
    QDialog::reject();
}

void DriverDialog::driverControlChanged()
{
    if (driverMarks().loading)
        return;
    // The order matters: controls into fields, fields into register images, then a refresh so the
    // captions and the hex and binary texts match the edit.
    ReadDriverPage(m_axis);
    PackDriverRegisters(m_axis);
    ShowDriverConfig(m_axis);
}

void DriverDialog::ReadDriverPage(int axis)
{
    DriverAxisConfig &config = driverConfig(axis);
    // Text that is not a whole number from 0 to 2147483647 leaves the stored CfgId unchanged.
    if (const auto id = typedWholeNumber(EditCfgId->text(), std::numeric_limits<std::int32_t>::max()))
        config.CfgId = std::int32_t(*id);

    for (const DriverFieldRow &field : driverFieldRows()) {
        // Only the controls of the current register's page are read; fields of other registers
        // keep their stored values.
        if (field.reg != m_register)
            continue;
        QWidget *w = control(QLatin1String(field.control));
        if (auto *box = qobject_cast<QCheckBox *>(w)) {
            config.setFlag(field.id, box->isChecked());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // A list that shows no entry (its value named none) leaves the field as it was.
            if (combo->currentIndex() >= 0)
                config.field(field.id) = driverListValue(listOf(field), combo->currentIndex());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Every edit field has the same ceiling, DriverThresholdMax; a larger or unreadable
            // number leaves the field unchanged.
            if (const auto value = typedWholeNumber(edit->text(), DriverThresholdMax))
                config.field(field.id) = std::int32_t(*value);
        }
    }
}

void DriverDialog::ShowDriverConfig(int axis)
{
    const DriverAxisConfig &config = driverConfig(axis);
    {
        // Blocked so that setText does not run EditCfgIdChange. Resetting the palette also clears
        // any red left by an invalid entry.
        const QSignalBlocker blocker(EditCfgId);
        EditCfgId->setText(QString::number(config.CfgId));
        EditCfgId->setPalette(m_cfgIdPalette);
    }
    for (const DriverFieldRow &field : driverFieldRows()) {
        QWidget *w = control(QLatin1String(field.control));
        // Each control is filled with its signals blocked, so showing the record never counts as
        // an edit.
        const QSignalBlocker blocker(w);
        const std::int32_t value = config.field(field.id);
        if (auto *box = qobject_cast<QCheckBox *>(w))
            box->setChecked(value != 0);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(driverListPosition(listOf(field), value));
        else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text() != QString::number(value))
            edit->setText(QString::number(value)); // the same text again would only move the caret
    }
    // Captions come after all the controls, since driverControlCaption reads the whole config.
    for (const DriverFieldRow &field : driverFieldRows()) {
        const DriverControlRow *row = driverControlRow(QLatin1String(field.control));
        if (auto *label = control<QLabel>(QStringLiteral("Lab") + QLatin1String(field.control)); label && row)
            label->setText(driverControlCaption(*row, config));
        if (auto *rms = control<QLabel>(QStringLiteral("LabRms") + QLatin1String(field.control)))
            rms->setText(QStringLiteral("= %1 A RMS").arg(DriverRmsCurrentText(config.field(field.id))));
    }
    for (const DriverRegisterRow &reg : driverRegisterRows()) {
        const std::uint32_t image = config.image(reg.id);
        // Every register's hex and binary image is refreshed, not only the current one, since a
        // field change can alter any image.
        if (auto *hex = control<QLineEdit>(registerControl("EditRegHex", reg)))
            hex->setText(HexText(image));
        if (auto *bin = control<QLineEdit>(registerControl("EditRegBin", reg)))
            bin->setText(DisplayBinaryText(image));
    }
}

void DriverDialog::EditCfgIdChange(const QString &text)
{
    if (driverMarks().loading)
        return;
    // For example "abc" or "3000000000" turns the field red and keeps the last valid CfgId in the
    // record.
    if (const auto id = typedWholeNumber(text, std::numeric_limits<std::int32_t>::max())) {
        driverConfig(m_axis).CfgId = std::int32_t(*id);
        EditCfgId->setPalette(m_cfgIdPalette);
    } else {
        QPalette red = m_cfgIdPalette;
        red.setColor(QPalette::Base, QColor(255, 0, 0));
        EditCfgId->setPalette(red);
    }
}

// Buttons

void DriverDialog::runTransfer(const std::function<void()> &transfer, bool movesRecord)
{
    // The transfer may open a box whose event loop would run the poll's next step between
    // two of the transfer's commands; the flag holds the poll back until it is done.
    // One exchange at a time: a terminal line on the wire keeps its answer.
    if (terminalPending())
        return;
    {
        // The flag is released when the transfer returns, and before the restore point moves.
        ScopedMark inTransfer(m_inTransfer);
        transfer();
    }
    // Clear GSTAT passes false, so its run leaves the restore point where it was.
    if (movesRecord)
        keepRecordAsItStands();
}

void DriverDialog::tellOutcome(const char *what, const QString &code, bool done, const QStringList &unconfirmed)
{
    // The closed port is checked first, so a transfer that sent nothing is reported as not sent
    // rather than as failed.
    const char *outcome = !m_host.portOpen()
        ? QT_TRANSLATE_NOOP("kemrul::DriverDialog", "%1: port není otevřen, nic neodesláno (osa %2)")
        : done ? QT_TRANSLATE_NOOP("kemrul::DriverDialog", "%1: hotovo (osa %2)")
               : QT_TRANSLATE_NOOP("kemrul::DriverDialog", "%1: SELHALO, jednotka nepotvrdila každý příkaz (osa %2)");
    // The commands themselves, so the operator sees which registers did not get there.
    const QString commands = !done && !unconfirmed.isEmpty() ? QStringLiteral(": ") + unconfirmed.join(QStringLiteral(", ")) : QString();
    // For example, axis 0 gives "X".
    const QString axis = QString(QLatin1Char(DriverAxisLetters[m_axis]));
    // The dialog speaks the operator's language; the log keeps the Czech.
    const auto compose = [&](bool translated) {
        // Translated for the dialog; the untranslated UTF-8 source for the log.
        const auto text = [translated](const char *source) {
            return translated ? QCoreApplication::translate("kemrul::DriverDialog", source) : QString::fromUtf8(source);
        };
        // With code "10", "Zápis registru 0x%1 do driveru" becomes "Zápis registru 0x10 do
        // driveru", and the outcome gives "Zápis registru 0x10 do driveru: hotovo (osa X)".
        const QString action = code.isNull() ? text(what) : text(what).arg(code);
        return text(outcome).arg(action, axis) + commands;
    };
    if (auto *line = control<QLabel>(QStringLiteral("LbTransferOutcome"))) {
        line->setText(compose(true));
        // Red text only on failure; an empty style sheet restores the default look.
        line->setStyleSheet(done ? QString() : QStringLiteral("QLabel { color: #c00000; }"));
    }
    WriteActivityLog(QStringLiteral("[DRIVER] ") + compose(false));
}

void DriverDialog::SitBtnSaveToDrvClick()
{
    runTransfer([this] {
        const QString code = QLatin1String(driverRegisterRow(m_register).codeText);
        // The outer report gathers the transfer's failures for the line; its box still comes at its end.
        const DriverStoreReport report;
        // The write's own report is nested inside this one, so it does not tell; its failures
        // reach report.outcome() for the line above the box.
        const bool done = WriteDriverRegister(m_host, m_axis, m_register);
        tellOutcome(QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Zápis registru 0x%1 do driveru"), code, done,
                    report.outcome().unconfirmed);
    });
}

void DriverDialog::BitBtnSaveQDXClick()
{
    runTransfer([this] {
        // SaveDriverConfigToUnit's report is nested and silent, so its unconfirmed commands are
        // read here. The box comes when this report ends, after the outcome line.
        const DriverStoreReport report;
        const bool done = SaveDriverConfigToUnit(m_host, m_axis);
        tellOutcome(QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Uložení do QDX"), {}, done, report.outcome().unconfirmed);
    });
}

void DriverDialog::BitBtnLoadFromQdxClick()
{
    runTransfer([this] {
        const bool answered = ReloadDriverAxis(m_host, m_axis);
        ShowMotorName(m_host, m_axis);
        // No unconfirmed list is passed, since a load stores nothing.
        tellOutcome(QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Načtení z QDX"), {}, answered);
    });
}

void DriverDialog::BtnClearGstatClick()
{
    runTransfer([this] {
        // Held for the whole clear, including the outcome line.
        ScopedMark busy(driverMarks().busy);
        const bool done = ClearDriverStatusFlags(m_host, m_axis);
        tellOutcome(QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Smazání GSTAT"), {}, done);
    }, false);
}

void DriverDialog::BitBtnSaveFileClick()
{
    // The current page is read first, so values typed but not yet taken into the record go into
    // the file.
    ReadDriverPage(m_axis);
    if (driverConfig(m_axis).CfgId == NoMotorCfgId
        && !prompter().ask(QCoreApplication::translate("kemrul::DriverDefinition", NoMotorCfgIdQuestion)))
        return;
    const QString chosen = prompter().saveFileName(QCoreApplication::translate("kemrul::DriverDefinition", DriverDefinitionSaveTitle),
                                                   QCoreApplication::translate("kemrul::DriverDefinition", DriverDefinitionFilter),
                                                   paths::definitionsFolder());
    if (chosen.isEmpty())
        return;
    // Packed after the prompts, so the written register images match the fields.
    PackDriverRegisters(m_axis);
    WriteDriverDefinition(DriverDefinitionSaveName(chosen), driverConfig(m_axis));
    keepRecordAsItStands();
}

void DriverDialog::BitBtnLoadFromFileClick()
{
    const QString chosen = prompter().openFileName(tr("Načíst nastavení"),
                                                   QCoreApplication::translate("kemrul::DriverDefinition", DriverDefinitionFilter),
                                                   paths::definitionsFolder());
    if (chosen.isEmpty())
        return;
    // Held across the read and the refill, so the controls being filled run no change handler.
    ScopedMark loading(driverMarks().loading);
    ReadDriverDefinition(chosen, driverConfig(m_axis));
    PackDriverRegisters(m_axis);
    ShowDriverConfig(m_axis);
    ShowMotorName(m_host, m_axis);
    keepRecordAsItStands();
}

QString DriverDialog::registerControl(const char *stem, const DriverRegisterRow &reg)
{
    // The stem followed by the register's code text: code "10" gives "EditRegHex10".
    return QLatin1String(stem) + QLatin1String(reg.codeText);
}

} // namespace kemrul
