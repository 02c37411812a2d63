/*
 * Builds and drives the main configuration window. The constructor first runs buildWindow, which
 * lays out the tab pages, the disabled identity edits, the unit picture panel and six bottom
 * buttons, and makes every signal connection. FormCreate then sets the no-unit title, marks the
 * port closed, starts an activity log run and fills the definition file lists. Most page controls
 * are reached by object name through control(), and a connection whose control is not found is
 * skipped. Settings state lives in m_state, which m_engine is built with, and handlers that would
 * discard edits first ask mayLoseChanges.
 */
#include "app/ui/MainWindow.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Prompter.h"
#include "app/ui/ControlAccess.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainPages.h"
#include "base/ui/RadioGroup.h"
#include "app/ui/UnitPictures.h"
#include "link/Async.h"
#include "link/UsbLink.h"
#include "link/ui/PortSetupDialog.h"
#include "unit/ConnectionLoss.h"
#include "unit/Identification.h"
#include "unit/OptionGroups.h"
#include "unit/SettingsFlows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kemrul {

namespace {

constexpr int ClientWidth = 879;
constexpr int ClientHeight = 483;
// This is the interval of the Tim timer, whose timeout runs TimTimer.
constexpr int PollIntervalMs = 100;

struct BottomButton
{
    const char *name;
    const char *caption;
    const char *hint;
    // A pointer to a MainWindow member lets one loop store each created button into its own field.
    QPushButton *MainWindow::*member;
};

// The buttons below the pages, in two rows of three.
// Captions and hints are translated where the buttons are made.
const BottomButton kBottomButtons[] = {
    {"reset", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Restart QDX"), QT_TRANSLATE_NOOP("kemrul::MainWindow", "Zresetuje jednotku"), &MainWindow::reset},
    {"ReadCFG", QT_TRANSLATE_NOOP("kemrul::MainWindow", "z PE&LMAR"), QT_TRANSLATE_NOOP("kemrul::MainWindow", "Načte parametry pro MPG z konfigurace Pelmar"), &MainWindow::ReadCFG},
    {"ReadSetting", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Načíst z QDX   "), QT_TRANSLATE_NOOP("kemrul::MainWindow", "Načte nastavení uložené v jednotce"), &MainWindow::ReadSetting},
    {"BtnSend1", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Uložit do QDX"), QT_TRANSLATE_NOOP("kemrul::MainWindow", "Uloží nastavení do jednotky"), &MainWindow::BtnSend1},
    {"Button1", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Tovární nastavení"), QT_TRANSLATE_NOOP("kemrul::MainWindow", "Tovární nastavení jednotky"), &MainWindow::Button1},
    {"btexit", QT_TRANSLATE_NOOP("kemrul::MainWindow", "&Konec"), QT_TRANSLATE_NOOP("kemrul::MainWindow", "Ukončí program"), &MainWindow::btexit},
};

} // namespace

QString MainWindow::noUnitTitle()
{
    return tr("Kemrul config v3.7 - Žádná jednotka");
}

QString MainWindow::startUpStatus()
{
    return tr("Čtení jednotky…");
}

MainWindow::MainWindow(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments), m_engine(m_state, *this)
{
    setObjectName(QStringLiteral("TermForm"));
    buildWindow();
    FormCreate();
}

MainWindow::~MainWindow() = default;

QWidget *MainWindow::findNamedControl(const QString &name) const
{
    // findControl takes a non-const window, so constness is cast away only for this lookup.
    return ui::findControl(const_cast<MainWindow *>(this), name);
}

void MainWindow::buildWindow()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // The client area has a fixed size, and the window itself is later fixed to its size hint, so
    // the layout never resizes.
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    PageControl = new QTabWidget(client);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    ui::buildMainPages(PageControl);
    // The drivers page becomes the initial tab when a page of that name exists; otherwise the tab
    // widget keeps its default.
    if (auto *drivers = control(QStringLiteral("TabSheetDrivers")))
        PageControl->setCurrentWidget(drivers);

    auto *identity = new QGridLayout;
    identity->setHorizontalSpacing(8);
    identity->setVerticalSpacing(2);
    identity->setAlignment(Qt::AlignVCenter);
    // The lambda puts the caption in row 0 and the edit in row 1 of the given column. Captions are
    // marked with QT_TR_NOOP and translated here by tr. The edits are disabled, so they only
    // display values.
    auto addIdentity = [&](int column, const char *caption, const char *name, int width) {
        auto *label = new QLabel(tr(caption), client);
        auto *edit = new QLineEdit(client);
        edit->setObjectName(QLatin1String(name));
        edit->setEnabled(false);
        edit->setFixedWidth(width);
        label->setBuddy(edit);
        identity->addWidget(label, 0, column);
        identity->addWidget(edit, 1, column);
        return edit;
    };
    EditVerKt = addIdentity(0, QT_TR_NOOP("Jednotka"), "EditVerKt", 190);
    EditKtID = addIdentity(1, QT_TR_NOOP("ID jednotky"), "EditKtID", 100);

    PanelUnitImg = ui::buildUnitPicturePanel(client);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(6);
    int i = 0;
    for (const auto &b : kBottomButtons) {
        auto *button = new QPushButton(tr(b.caption), client);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(tr(b.hint));
        button->setFixedSize(118, 30);
        // The connect calls below dereference these members, so every button has to be stored
        // before they run.
        this->*(b.member) = button;
        // Index i goes to row i/3 and column i%3. For example, BtnSend1 (index 3) goes to row 1,
        // column 0, and btexit (index 5) to row 1, column 2.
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
    PageControl->setFixedHeight(ui::PageControlHeight);
    column->addWidget(PageControl);
    column->addStretch(1);
    column->addLayout(bottom);
    column->addStretch(1);

    QMenu *portMenu = addPortMenu();
    addHelpMenu();
    addSettingsFileMenu(portMenu->menuAction());

    Tim = new QTimer(this);
    Tim->setObjectName(QStringLiteral("Tim"));
    Tim->setInterval(PollIntervalMs);

    connect(btexit, &QPushButton::clicked, this, &MainWindow::btexitClick);
    // Reading from the unit and factory values both overwrite edits, so they run only when
    // mayLoseChanges allows. Saving and restarting do not ask.
    connect(ReadSetting, &QPushButton::clicked, this, [this] {
        if (mayLoseChanges())
            ReadSettingClick();
    });
    connect(BtnSend1, &QPushButton::clicked, this, [this] { SaveSettings(*this); });
    connect(reset, &QPushButton::clicked, this, [this] { RestartUnit(*this); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (mayLoseChanges())
            FactoryValues(*this);
    });
    connect(HelpMnu, &QAction::triggered, this, &MainWindow::HelpMnuClick);
    connect(Tim, &QTimer::timeout, this, &MainWindow::TimTimer);
    connect(PageControl, &QTabWidget::currentChanged, this, &MainWindow::PageControlChange);
    connectDebugPage();
    connectSettingsControls();
    connectDefinitionFiles();

    statusBar()->setObjectName(QStringLiteral("StatusLine"));
    statusBar()->setSizeGripEnabled(false);
    connectChangeTracking();

    // Fixed size: single border, no maximise.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    adjustSize();
    // The window is first fitted to its content, then fixed at that size, then centred on the
    // available area of its screen when it has one.
    setFixedSize(sizeHint());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void MainWindow::connectDebugPage()
{
    if (auto *posuvnik = control<QScrollBar>(QStringLiteral("posuvnik"))) {
        // Only the operator's scrolling counts, not positions set by the program.
        connect(posuvnik, &QAbstractSlider::actionTriggered, this,
                [this, posuvnik](int) { posuvnikScroll(posuvnik->sliderPosition()); });
    }
    for (const auto &b : DebugModelButtons) {
        auto *button = control<QAbstractButton>(QLatin1String(b.button));
        if (!button)
            continue;
        // The model is copied into each lambda, so every button applies its own model profile.
        const Model model = b.model;
        connect(button, &QAbstractButton::clicked, this, [this, model] {
            apply(ApplyModelProfile(model, m_state));
            // The unit picture captions follow the chosen model right after its profile is
            // applied.
            ui::captionUnitPictures(PanelUnitImg, ui::modelCaption(model, false));
        });
    }
}

void MainWindow::connectSettingsControls()
{
    // Option groups log their new item, whoever changed it; MPG usage first applies its rules.
    for (const QString &name : optionGroupNames()) {
        if (auto *group = qobject_cast<ui::RadioGroup *>(control(name))) {
            // The group name is compared once, outside the lambda, so the click handler only tests
            // the captured flag.
            const bool mpgUsage = name == QLatin1String("MpgUsage");
            connect(group, &ui::RadioGroup::clicked, this, [this, group, name, mpgUsage] {
                if (mpgUsage)
                    apply(ApplyMpgUsage(group->itemIndex(), m_state.DebugMode));
                LogOptionChange(m_state, name, group->itemIndex());
            });
        } else if (auto *button = qobject_cast<QAbstractButton *>(control(name))) {
            // A plain button is logged only when it turns on, always with item 1; turning it off
            // logs nothing.
            connect(button, &QAbstractButton::toggled, this, [this, name](bool on) {
                if (on)
                    LogOptionChange(m_state, name, 1);
            });
        }
    }
    if (auto *startNum = control<QComboBox>(QStringLiteral("StartNum"))) {
        connect(startNum, &QComboBox::currentIndexChanged, this,
                [this](int item) { apply(MarkStartInput(item)); });
    }
    if (auto *brakeDelay = control<QLineEdit>(QStringLiteral("BreakDelay"))) {
        connect(brakeDelay, &QLineEdit::textChanged, this, [this, brakeDelay](const QString &text) {
            // The rule sees the typed text, the stored value and m_lastBrakeDelay. When it
            // replaces the text, setText emits textChanged again, and the rule runs once more on
            // the new text.
            const BrakeDelayOutcome outcome = BrakeDelayRule(text, m_state.BrakeDelayValue, m_lastBrakeDelay);
            if (!outcome.message.isEmpty())
                prompter().message(MessageKind::Plain, outcome.message);
            if (outcome.setText)
                brakeDelay->setText(outcome.text);
        });
    }
}

void MainWindow::FormCreate()
{
    setWindowTitle(noUnitTitle());
    m_state.PortOpen = false;
    if (ActivityLog *log = activityLog())
        log->startRun();
    // The engine's command list starts empty for this run.
    m_engine.CommandList.clear();
    fillFileLists();
    WriteActivityLog(QStringLiteral("KemrulConfig start"));
}

void MainWindow::fillFileLists()
{
    // The lists are refreshed only when the definitions folder is available; otherwise they stay
    // as they are.
    if (paths::ensureDefinitionsFolder())
        refreshDefinitionLists();
}

void MainWindow::setSetupDialog(PortSetupDialog *setup)
{
    m_setup = setup;
}

PortSetupDialog *MainWindow::setupDialog() const
{
    return m_setup;
}

void MainWindow::setHelpWindow(HelpWindow *help)
{
    m_help = help;
}

void MainWindow::setSearchDialog(QDialog *search)
{
    m_search = search;
}

void MainWindow::closeLink()
{
    // With no port open there is nothing to close. Otherwise usbSelected picks between the USB
    // close and the asynchronous close.
    if (!m_state.PortOpen)
        return;
    if (usbSelected())
        Close_USB();
    else
        AsyncClose();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The first close asks mayLoseChanges, and a refusal ignores the event so the window stays
    // open. Once m_ended is set, later closes skip the question.
    if (!m_ended && !mayLoseChanges()) {
        event->ignore();
        return;
    }
    closeLink();
    // m_ended makes the end entry appear in the activity log only once, however many close events
    // follow.
    if (!m_ended) {
        m_ended = true;
        WriteActivityLog(QStringLiteral("Kemrul config end"));
    }
    event->accept();
}

void MainWindow::btexitClick()
{
    // close() returns true only when closeEvent accepted the close, so the application quits only
    // after the checks there have passed.
    if (close())
        QCoreApplication::quit();
}

void MainWindow::PortMnuClick()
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
    // Without a setup dialog, identification runs straight away on whatever port settings are
    // current.
    if (m_setup)
        m_setup->exec();
    IdentifyUnit();
    PageControlChange(PageControl->currentIndex()); // a port opened again resumes the poll
}

void MainWindow::HelpMnuClick()
{
    // Without a help window the menu item does nothing.
    if (m_help)
        m_help->exec();
}

void MainWindow::ReadSettingClick()
{
    ReadSettings(*this);
}

} // namespace kemrul
