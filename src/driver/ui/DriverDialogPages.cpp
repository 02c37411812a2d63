// The driver dialog's pages and panels, built from the field table and the status table.

#include "driver/ui/DriverDialog.h"

#include "base/Conversions.h"
#include "driver/DriverControls.h"
#include "driver/DriverStatus.h"
#include "driver/ui/StatusLamp.h"
#include "driver/ui/StatusPlot.h"
#include "driver/ui/TerminalMemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kemrul {

namespace {

// One button of the side panel: its object name, its caption marked for translation in the context
// "kemrul::DriverDialog", and the dialog slot its click calls through a member-function pointer.
struct SideButton
{
    const char *name;
    const char *caption;
    void (DriverDialog::*click)();
};

// The array's order is the buttons' order from top to bottom. updateBusyMark finds BitBtnSaveQDX,
// SitBtnSaveToDrv and BitBtnLoadFromQdx by these object names to enable or disable them, so a name
// changed here must change there too. Each caption, trailing spaces included, is the key its
// translation is looked up by.
const SideButton SideButtons[] = {
    {"BitBtnSaveFile", QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Uložit do souboru"), &DriverDialog::BitBtnSaveFileClick},
    {"BitBtnSaveQDX", QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Uložit do QDX     "), &DriverDialog::BitBtnSaveQDXClick},
    {"SitBtnSaveToDrv", QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Uložit do Driveru"), &DriverDialog::SitBtnSaveToDrvClick},
    {"BitBtnLoadFromFile", QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Načíst ze souboru"), &DriverDialog::BitBtnLoadFromFileClick},
    {"BitBtnLoadFromQdx", QT_TRANSLATE_NOOP("kemrul::DriverDialog", "Načíst z QDX"), &DriverDialog::BitBtnLoadFromQdxClick},
};

// Read-only edits on the window's own background, so nobody tries to type into them; the text
// can still be selected and copied.
void looksReadOnly(QLineEdit *edit)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    // Click focus keeps the edit out of the Tab order, while a click still focuses it so its text
    // can be selected.
    edit->setFocusPolicy(Qt::ClickFocus);
}

} // namespace

// Builds one register's page: a read-only hex and binary view of the register, then one control
// per field of the field table that belongs to `reg`. Every widget is named, by registerControl or
// by the field's control name, because the rest of the dialog finds them only by name (control<T>,
// connectFieldControls). The register's code text must have a page row, since that row is used
// without a check.
QWidget *DriverDialog::buildRegisterPage(DriverRegister reg)
{
    const DriverRegisterRow &regRow = driverRegisterRow(reg);
    const DriverPageRow &pageRow = *driverPageRow(QLatin1String(regRow.codeText));

    auto *page = new QWidget;
    page->setObjectName(registerControl("TabSheet", regRow));
    auto *pageLayout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QLatin1String(pageRow.groupCaption), page);
    group->setObjectName(registerControl("GroupBox", regRow));
    pageLayout->addWidget(group);
    // The stretch below the group keeps the group at the top of the page instead of spreading it
    // over the page's height.
    pageLayout->addStretch(1);

    auto *layout = new QVBoxLayout(group);
    auto *texts = new QHBoxLayout;
    auto *code = new QLabel(QLatin1String(pageRow.codeLabel), group);
    code->setObjectName(registerControl("LabCode", regRow));
    auto *hex = new QLineEdit(group);
    hex->setObjectName(registerControl("EditRegHex", regRow));
    hex->setReadOnly(true);
    looksReadOnly(hex);
    hex->setFixedWidth(90);
    auto *bin = new QLineEdit(group);
    bin->setObjectName(registerControl("EditRegBin", regRow));
    bin->setReadOnly(true);
    looksReadOnly(bin);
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
    // GCONF lays its check boxes out in two columns starting at column 0; every other register
    // puts them one per row in column 2, to the right of the captions and editors.
    const int boxColumns = reg == DriverRegister::GCONF ? 2 : 1;
    const int boxFirstColumn = reg == DriverRegister::GCONF ? 0 : 2;
    // Rows appear in the order of the field table; rows of other registers are skipped.
    for (const DriverFieldRow &field : driverFieldRows()) {
        if (field.reg != reg)
            continue;
        const QString name = QLatin1String(field.control);
        const DriverControlRow *controlRow = driverControlRow(name);
        // A field with no control row gets an empty caption and, if it is a list, the entries of
        // DriverList::None.
        const QString caption = controlRow ? QString::fromUtf8(controlRow->caption) : QString();
        if (field.kind == DriverFieldKind::Flag) {
            auto *box = new QCheckBox(caption, group);
            box->setObjectName(name);
            box->setToolTip(driverControlTooltip(name));
            // For example, the sixth box (boxIndex 5) lands in row 2, column 1 on GCONF, but in
            // row 5, column 2 on any other register.
            fields->addWidget(box, boxIndex / boxColumns, boxFirstColumn + boxIndex % boxColumns);
            ++boxIndex;
            continue;
        }
        QWidget *editor = nullptr;
        // Threshold fields are typed as text, limited to ShortTextLength characters; every other
        // field that is not a flag is a drop-down of its control's list.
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
        editor->setToolTip(driverControlTooltip(name));
        auto *label = new QLabel(caption, group);
        // The label is named "Lab" plus the control name. The buddy link lets a shortcut in the
        // caption, if it has one, focus the editor.
        label->setObjectName(QStringLiteral("Lab") + name);
        label->setBuddy(editor);
        label->setToolTip(editor->toolTip());
        fields->addWidget(label, listRow, 0);
        fields->addWidget(editor, listRow, 1);
        // Only controls for which driverControlShowsRms is true get this label in column 2. It is
        // created empty and is found by the name "LabRms" plus the control name.
        if (driverControlShowsRms(name)) {
            auto *rms = new QLabel(group);
            rms->setObjectName(QStringLiteral("LabRms") + name);
            fields->addWidget(rms, listRow, 2);
        }
        ++listRow;
    }
    // Column 3 takes all spare width, so the captions, editors and RMS labels keep their natural
    // widths.
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);
    return page;
}

// Builds the terminal page: TermSend, where lines are typed, and the read-only TermRec, where
// answers are appended, side by side. Both are stored in the dialog's public members, which
// terminalLine, finishTerminalLine and grabDriverDialog use, so the page must exist before any of
// them runs.
QWidget *DriverDialog::buildTerminalPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetTerminal"));
    auto *outer = new QVBoxLayout(page);
    auto *hint = new QLabel(QCoreApplication::translate("kemrul::DriverDialog",
        "Řádek příkazu: M, písmeno osy (X, Y, Z, A), IR čtení nebo IW zápis, kód registru (hex); u IW čárka a 8 hex "
        "číslic. Předponu !0 doplní program, Enter odešle, prázdný Enter zopakuje poslední příkaz.\n"
        "Příklad: mxir6f přečte DRV_STATUS osy X (odpověď 0,80000000)."), page);
    hint->setObjectName(QStringLiteral("LbTermHint"));
    hint->setWordWrap(true);
    outer->addWidget(hint);
    auto *layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    TermSend = new ui::TerminalMemo(page);
    TermSend->setObjectName(QStringLiteral("TermSend"));
    TermRec = new QPlainTextEdit(page);
    TermRec->setObjectName(QStringLiteral("TermRec"));
    TermRec->setReadOnly(true);
    TermRec->setLineWrapMode(QPlainTextEdit::NoWrap);
    // If this family is missing, the Monospace style hint lets Qt pick another fixed-width font.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    TermSend->setFont(mono);
    TermRec->setFont(mono);
    layout->addWidget(TermSend, 1);
    layout->addWidget(TermRec, 1);
    // Each key goes to terminalKey, whose result tells the memo whether to refuse the key.
    // roomLeft tells the memo how many characters the current line can still take.
    TermSend->keyFilter = [this](ui::TerminalMemo::Key key) { return terminalKey(int(key)); };
    TermSend->roomLeft = [this] { return terminalRoomLeft(); };
    return page;
}

// Builds the "STAV" panel with one indicator per entry of StatusPanelRows: a lamp, or a
// right-aligned figure that starts as StatusFigureUnknown. Each indicator takes the row's control
// name, which is how pollOneRegister finds it to set its colour or text. The status plot sits to
// the right of the grid.
QWidget *DriverDialog::buildStatusPanel()
{
    auto *panel = new QGroupBox(tr("STAV"), this);
    panel->setObjectName(QStringLiteral("GroupBoxStatus"));
    auto *columns = new QHBoxLayout(panel);
    auto *grid = new QGridLayout;
    columns->addLayout(grid);
    m_plot = new ui::StatusPlot(panel);
    m_plot->setObjectName(QStringLiteral("StatusPlot"));
    columns->addWidget(m_plot, 1);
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
        indicator->setObjectName(QLatin1String(row.control));
        // Six rows to a column pair. For example, index 7 goes to row 1, with the indicator in
        // column 2 and the caption in column 3.
        const int column = (index / Rows) * 2;
        grid->addWidget(indicator, index % Rows, column, Qt::AlignRight);
        grid->addWidget(new QLabel(QLatin1String(row.caption), panel), index % Rows, column + 1);
        ++index;
    }

    // What the panel works out itself, and the latched flags' clear.
    auto *extras = new QHBoxLayout;
    // This lamp is not a status table row. pollOneRegister sets it after the last register of a
    // poll, and only when the poll produced a TSTEP value.
    auto *armed = new ui::StatusLamp(StatusLampUnlit, panel);
    armed->setObjectName(QStringLiteral("ShStallGuardArmed"));
    armed->setToolTip(QCoreApplication::translate("kemrul::DriverDialog",
                                                 "Svítí, když při změřeném TSTEP pracují StallGuard a coolStep: "
                                                 "TCOOLTHRS ≥ TSTEP > THIGH a driver není v režimu stealthChop."));
    extras->addWidget(armed);
    auto *armedCaption = new QLabel(QCoreApplication::translate("kemrul::DriverDialog", "StallGuard aktivní"), panel);
    armedCaption->setToolTip(armed->toolTip());
    extras->addWidget(armedCaption);
    extras->addSpacing(12);
    auto *clear = new QPushButton(QCoreApplication::translate("kemrul::DriverDialog", "Smazat GSTAT"), panel);
    clear->setObjectName(QStringLiteral("BtnClearGstat"));
    // No button of the dialog becomes its default, so Enter in an edit fires no transfer and does
    // not close the window.
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &DriverDialog::BtnClearGstatClick);
    extras->addWidget(clear);
    extras->addSpacing(12);
    // Hidden at start. pollOneRegister shows it while the last reply of any register was all ones.
    auto *invalid = new QLabel(QCoreApplication::translate("kemrul::DriverDialog", "Neplatný stav (FFFFFFFF): chyba spojení"), panel);
    invalid->setObjectName(QStringLiteral("LbStatusInvalid"));
    invalid->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c00000; padding: 1px 4px; }"));
    invalid->setVisible(false);
    extras->addWidget(invalid);
    extras->addStretch(1);
    // columnCount is read after the loop, so the row of extras spans every column pair the loop
    // made.
    grid->addLayout(extras, Rows, 0, 1, grid->columnCount());
    return panel;
}

// Builds the right-hand column: the Cfg ID edit, the transfer buttons from SideButtons, the
// outcome label, and OK and Cancel.
QWidget *DriverDialog::buildSidePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(tr("Cfg ID"), panel);
    EditCfgId = new QLineEdit(panel);
    EditCfgId->setObjectName(QStringLiteral("EditCfgId"));
    EditCfgId->setMaxLength(ShortTextLength);
    caption->setBuddy(EditCfgId);
    // Stored before anything changes the edit, so this is the edit's default palette.
    m_cfgIdPalette = EditCfgId->palette();
    layout->addWidget(caption);
    layout->addWidget(EditCfgId);
    layout->addSpacing(8);
    for (const SideButton &b : SideButtons) {
        // The caption is translated at run time in the same context that SideButtons marked it
        // under.
        auto *button = new QPushButton(QCoreApplication::translate("kemrul::DriverDialog", b.caption), panel);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        button->setMinimumWidth(140);
        connect(button, &QPushButton::clicked, this, b.click);
        layout->addWidget(button);
    }
    auto *outcome = new QLabel(panel);
    outcome->setObjectName(QStringLiteral("LbTransferOutcome"));
    outcome->setWordWrap(true);
    // The width limit makes long outcome texts wrap instead of widening the panel.
    outcome->setMaximumWidth(160);
    layout->addWidget(outcome);
    layout->addStretch(1);
    auto *ok = new QPushButton(tr("OK"), panel);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(tr("Cancel"), panel);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // reject is virtual, so this connection runs DriverDialog::reject, which puts the axis record
    // back.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    // textEdited fires only on the user's typing, not on setText, so filling the edit from the
    // record does not call EditCfgIdChange.
    connect(EditCfgId, &QLineEdit::textEdited, this, &DriverDialog::EditCfgIdChange);
    return panel;
}

// Must run after the register pages exist, because each field's widget is found by its name. Each
// connection uses the signal that fires only on the user's action (clicked, activated,
// textEdited), so filling controls from the record does not call driverControlChanged. A field
// whose widget is not found matches no cast and is skipped.
void DriverDialog::connectFieldControls()
{
    for (const DriverFieldRow &field : driverFieldRows()) {
        QWidget *w = control(QLatin1String(field.control));
        if (auto *box = qobject_cast<QCheckBox *>(w))
            connect(box, &QCheckBox::clicked, this, &DriverDialog::driverControlChanged);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            connect(combo, &QComboBox::activated, this, &DriverDialog::driverControlChanged);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            connect(edit, &QLineEdit::textEdited, this, &DriverDialog::driverControlChanged);
    }
}

} // namespace kemrul
