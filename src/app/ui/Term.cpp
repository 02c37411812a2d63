/*
 * Builds the fixed-size main window (settings pages, identity fields, unit picture panel, six
 * buttons, Port, Help and file menus, poll timer). Once the window is on screen it runs start-up:
 * prepare the controls, open the last port, identify, search if no unit answered, and read the
 * settings. m_state is the run state shared by the handlers and by m_engine, which is built with
 * it and the form. The core hands back UiSteps that apply carries out, and their Call steps run
 * the named window actions below. Tim reads the inputs only for an MPG unit.
 */
#include "app/ui/Term.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "app/LastPort.h"
#include "base/Prompter.h"
#include "app/ui/ControlAccess.h"
#include "app/ui/SettingsFileMenu.h"
#include "app/ui/Help.h"
#include "app/ui/MainPages.h"
#include "app/ui/TermFiles.h"
#include "base/ui/RadioGroup.h"
#include "app/ui/UnitPictures.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/Setup.h"
#include "unit/ConnectionLoss.h"
#include "unit/Identification.h"
#include "unit/InputStatus.h"
#include "unit/RegisterMap.h"
#include "unit/OptionGroups.h"
#include "unit/SettingsFlows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace kemrul {

namespace {

// The client area is fixed at this size and the window is then fixed to its size hint, so the
// operator cannot resize it.
constexpr int ClientWidth = 879;
constexpr int ClientHeight = 483;
constexpr int PollIntervalMs = 100;
constexpr int InputsPageIndex = 1;
// How long start-up waits for the window to reach the screen before it runs anyway.
constexpr int ExposeWaitStepMs = 20;
// At 20 ms per attempt, start-up waits at most about one second (50 × 20 ms) for the window to be
// exposed.
constexpr int ExposeWaitAttempts = 50;

// member points at the form's button field, so buildWindow can fill each field straight from the
// table.
struct BottomButton
{
    const char *name;
    const char *caption;
    const char *hint;
    QPushButton *TTermForm::*member;
};

// The buttons below the pages, in two rows of three.
const BottomButton kBottomButtons[] = {
    {"reset", "Restart QDX", "Zresetuje jednotku", &TTermForm::reset},
    {"ReadCFG", "z PELMAR", "Načte parametry pro MPG z konfigurace Pelmar", &TTermForm::ReadCFG},
    {"ReadSetting", "Načíst z QDX   ", "Načte nastavení uložené v jednotce", &TTermForm::ReadSetting},
    {"BtnSend1", "Uložit do QDX", "Uloží nastavení do jednotky", &TTermForm::BtnSend1},
    {"Button1", "Tovární nastavení", "Tovární nastavení jednotky", &TTermForm::Button1},
    {"btexit", "Konec", "Ukončí program", &TTermForm::btexit},
};

// Enabled in debug mode only.
const char *const kDebugUnlocked[] = {"LoLimitX", "LoLimitY", "LoLimitZ"};
const char *const kStartDescriptions[] = {"in3descp", "in4descp", "in5descp", "in6descp", "in7descp"};

// Window actions the core may ask for by name, between its other steps.
struct WindowAction
{
    const char *name;
    UiSteps (*steps)(TTermForm &w);
};

// Selected item of a combo box or radio group by name; -1 for a missing control or one of another
// kind, passed on unchanged.
int selectedItem(TTermForm &w, const char *name)
{
    QWidget *control = w.control(QLatin1String(name));
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    if (auto *group = qobject_cast<ui::RadioGroup *>(control))
        return group->itemIndex();
    return -1;
}

// Matched by exact name in runAction; an unlisted name only gives a warning.
const WindowAction kWindowActions[] = {
    {"MarkStartInput", [](TTermForm &w) { return MarkStartInput(selectedItem(w, "StartNum")); }},
    {"ApplyMpgUsage", [](TTermForm &w) { return ApplyMpgUsage(selectedItem(w, "MpgUsage"), w.state().DebugMode); }},
    {"EnableMpgGroup", [](TTermForm &w) { return EnableMpgGroup(w.state().DebugMode); }},
    {"DisableMpgGroup", [](TTermForm &) { return DisableMpgGroup(); }},
    {"UpdateDriverLabels", [](TTermForm &w) { w.UpdateDriverLabels(); return UiSteps{}; }},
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

// The title from construction until start-up reaches showLinkInTitle.
const QString TTermForm::NoUnitTitle = QStringLiteral("Kemrul config v3.7 - Žádná jednotka");
const QString TTermForm::StartUpStatus = QStringLiteral("Čtení jednotky…");

// The window is built before FormCreate, which sets its title and fills the definition lists in
// the built controls.
TTermForm::TTermForm(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments), m_engine(m_state, *this)
{
    setObjectName(QStringLiteral("TermForm"));
    buildWindow();
    FormCreate();
}

TTermForm::~TTermForm() = default;

QWidget *TTermForm::findNamedControl(const QString &name) const
{
    return ui::findControl(const_cast<TTermForm *>(this), name);
}

void TTermForm::buildWindow()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    PageControl = new QTabWidget(client);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    ui::buildMainPages(PageControl);
    // The drivers page, if built, is the one shown first.
    if (auto *drivers = control(QStringLiteral("TabSheetDrivers")))
        PageControl->setCurrentWidget(drivers);

    auto *identity = new QGridLayout;
    identity->setHorizontalSpacing(8);
    identity->setVerticalSpacing(2);
    identity->setAlignment(Qt::AlignVCenter);
    // Each identity field is disabled, so the operator cannot edit it, and sits under its caption
    // in one grid column; the label is its buddy.
    auto addIdentity = [&](int column, const char *caption, const char *name, int width) {
        auto *label = new QLabel(QString::fromUtf8(caption), client);
        auto *edit = new QLineEdit(client);
        edit->setObjectName(QLatin1String(name));
        edit->setEnabled(false);
        edit->setFixedWidth(width);
        label->setBuddy(edit);
        identity->addWidget(label, 0, column);
        identity->addWidget(edit, 1, column);
        return edit;
    };
    EditVerKt = addIdentity(0, "Jednotka", "EditVerKt", 190);
    EditKtID = addIdentity(1, "ID jednotky", "EditKtID", 100);

    PanelUnitImg = ui::buildUnitPicturePanel(client);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(6);
    int i = 0;
    for (const auto &b : kBottomButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), client);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setFixedSize(118, 30);
        // Stores the button in its form field through the member pointer. The connects below read
        // these fields, so this must come first.
        this->*(b.member) = button;
        // Two rows of three in table order: the fifth button (i = 4) goes to row 1, column 1.
        buttons->addWidget(button, i / 3, i % 3);
        ++i;
    }

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    bottom->addLayout(identity);
    bottom->addSpacing(12);
    bottom->addWidget(PanelUnitImg);
    bottom->addStretch(1);
    bottom->addLayout(buttons);

    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(4);
    // The page control has a fixed height; the stretches above and below the bottom row share the
    // space that is left.
    PageControl->setFixedHeight(ui::PageControlHeight);
    column->addWidget(PageControl);
    column->addStretch(1);
    column->addLayout(bottom);
    column->addStretch(1);

    PortMnu = menuBar()->addAction(QStringLiteral("Port"));
    PortMnu->setObjectName(QStringLiteral("PortMnu"));
    HelpMnu = menuBar()->addAction(QStringLiteral("Help"));
    HelpMnu->setObjectName(QStringLiteral("HelpMnu"));
    // The file menu goes in front of Port, so it is the first entry of the menu bar.
    ui::addSettingsFileMenu(*this, PortMnu);

    Tim = new QTimer(this);
    Tim->setObjectName(QStringLiteral("Tim"));
    Tim->setInterval(PollIntervalMs);

    connect(btexit, &QPushButton::clicked, this, &TTermForm::btexitClick);
    connect(ReadSetting, &QPushButton::clicked, this, &TTermForm::ReadSettingClick);
    connect(BtnSend1, &QPushButton::clicked, this, [this] { SaveSettings(*this); });
    connect(reset, &QPushButton::clicked, this, [this] { RestartUnit(*this); });
    connect(Button1, &QPushButton::clicked, this, [this] { FactoryValues(*this); });
    connect(PortMnu, &QAction::triggered, this, &TTermForm::PortMnuClick);
    connect(HelpMnu, &QAction::triggered, this, &TTermForm::HelpMnuClick);
    connect(Tim, &QTimer::timeout, this, &TTermForm::TimTimer);
    // currentChanged also fires when code changes the page, so such a change starts or stops the
    // poll too.
    connect(PageControl, &QTabWidget::currentChanged, this, &TTermForm::PageControlChange);
    connectDebugPage();
    connectSettingsControls();
    ui::connectDefinitionFiles(*this);

    statusBar()->setObjectName(QStringLiteral("StatusLine"));
    statusBar()->setSizeGripEnabled(false);

    // Fixed size: single border, no maximise.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    adjustSize();
    // adjustSize runs first so the size hint reflects the built layout. The window is then fixed
    // to it and centred on its screen's free area.
    setFixedSize(sizeHint());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TTermForm::connectDebugPage()
{
    if (auto *posuvnik = control<QScrollBar>(QStringLiteral("posuvnik"))) {
        // Only the operator's scrolling counts, not positions set by the program.
        connect(posuvnik, &QAbstractSlider::actionTriggered, this,
                [this, posuvnik](int) { posuvnikScroll(posuvnik->sliderPosition()); });
    }
    // Each debug model button applies its model's profile at once; its caption is made with HasMpg
    // false, whatever m_state holds.
    for (const auto &b : DebugModelButtons) {
        auto *button = control<QAbstractButton>(QLatin1String(b.button));
        if (!button)
            continue;
        const Model model = b.model;
        connect(button, &QAbstractButton::clicked, this, [this, model] {
            apply(ApplyModelProfile(model, m_state));
            ui::captionUnitPictures(PanelUnitImg, ui::modelCaption(model, false));
        });
    }
}

void TTermForm::connectSettingsControls()
{
    // Option groups log their new item, whoever changed it; MPG usage first applies its rules.
    for (const QString &name : optionGroupNames()) {
        if (auto *group = qobject_cast<ui::RadioGroup *>(control(name))) {
            // Decided once per group at connect time, not on each click.
            const bool mpgUsage = name == QLatin1String("MpgUsage");
            connect(group, &ui::RadioGroup::clicked, this, [this, group, name, mpgUsage] {
                if (mpgUsage)
                    apply(ApplyMpgUsage(group->itemIndex(), m_state.DebugMode));
                // Logged after the MPG rules, with the item index the group shows then.
                LogOptionChange(m_state, name, group->itemIndex());
            });
        } else if (auto *button = qobject_cast<QAbstractButton *>(control(name))) {
            // Only a button switched on is logged, always with 1; switching off logs nothing.
            connect(button, &QAbstractButton::toggled, this, [this, name](bool on) {
                if (on)
                    LogOptionChange(m_state, name, 1);
            });
        }
    }
    if (auto *startNum = control<QComboBox>(QStringLiteral("StartNum"))) {
        // currentIndexChanged also fires for changes made by code, so those mark the start input
        // too.
        connect(startNum, &QComboBox::currentIndexChanged, this,
                [this](int item) { apply(MarkStartInput(item)); });
    }
    if (auto *brakeDelay = control<QLineEdit>(QStringLiteral("BreakDelay"))) {
        connect(brakeDelay, &QLineEdit::textChanged, this, [this, brakeDelay](const QString &text) {
            // The rule gets the new text, the value in m_state and m_lastBrakeDelay, and can ask
            // for a message, a replacement text, or both. setText emits textChanged again when it
            // changes the text, so the rule then runs once more on the replacement.
            const BrakeDelayOutcome outcome = BrakeDelayRule(text, m_state.BrakeDelayValue, m_lastBrakeDelay);
            if (!outcome.message.isEmpty())
                prompter().message(MessageKind::Plain, outcome.message);
            if (outcome.setText)
                brakeDelay->setText(outcome.text);
        });
    }
}

void TTermForm::FormCreate()
{
    setWindowTitle(NoUnitTitle);
    m_state.PortOpen = false;
    // startRun comes before the first log line of this run.
    if (ActivityLog *log = activityLog())
        log->startRun();
    m_engine.CommandList.clear();
    fillFileLists();
    WriteActivityLog(QStringLiteral("KemrulConfig start"));
}

void TTermForm::fillFileLists()
{
    // The lists are refreshed only when ensureDefinitionsFolder reports success.
    if (paths::ensureDefinitionsFolder())
        ui::refreshDefinitionLists(*this);
}

// The setup, help and search dialogs are set after construction and may stay unset; every use of
// them in this file checks for that first.
void TTermForm::setSetupDialog(TFormSetup *setup)
{
    m_setup = setup;
}

TFormSetup *TTermForm::setupDialog() const
{
    return m_setup;
}

void TTermForm::setHelpWindow(TFormHelp *help)
{
    m_help = help;
}

void TTermForm::setSearchDialog(QDialog *search)
{
    m_search = search;
}

void TTermForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only a non-spontaneous show queues start-up; a second queued call stops at the
    // m_startUpBegun checks.
    if (m_startUpBegun || event->spontaneous())
        return;
    // The exchanges hold the event loop: the window reaches the screen first.
    QTimer::singleShot(0, this, [this] { startUpWhenDrawn(ExposeWaitAttempts); });
}

// Retries every 20 ms while a native window exists but is not exposed; with no native window, or
// after 50 tries, start-up runs anyway.
void TTermForm::startUpWhenDrawn(int attemptsLeft)
{
    if (m_startUpBegun)
        return;
    const QWindow *window = windowHandle();
    if (window && !window->isExposed() && attemptsLeft > 0) {
        QTimer::singleShot(ExposeWaitStepMs, this, [this, attemptsLeft] { startUpWhenDrawn(attemptsLeft - 1); });
        return;
    }
    runStartUp();
}

// Each step depends on the one before. Identification uses the port just opened, the search runs
// only when it found nothing, and the read only when a unit is now identified. finish runs on the
// normal and the exceptional path alike, so the cursor is restored and startUpFinished is emitted
// before an exception is passed on.
void TTermForm::runStartUp()
{
    if (m_startUpBegun)
        return;
    // Set before any step, so any later call returns at once, even one made while a step is still
    // running.
    m_startUpBegun = true;

    auto finish = [this] {
        setStartUpBusy(false);
        m_startUpDone = true;
        emit startUpFinished();
    };
    try {
        prepareStartUp();
        openLastPort();
        setStartUpBusy(true);
        identifyAtStartUp();
        if (!m_state.UnitIdentified)
            searchAtStartUp();
        if (m_state.UnitIdentified)
            readAtStartUp();
        showLinkInTitle();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TTermForm::setStartUpBusy(bool busy)
{
    // Keeps override-cursor pushes and pops paired: Qt stacks override cursors, so a second push
    // would need a second restore.
    if (busy == m_startUpBusy)
        return;
    m_startUpBusy = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        statusBar()->showMessage(StartUpStatus);
        // Nothing is painted while an exchange waits: the line must be on screen before it.
        if (isVisible())
            repaint();
    } else {
        QGuiApplication::restoreOverrideCursor();
        statusBar()->clearMessage();
    }
}

// Sets the start state: debug page hidden, COM1 at 115200 as the default port until ReadLastPort
// replaces it, reply reading on, and polarity and model flags cleared. A first argument "debug"
// shows the debug page again and enables the listed limit fields.
void TTermForm::prepareStartUp()
{
    auto *debugPage = control(QStringLiteral("debug"));
    const int debugIndex = debugPage ? PageControl->indexOf(debugPage) : -1;
    if (debugIndex >= 0)
        PageControl->setTabVisible(debugIndex, false);

    m_state.PortName = QStringLiteral("COM1");
    m_state.BaudRate = 115200;
    if (m_setup) {
        // The setup dialog's speed choice is 1-based: RBtn115200 at index 3 of SpeedChoices would
        // select 4.
        for (std::size_t k = 0; k < SpeedChoices.size(); ++k)
            if (qstrcmp(SpeedChoices[k].button, "RBtn115200") == 0)
                m_setup->selectSpeed(static_cast<int>(k) + 1);
    }
    m_state.ReplyTimeoutMs = startUpReplyTimeoutMs;
    if (auto *posuvnik = control<QScrollBar>(QStringLiteral("posuvnik")))
        posuvnik->setValue(posuvnik->maximum());
    m_state.ReplyReading = true;
    m_state.PolarityBits = {};
    m_state.ModelFlags.clear();

    if (m_arguments.value(0) == QLatin1String("debug")) {
        m_state.DebugMode = true;
        if (debugIndex >= 0)
            PageControl->setTabVisible(debugIndex, true);
        for (const char *name : kDebugUnlocked)
            if (auto *w = control(QLatin1String(name)))
                w->setEnabled(true);
    }

    apply({UiStep::selectItem(QStringLiteral("MpgUsage"), 0)});
    if (auto *grid = control<QTableWidget>(QStringLiteral("StrGridVstupy")))
        ui::setUpInputGrid(grid);
    for (const char *name : kStartDescriptions)
        apply({UiStep::setText(QLatin1String(name), QString())});
}

void TTermForm::openLastPort()
{
    // Without a saved last port, the defaults set in prepareStartUp stay.
    if (lastPortExists())
        ReadLastPort(m_state);
    if (m_state.PortName != QLatin1String("USB"))
        AsyncOpen(m_state.PortName, static_cast<std::int32_t>(m_state.BaudRate), 'n', 1, 8);
}

void TTermForm::identifyAtStartUp()
{
    // PortOpen is set first so IdentifyUnit runs its check transaction rather than only refreshing
    // the display.
    m_state.PortOpen = true;
    IdentifyUnit();
}

void TTermForm::searchAtStartUp()
{
    AsyncClose();
    // Closed is closed: a search that finds nothing must not leave the port marked open.
    m_state.PortOpen = false;
    if (!m_search)
        return;
    // The search dialog shows its own progress.
    setStartUpBusy(false);
    m_search->exec();
    // Busy again after the dialog, for the read that may follow.
    setStartUpBusy(true);
}

void TTermForm::readAtStartUp()
{
    // Reached only with an identified unit, so only a port with an identified unit is stored as
    // the last one.
    ReadSettingClick();
    WriteLastPort(m_state);
}

void TTermForm::showLinkInTitle()
{
    // Names the port and rate in m_state, whatever identification and search found.
    setWindowTitle(QStringLiteral("Kemrul config v2.3-") + m_state.PortName + QStringLiteral(" - ")
                   + QString::number(m_state.BaudRate));
}

ControlSnapshot TTermForm::snapshot()
{
    return ui::gatherSnapshot(this);
}

// Steps run in list order. Log steps write the activity log, and Call steps run a named window
// action whose steps are applied recursively. Every other kind goes to applyControlStep.
void TTermForm::apply(const UiSteps &steps)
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

void TTermForm::runAction(const QString &action)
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
void TTermForm::IdentifyUnit()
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

int TTermForm::activePageIndex()
{
    return PageControl->currentIndex();
}

void TTermForm::setPollTimerEnabled(bool on)
{
    if (on)
        Tim->start();
    else
        Tim->stop();
}

QString TTermForm::commandPrefix()
{
    if (auto *prefix = control<QLineEdit>(QStringLiteral("EditPrefix")))
        return prefix->text();
    return QStringLiteral("!0");
}

bool TTermForm::usbSelected() const
{
    // USB counts only when a setup dialog is set and says so; otherwise linkInUse gives the serial
    // link.
    return m_setup && m_setup->usbSelected();
}

Link *TTermForm::linkInUse()
{
    if (usbSelected())
        return &usbLink();
    return &asyncLink();
}

QStringList TTermForm::readList()
{
    return BuildReadList(m_state);
}

QStringList TTermForm::writeList()
{
    // Built from the controls as they are at the call, unsaved edits included.
    return BuildWriteList(snapshot(), m_state);
}

// Shows the elapsed time and both lists, then scrolls the reply view to its end so the newest
// reply is in view.
void TTermForm::transactionCompleted(qint64 elapsedUs)
{
    if (auto *label = control<QLabel>(QStringLiteral("LbTime1")))
        label->setText(TransactionEngine::elapsedCaption(elapsedUs));
    showTransactionLists();
    if (QScrollBar *bar = verticalBarOf(control<QPlainTextEdit>(QStringLiteral("MemoRec"))))
        bar->setValue(bar->maximum());
}

void TTermForm::transactionEnded()
{
    showTransactionLists();
    // The lists are shown before the lost-device check, which gets the link in use.
    HandleLostDevice(*this, linkInUse());
}

void TTermForm::showTransactionLists()
{
    showLines(control<QPlainTextEdit>(QStringLiteral("MemoMakro1")), m_engine.CommandList);
    showLines(control<QPlainTextEdit>(QStringLiteral("MemoRec")), m_engine.ReplyList);
}

// Runs the transaction for whatever operation is current (TimTimer sets "stav" first) and shows
// the decoded 16-bit value through inputStatusSteps.
std::uint16_t TTermForm::ReadInputStatus()
{
    m_engine.RunTransaction();
    const std::uint16_t value = decodeInputStatus(m_engine.ReplyList);
    apply(inputStatusSteps(value));
    return value;
}

void TTermForm::TimTimer()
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

void TTermForm::PageControlChange(int index)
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

void TTermForm::closeLink()
{
    // Only a link marked open is closed, through the USB or the serial call as usbSelected
    // decides.
    if (!m_state.PortOpen)
        return;
    if (usbSelected())
        Close_USB();
    else
        AsyncClose();
}

void TTermForm::closeEvent(QCloseEvent *event)
{
    closeLink();
    event->accept();
}

void TTermForm::btexitClick()
{
    closeLink();
    WriteActivityLog(QStringLiteral("Kemrul config end"));
    // The link is closed and the end logged before the event loop is told to quit.
    QCoreApplication::quit();
}

void TTermForm::PortMnuClick()
{
    // A second activation while a dialog is up (from a nested event loop, or with the dialog
    // behind another window) would make exec() return at once and run an identification with no
    // dialog: bring forward what is up instead.
    QWidget *up = m_setup && m_setup->isVisible() ? m_setup.data() : QApplication::activeModalWidget();
    if (up) {
        up->raise();
        up->activateWindow();
        return;
    }
    if (m_setup)
        m_setup->exec();
    // Identification follows however the dialog closed, and also when no setup dialog is set.
    IdentifyUnit();
    PageControlChange(PageControl->currentIndex()); // a port opened again resumes the poll
}

void TTermForm::HelpMnuClick()
{
    if (m_help)
        m_help->exec();
}

void TTermForm::ReadSettingClick()
{
    ReadSettings(*this);
}

// Mirrors the debug scroll bar onto both transaction views. The bar's maximum follows the command
// count: 20 commands give 20 - 14 = 6, and fewer than 15 give 1.
void TTermForm::posuvnikScroll(int position)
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
