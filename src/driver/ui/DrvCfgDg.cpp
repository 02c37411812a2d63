/*
 * Lets a user edit one driver axis's configuration, watch its status and talk to it through a
 * terminal. Each register page's controls are built from the field tables. An edit flows through
 * ReadDriverPage into driverConfig(axis), then PackDriverRegisters, then ShowDriverConfig, which
 * refreshes every control and the hex and binary images. While the loading mark is held, change
 * handlers return at once, so filling the controls feeds nothing back. One zero-interval
 * single-shot timer does all link work, one step per event-loop turn: a terminal line's exchange
 * first, otherwise one status register of a poll that TimStatusRead starts every 100 ms when
 * nothing is busy.
 */
#include "driver/ui/DrvCfgDg.h"

#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/Prompter.h"
#include "driver/DriverControls.h"
#include "driver/DriverDefinition.h"
#include "driver/DriverHost.h"
#include "driver/DriverStatus.h"
#include "driver/DriverTransfer.h"
#include "driver/ui/StatusLamp.h"
#include "driver/ui/TerminalMemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace kemrul {

namespace {

// Period of the status poll timer; runLinkStep also waits a quarter of it (25 ms) before trying
// again while a transfer runs.
constexpr int StatusIntervalMs = 100;
const QString DefinitionOpenTitle = QStringLiteral("Načíst nastavení");
// Register pages come first in PageControl, in code order, so a page-list row below this count is
// a register and the terminal page sits at index RegisterPageCount.
constexpr int RegisterPageCount = DriverRegisterCount;

// One side-panel button: its object name, its UTF-8 caption and the member slot connected to its
// clicked signal.
struct SideButton
{
    const char *name;
    const char *caption;
    void (TDrvCfgDialog::*click)();
};

// Buttons are stacked top to bottom in this order, above the OK and Cancel buttons.
const SideButton SideButtons[] = {
    {"BitBtnSaveFile", "Uložit do souboru", &TDrvCfgDialog::BitBtnSaveFileClick},
    {"BitBtnSaveQDX", "Uložit do QDX     ", &TDrvCfgDialog::BitBtnSaveQDXClick},
    {"SitBtnSaveToDrv", "Uložit do Driveru", &TDrvCfgDialog::SitBtnSaveToDrvClick},
    {"BitBtnLoadFromFile", "Načíst ze souboru", &TDrvCfgDialog::BitBtnLoadFromFileClick},
    {"BitBtnLoadFromQdx", "Načíst z QDX", &TDrvCfgDialog::BitBtnLoadFromQdxClick},
};

// A typed number as the dialog takes it: positive, truncated, and within `limit`.
std::optional<std::int64_t> typedWholeNumber(const QString &text, std::int64_t limit)
{
    long double value = 0;
    // Text that EvalNumberText refuses under SignPositive, or whose value is not finite, gives no
    // number.
    if (!EvalNumberText(text, SignPositive, false, value) || !std::isfinite(double(value)))
        return std::nullopt;
    // The fraction is dropped, so "12.9" becomes 12.
    const long double whole = std::trunc(value);
    // With limit 2147483647, "3e10" truncates to 30000000000, which is above the limit and gives
    // no number.
    if (whole < 0 || whole > (long double)limit)
        return std::nullopt;
    return std::int64_t(whole);
}

// Per-register widgets are named by stem plus register code; ShowDriverConfig finds them again by
// the same names, so both sides must build names here.
QString registerName(const char *stem, const DriverRegisterRow &reg)
{
    return QLatin1String(stem) + QLatin1String(reg.codeText);
}

} // namespace

// The loading mark is held while widgets are built and connected, so the handlers that test it
// ignore anything fired during setup.
TDrvCfgDialog::TDrvCfgDialog(DriverHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("DrvCfgDialog"));
    setWindowTitle(QStringLiteral("Driver"));
    ScopedMark loading(driverMarks().loading);
    buildWindow();
    connectFieldControls();
}

// Stopping link work clears the busy mark, so a destroyed dialog does not leave polls blocked.
TDrvCfgDialog::~TDrvCfgDialog()
{
    stopLinkWork();
}

// Page list on the left, pages above the status panel in the middle, Cfg ID and buttons on the
// right; then the two timers.
void TDrvCfgDialog::buildWindow()
{
    LboxTabs = new QListWidget(this);
    LboxTabs->setObjectName(QStringLiteral("LboxTabs"));
    LboxTabs->setFixedWidth(150);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Tab order must follow driverRegistersByCode, because LboxTabsClick maps a row back to a
    // register by that same order.
    for (DriverRegister reg : driverRegistersByCode()) {
        const DriverRegisterRow &row = driverRegisterRow(reg);
        PageControl->addTab(buildRegisterPage(reg), QLatin1String(driverPageRow(QLatin1String(row.codeText))->pageCaption));
    }
    // The terminal page is added last, after every register page.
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

    // Started in showEvent and stopped in hideEvent; each tick only asks PollDriverStatus whether
    // a poll may start.
    TimStatusRead = new QTimer(this);
    TimStatusRead->setObjectName(QStringLiteral("TimStatusRead"));
    TimStatusRead->setInterval(StatusIntervalMs);
    connect(TimStatusRead, &QTimer::timeout, this, &TDrvCfgDialog::PollDriverStatus);

    // Zero interval and single shot: each step of link work runs on its own event-loop turn, so
    // the window keeps responding between exchanges.
    m_linkStep = new QTimer(this);
    m_linkStep->setSingleShot(true);
    m_linkStep->setInterval(0);
    connect(m_linkStep, &QTimer::timeout, this, &TDrvCfgDialog::runLinkStep);

    // Clicks and keyboard activation both switch the page.
    connect(LboxTabs, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { LboxTabsClick(LboxTabs->row(item)); });
    connect(LboxTabs, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { LboxTabsClick(LboxTabs->row(item)); });
}

// Builds a group holding the register's code label and its read-only hex and binary images, then
// one control per field of this register: flags become check boxes, thresholds become line edits
// and every other kind a combo box filled from the control's list.
QWidget *TDrvCfgDialog::buildRegisterPage(DriverRegister reg)
{
    const DriverRegisterRow &regRow = driverRegisterRow(reg);
    const DriverPageRow &pageRow = *driverPageRow(QLatin1String(regRow.codeText));

    auto *page = new QWidget;
    page->setObjectName(registerName("TabSheet", regRow));
    auto *pageLayout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QLatin1String(pageRow.groupCaption), page);
    group->setObjectName(registerName("GroupBox", regRow));
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);

    auto *layout = new QVBoxLayout(group);
    auto *texts = new QHBoxLayout;
    auto *code = new QLabel(QLatin1String(pageRow.codeLabel), group);
    code->setObjectName(registerName("LabCode", regRow));
    auto *hex = new QLineEdit(group);
    hex->setObjectName(registerName("EditRegHex", regRow));
    hex->setReadOnly(true);
    hex->setFixedWidth(90);
    auto *bin = new QLineEdit(group);
    bin->setObjectName(registerName("EditRegBin", regRow));
    bin->setReadOnly(true);
    bin->setMinimumWidth(280);
    texts->addWidget(code);
    texts->addWidget(hex);
    texts->addWidget(bin, 1);
    layout->addLayout(texts);

    // Lists and edits with their captions on the left, check boxes on the right.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(4);
    int listRow = 0;
    int boxIndex = 0;
    // GCONF check boxes fill columns 0 and 1, two per row; other registers stack them in column 2,
    // right of caption (0) and editor (1). Box 3 lands at row 1, column 1 for GCONF, and at row 3,
    // column 2 otherwise.
    const int boxColumns = reg == DriverRegister::GCONF ? 2 : 1;
    const int boxFirstColumn = reg == DriverRegister::GCONF ? 0 : 2;
    for (const DriverFieldRow &field : driverFieldRows()) {
        if (field.reg != reg)
            continue;
        const QString name = QLatin1String(field.control);
        const DriverControlRow *controlRow = driverControlRow(name);
        // A field without a control row gets an empty caption, and its combo box is filled with
        // the entries of DriverList::None.
        const QString caption = controlRow ? QString::fromUtf8(controlRow->caption) : QString();
        if (field.kind == DriverFieldKind::Flag) {
            auto *box = new QCheckBox(caption, group);
            box->setObjectName(name);
            fields->addWidget(box, boxIndex / boxColumns, boxFirstColumn + boxIndex % boxColumns);
            ++boxIndex;
            continue;
        }
        QWidget *editor = nullptr;
        if (field.kind == DriverFieldKind::Threshold) {
            auto *edit = new QLineEdit(group);
            edit->setMaxLength(ShortTextLength);
            editor = edit;
        } else {
            auto *combo = new QComboBox(group);
            combo->addItems(driverListEntries(controlRow ? controlRow->list : DriverList::None));
            combo->setMaxVisibleItems(16);
            editor = combo;
        }
        editor->setObjectName(name);
        editor->setMinimumWidth(150);
        auto *label = new QLabel(caption, group);
        label->setBuddy(editor);
        fields->addWidget(label, listRow, 0);
        fields->addWidget(editor, listRow, 1);
        ++listRow;
    }
    // Column 3 takes the spare width, keeping the fields packed to the left.
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);
    return page;
}

// TermSend, the typing side, sits left of the read-only answer log; its keyFilter and roomLeft
// hooks send every key to terminalKey and ask terminalRoomLeft how much may still be typed.
QWidget *TDrvCfgDialog::buildTerminalPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetTerminal"));
    auto *layout = new QHBoxLayout(page);
    TermSend = new ui::TerminalMemo(page);
    TermSend->setObjectName(QStringLiteral("TermSend"));
    TermRec = new QPlainTextEdit(page);
    TermRec->setObjectName(QStringLiteral("TermRec"));
    TermRec->setReadOnly(true);
    TermRec->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // The style hint lets font matching fall back to some monospace font when this family is
    // missing.
    mono.setStyleHint(QFont::Monospace);
    TermSend->setFont(mono);
    TermRec->setFont(mono);
    layout->addWidget(TermSend, 1);
    layout->addWidget(TermRec, 1);
    TermSend->keyFilter = [this](ui::TerminalMemo::Key key) { return terminalKey(int(key)); };
    TermSend->roomLeft = [this] { return terminalRoomLeft(); };
    return page;
}

// Each status row gets either a lamp or a right-aligned figure, plus a caption. Rows fill downward
// six at a time, then move two columns right: row entry 7 goes to grid row 1, columns 2 and 3.
QWidget *TDrvCfgDialog::buildStatusPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("STAV"), this);
    panel->setObjectName(QStringLiteral("GroupBoxStatus"));
    auto *grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    constexpr int Rows = 6;
    int index = 0;
    for (const StatusRow &row : StatusPanelRows) {
        QWidget *indicator = nullptr;
        if (isStatusLamp(row)) {
            indicator = new ui::StatusLamp(StatusLampUnlit, panel);
        } else {
            auto *figure = new QLabel(StatusFigureUnknown, panel);
            figure->setMinimumWidth(56);
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            indicator = figure;
        }
        // pollOneRegister finds these indicators by this object name.
        indicator->setObjectName(QLatin1String(row.control));
        const int column = (index / Rows) * 2;
        grid->addWidget(indicator, index % Rows, column, Qt::AlignRight);
        grid->addWidget(new QLabel(QLatin1String(row.caption), panel), index % Rows, column + 1);
        ++index;
    }
    return panel;
}

QWidget *TDrvCfgDialog::buildSidePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("Cfg ID"), panel);
    EditCfgId = new QLineEdit(panel);
    EditCfgId->setObjectName(QStringLiteral("EditCfgId"));
    EditCfgId->setMaxLength(ShortTextLength);
    caption->setBuddy(EditCfgId);
    // The untouched palette is kept so that ShowDriverConfig and EditCfgIdChange can undo the red
    // marking.
    m_cfgIdPalette = EditCfgId->palette();
    layout->addWidget(caption);
    layout->addWidget(EditCfgId);
    layout->addSpacing(8);
    for (const SideButton &b : SideButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), panel);
        button->setObjectName(QLatin1String(b.name));
        // A button that is not auto-default is not pressed by Enter typed into an edit or the
        // terminal.
        button->setAutoDefault(false);
        button->setMinimumWidth(140);
        connect(button, &QPushButton::clicked, this, b.click);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), panel);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), panel);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    // textEdited fires only on user typing, not on setText, so ShowDriverConfig filling the field
    // does not reach the handler.
    connect(EditCfgId, &QLineEdit::textEdited, this, &TDrvCfgDialog::EditCfgIdChange);
    return panel;
}

// Connects only user-driven signals (clicked, activated, textEdited), so setting values in code
// does not trigger driverControlChanged. A control that is none of the three widget types gets no
// connection.
void TDrvCfgDialog::connectFieldControls()
{
    for (const DriverFieldRow &field : driverFieldRows()) {
        QWidget *w = control(QLatin1String(field.control));
        if (auto *box = qobject_cast<QCheckBox *>(w))
            connect(box, &QCheckBox::clicked, this, &TDrvCfgDialog::driverControlChanged);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            connect(combo, &QComboBox::activated, this, &TDrvCfgDialog::driverControlChanged);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            connect(edit, &QLineEdit::textEdited, this, &TDrvCfgDialog::driverControlChanged);
    }
}

void TDrvCfgDialog::setCurrentAxis(int axis)
{
    // An axis outside 0..DriverAxisCount-1 is ignored and the previous axis stays.
    if (axis >= 0 && axis < DriverAxisCount)
        m_axis = axis;
}

int TDrvCfgDialog::execForAxis(int axis)
{
    setCurrentAxis(axis);
    return exec();
}

void TDrvCfgDialog::fillPageList()
{
    // Signals are blocked so clearing and refilling fire no click; row -1 leaves no page
    // highlighted.
    const QSignalBlocker blocker(LboxTabs);
    LboxTabs->clear();
    for (int i = 0; i < PageControl->count(); ++i)
        LboxTabs->addItem(PageControl->tabText(i));
    LboxTabs->setCurrentRow(-1);
}

void TDrvCfgDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, keep the current state; only a show
    // from code reloads.
    if (event->spontaneous())
        return;
    {
        ScopedMark loading(driverMarks().loading);
        fillPageList();
        // Packing first makes the images match the stored fields before they are displayed;
        // ReadDriverPage runs last and reads back the values just shown.
        PackDriverRegisters(m_axis);
        ShowDriverConfig(m_axis);
        ReadDriverPage(m_axis);
    }
    // Reply mode is switched on again each time the dialog opens.
    m_terminal.replyMode = true;
    TimStatusRead->start();
}

void TDrvCfgDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Spontaneous hides, such as minimising, keep polling.
    if (event->spontaneous())
        return;
    // Nobody watches the status of a closed dialog, and nobody types into its terminal.
    TimStatusRead->stop();
    stopLinkWork();
}

void TDrvCfgDialog::LboxTabsClick(int row)
{
    // Rows outside the page range are ignored.
    if (row < 0 || row >= PageControl->count())
        return;
    PageControl->setCurrentIndex(row);
    // Only register rows change m_register, which ReadDriverPage and the Save-to-driver button
    // use; choosing the terminal keeps the last register.
    if (row < RegisterPageCount)
        m_register = driverRegistersByCode()[std::size_t(row)];
}

// Any user edit reads the current register page into the config, repacks the register images and
// redisplays everything.
void TDrvCfgDialog::driverControlChanged()
{
    if (driverMarks().loading)
        return;
    ReadDriverPage(m_axis);
    PackDriverRegisters(m_axis);
    ShowDriverConfig(m_axis);
}

// Cfg ID is read on every call, fields only for m_register. Text that does not parse, or exceeds
// its limit, leaves the stored value as it was.
void TDrvCfgDialog::ReadDriverPage(int axis)
{
    DriverAxisConfig &config = driverConfig(axis);
    if (const auto id = typedWholeNumber(EditCfgId->text(), std::numeric_limits<std::int32_t>::max()))
        config.CfgId = std::int32_t(*id);

    for (const DriverFieldRow &field : driverFieldRows()) {
        if (field.reg != m_register)
            continue;
        QWidget *w = control(QLatin1String(field.control));
        if (auto *box = qobject_cast<QCheckBox *>(w)) {
            config.setFlag(field.id, box->isChecked());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // A list that shows no entry (its value named none) leaves the field as it was.
            if (combo->currentIndex() >= 0)
                config.field(field.id) = combo->currentIndex();
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Threshold edits accept whole numbers from 0 to DriverThresholdMax.
            if (const auto value = typedWholeNumber(edit->text(), DriverThresholdMax))
                config.field(field.id) = std::int32_t(*value);
        }
    }
}

// Shows every field of every register, not just the current page, with each widget's signals
// blocked so nothing feeds back into the config.
void TDrvCfgDialog::ShowDriverConfig(int axis)
{
    const DriverAxisConfig &config = driverConfig(axis);
    {
        const QSignalBlocker blocker(EditCfgId);
        EditCfgId->setText(QString::number(config.CfgId));
        EditCfgId->setPalette(m_cfgIdPalette);
    }
    for (const DriverFieldRow &field : driverFieldRows()) {
        QWidget *w = control(QLatin1String(field.control));
        const QSignalBlocker blocker(w);
        const std::int32_t value = config.field(field.id);
        if (auto *box = qobject_cast<QCheckBox *>(w))
            box->setChecked(value != 0);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
        else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text() != QString::number(value))
            edit->setText(QString::number(value)); // the same text again would only move the caret
    }
    // The hex and binary images are refreshed for every register row whose widgets exist.
    for (const DriverRegisterRow &reg : driverRegisterRows()) {
        const std::uint32_t image = config.image(reg.id);
        if (auto *hex = control<QLineEdit>(registerName("EditRegHex", reg)))
            hex->setText(HexText(image));
        if (auto *bin = control<QLineEdit>(registerName("EditRegBin", reg)))
            bin->setText(DisplayBinaryText(image));
    }
}

// A valid number is stored at once and the normal colour returns. Empty, non-numeric or over-int32
// text turns the field red and leaves the stored Cfg ID unchanged.
void TDrvCfgDialog::EditCfgIdChange(const QString &text)
{
    if (driverMarks().loading)
        return;
    if (const auto id = typedWholeNumber(text, std::numeric_limits<std::int32_t>::max())) {
        driverConfig(m_axis).CfgId = std::int32_t(*id);
        EditCfgId->setPalette(m_cfgIdPalette);
    } else {
        QPalette red = m_cfgIdPalette;
        red.setColor(QPalette::Base, QColor(255, 0, 0));
        EditCfgId->setPalette(red);
    }
}

// ---- Buttons ------------------------------------------------------------------------------

void TDrvCfgDialog::runTransfer(const std::function<void()> &transfer)
{
    // The transfer may open a box whose event loop would run the poll's next step between
    // two of the transfer's commands; the flag holds the poll back until it is done.
    ScopedMark inTransfer(m_inTransfer);
    transfer();
}

// Writes only the register of the page last chosen in the list.
void TDrvCfgDialog::SitBtnSaveToDrvClick()
{
    runTransfer([this] { WriteDriverRegister(m_host, m_axis, m_register); });
}

void TDrvCfgDialog::BitBtnSaveQDXClick()
{
    runTransfer([this] { SaveDriverConfigToUnit(m_host, m_axis); });
}

void TDrvCfgDialog::BitBtnLoadFromQdxClick()
{
    runTransfer([this] {
        ReloadDriverAxis(m_host, m_axis);
        ShowMotorName(m_host, m_axis);
    });
}

// An empty name means the prompt was cancelled. The current page is read and packed first, so the
// file gets what the controls show.
void TDrvCfgDialog::BitBtnSaveFileClick()
{
    const QString chosen = prompter().saveFileName(DriverDefinitionSaveTitle, DriverDefinitionFilter,
                                                   paths::definitionsFolder());
    if (chosen.isEmpty())
        return;
    ReadDriverPage(m_axis);
    PackDriverRegisters(m_axis);
    WriteDriverDefinition(DriverDefinitionSaveName(chosen), driverConfig(m_axis));
}

void TDrvCfgDialog::BitBtnLoadFromFileClick()
{
    const QString chosen = prompter().openFileName(DefinitionOpenTitle, DriverDefinitionFilter,
                                                   paths::definitionsFolder());
    if (chosen.isEmpty())
        return;
    // Loading is marked so that refreshing the controls from the file cannot echo back through the
    // change handlers.
    ScopedMark loading(driverMarks().loading);
    ReadDriverDefinition(chosen, driverConfig(m_axis));
    // Packing after reading brings the register images in line with the loaded fields before they
    // are shown.
    PackDriverRegisters(m_axis);
    ShowDriverConfig(m_axis);
    ShowMotorName(m_host, m_axis);
}

// ---- Status poll and terminal --------------------------------------------------------------

void TDrvCfgDialog::updateBusyMark()
{
    // Busy while a poll is in progress, while a typed key has not yet been followed by an answered
    // line, or while a terminal exchange exists; PollDriverStatus starts nothing while this is
    // set.
    driverMarks().busy = m_pollNext >= 0 || m_terminalHold || m_terminalTask != nullptr;
}

// On each timer tick, starts a poll at the first status register, but only with the port open and
// no poll, transfer or terminal activity under way.
void TDrvCfgDialog::PollDriverStatus()
{
    if (!m_host.portOpen() || driverMarks().busy || m_inTransfer || statusPollRunning())
        return;
    m_pollNext = 0;
    updateBusyMark();
    scheduleLinkStep();
}

void TDrvCfgDialog::scheduleLinkStep()
{
    // Starting only an idle timer folds several requests made in one turn into a single step.
    if (!m_linkStep->isActive())
        m_linkStep->start();
}

// Order of precedence: wait out a transfer, then advance a terminal exchange, then read the next
// status register.
void TDrvCfgDialog::runLinkStep()
{
    if (m_inTransfer) {
        // Back once the transfer is done; a short pause instead of spinning on its box.
        QTimer::singleShot(StatusIntervalMs / 4, this, &TDrvCfgDialog::scheduleLinkStep);
        return;
    }
    if (m_terminalTask) {
        bool more = false;
        try {
            // step returns whether the exchange needs another turn. On an exception the task and
            // hold are cleared before rethrowing, so polls can start again.
            more = m_terminalTask->step();
        } catch (...) {
            m_terminalTask.reset();
            m_terminalHold = false;
            updateBusyMark();
            throw;
        }
        if (more)
            scheduleLinkStep();
        else
            finishTerminalLine();
        return;
    }
    // A poll started by PollDriverStatus moves on by one register per step.
    if (statusPollRunning())
        pollOneRegister();
}

// Reads StatusPollCodes[m_pollNext] with an IR command and updates the panel. The index moves on
// before the exchange: with three codes, the third call sets it to 3, which makes it the last. An
// exchange that throws ends the poll before the exception passes on.
void TDrvCfgDialog::pollOneRegister()
{
    const QString code = QLatin1String(StatusPollCodes[std::size_t(m_pollNext)]);
    const QString command = DriverCommand(m_axis, QStringLiteral("IR"), code);
    ++m_pollNext;
    const bool last = m_pollNext >= int(StatusPollCodes.size());
    StatusChange change;
    try {
        change = DecodeStatusReply(code, DriverExchange(m_host, command));
    } catch (...) {
        endStatusPoll();
        throw;
    }
    // Indicators are looked up by the object names from buildStatusPanel; names without a widget
    // are skipped.
    for (const auto &lamp : change.lamps)
        if (auto *w = control<ui::StatusLamp>(lamp.control))
            w->setColour(lamp.lit ? StatusLampLit : StatusLampUnlit);
    for (const auto &figure : change.figures)
        if (auto *w = control<QLabel>(figure.control))
            w->setText(figure.text);
    if (last) {
        endStatusPoll();
        emit statusPollFinished();
    } else if (statusPollRunning()) {
        scheduleLinkStep();
    }
}

void TDrvCfgDialog::endStatusPoll()
{
    m_pollNext = -1;
    updateBusyMark();
}

// Resets all link state, including an Enter queued behind an unanswered line, and clears the busy
// mark.
void TDrvCfgDialog::stopLinkWork()
{
    m_linkStep->stop();
    m_pollNext = -1;
    m_terminalTask.reset();
    m_terminalHold = false;
    m_enterPending = false;
    updateBusyMark();
}

QString TDrvCfgDialog::terminalLine() const
{
    // The line being typed is TermSend's block numbered m_terminal.lineCounter; if no such block
    // exists, the line is empty.
    const QTextBlock block = TermSend->document()->findBlockByNumber(m_terminal.lineCounter);
    return block.isValid() ? block.text() : QString();
}

int TDrvCfgDialog::terminalRoomLeft() const
{
    return TerminalRoomLeft(int(terminalLine().size()));
}

// Called by TermSend for Enter, Backspace and character keys; the result tells the memo whether to
// refuse the key. Any key sets the hold, which keeps polls from starting until a line is answered
// or link work stops.
bool TDrvCfgDialog::terminalKey(int keyValue)
{
    const auto key = ui::TerminalMemo::Key(keyValue);
    m_terminalHold = true;
    updateBusyMark();
    if (key == ui::TerminalMemo::Key::Enter && m_terminalTask) {
        // The previous line still awaits its answer; this Enter is taken when it has come.
        m_enterPending = true;
        return true;
    }
    const TerminalKey coreKey = key == ui::TerminalMemo::Key::Enter       ? TerminalKey::Enter
                                : key == ui::TerminalMemo::Key::Backspace ? TerminalKey::Backspace
                                                                          : TerminalKey::Character;
    const TerminalKeyOutcome outcome = TerminalKeyPressed(m_terminal, terminalLine(), coreKey);
    // When the terminal logic produces a line to append, it goes on a fresh line (a new block is
    // opened first if the last one is not empty), and an empty block follows it so typing
    // continues below.
    if (outcome.appendLine) {
        QTextCursor end(TermSend->document());
        end.movePosition(QTextCursor::End);
        if (!end.block().text().isEmpty())
            end.insertBlock();
        end.insertText(outcome.line);
        end.insertBlock();
        TermSend->setTextCursor(end);
    }
    if (outcome.send)
        sendTerminalLine(outcome.command);
    return outcome.refuse;
}

// Creates the exchange for one typed command with the current reply mode and timeout; runLinkStep
// then advances it in preference to any poll.
void TDrvCfgDialog::sendTerminalLine(const QString &command)
{
    // Whatever poll runs stops here: no exchange is half done between two turns of the loop.
    m_pollNext = -1;
    m_terminalTask = std::make_unique<TerminalSendTask>(m_host.driverLink(), command, m_terminal.replyMode,
                                                        terminalReplyTimeoutMs);
    updateBusyMark();
    scheduleLinkStep();
}

// Logs the answer, scrolls both memos to the end and announces it. A queued Enter is then
// replayed; a replayed Enter has no key event for the memo to act on, so when terminalKey does not
// refuse it, the new line is inserted here.
void TDrvCfgDialog::finishTerminalLine()
{
    const QString answer = m_terminalTask->answer();
    m_terminalTask.reset();
    m_terminalHold = false;
    updateBusyMark();
    TermRec->appendPlainText(answer);
    for (QPlainTextEdit *memo : {static_cast<QPlainTextEdit *>(TermSend), TermRec}) {
        memo->moveCursor(QTextCursor::End);
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    }
    emit terminalAnswered(answer);
    if (m_enterPending) {
        m_enterPending = false;
        if (terminalKey(int(ui::TerminalMemo::Key::Enter)) == false) {
            QTextCursor end = TermSend->textCursor();
            end.insertBlock();
        }
    }
}

} // namespace kemrul
