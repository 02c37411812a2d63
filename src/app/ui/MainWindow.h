#pragma once

#include "base/RunState.h"
#include "driver/DriverHost.h"
#include "driver/DriverSettings.h"
#include "protocol/Transaction.h"
#include "unit/Reconnect.h"
#include "unit/SettingsFile.h"
#include "unit/UnitWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <cstdint>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class QWidget;

namespace kemrul {

class DriverDialog;
class HelpWindow;
class PortSetupDialog;

// The main window. It owns the run-time values and every control that shows a parameter;
// it gathers the controls for the core and applies what the core returns.
class MainWindow : public QMainWindow, public UnitWindow, public TransactionHost, public DriverHost
{
    Q_OBJECT
public:
    // `arguments` are the command-line arguments after the program name.
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The other windows, created after this one; the window works without them.
    void setSetupDialog(PortSetupDialog *setup);
    void setHelpWindow(HelpWindow *help);
    void setSearchDialog(QDialog *search);
    // The driver dialog; the drivers page's "Změnit" buttons show it for their axis.
    void setDriverDialog(DriverDialog *dialog);
    DriverDialog *driverDialog() const;
    PortSetupDialog *setupDialog() const;

    // The start-up sequence, run once: the first showing draws the window and then runs it from
    // the event loop; a test may call it directly. startUpFinished() follows it, also after a
    // step failed.
    void runStartUp();
    bool startUpDone() const { return m_startUpDone; }

    // The status line while the start-up reads the unit, in the language of the windows.
    static QString startUpStatus();

    // UnitWindow
    RunState &state() override { return m_state; }
    TransactionEngine &engine() override { return m_engine; }
    ControlSnapshot snapshot() override;
    void apply(const UiSteps &steps) override;
    void IdentifyUnit() override;
    int activePageIndex() override;
    void setPollTimerEnabled(bool on) override;
    void UpdateDriverLabels() override;
    std::optional<SettingsFile> *lastReadSettings() override { return &m_lastRead; }
    SettingsSection *settingsSection() override { return &m_driverSettings; }
    void settingsHeld(const SettingsFile &held) override;

    // MainWindowChanges.cpp: values that differ from what the unit (or the file being edited)
    // holds are marked; the status line counts them.
    int unsavedCount() const { return m_unsaved; }
    // Recomputes the marks now (they follow every change of a control from the event loop).
    void refreshChangeMarks();
    // Before unsaved work would be lost: true when the operator saved it (and the save
    // succeeded) or discarded it, false when the action must not go on.
    bool mayLoseChanges();
    // The settings file shown instead of a unit; empty while the window shows a unit.
    QString editedFile() const { return m_editedFile; }

    // MainWindowSettingsFile.cpp: "Otevřít soubor…", "Uložit soubor", "Porovnat se souborem…".
    void openSettingsFile();
    // Writes the window's settings into the file being edited (or a chosen one); true when written.
    bool saveEditedFile();
    void compareWithFile();

    // TransactionHost
    QString commandPrefix() override;
    Link *linkInUse() override;
    QStringList readList() override;
    QStringList writeList() override;
    void transactionCompleted(qint64 elapsedUs) override;
    void transactionEnded() override;

    // Units with integrated drivers (MainWindowDrivers.cpp): the DU76 read and save hooks, and what
    // the driver transfers need of the window.
    void ReloadDriverAxis(int axis) override;
    DriverStoreOutcome storeDriversInUnit() override;
    Link *driverLink() override;
    bool portOpen() override;
    void showMotorName(int axis, const QString &name) override;
    void ShowDriverConfig(int axis) override;

    // Runs the "stav" transaction and shows the inputs in the "Stav" column.
    std::uint16_t ReadInputStatus();
    // Whether the port setup dialog has the USB link selected.
    bool usbSelected() const;

    // Named controls: the component names of the operator documentation.
    template <typename T = QWidget>
    T *control(const QString &name) const { return qobject_cast<T *>(findNamedControl(name)); }

    QTabWidget *PageControl = nullptr;
    QLineEdit *EditVerKt = nullptr;
    QLineEdit *EditKtID = nullptr;
    QWidget *PanelUnitImg = nullptr;
    QPushButton *reset = nullptr;
    QPushButton *ReadCFG = nullptr;
    QPushButton *ReadSetting = nullptr;
    QPushButton *BtnSend1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btexit = nullptr;
    QAction *PortMnu = nullptr;        // "Port" menu: the port setup
    QAction *SearchMnu = nullptr;      // "Port" menu: the unit search
    QAction *HelpMnu = nullptr;        // in the "Help" menu
    QAction *DiagnostikaMnu = nullptr; // "Uložit diagnostiku…", the support bundle
    QTimer *Tim = nullptr;

    // The title until a unit is identified, in the language of the windows.
    static QString noUnitTitle();
    // How often a vanished device is looked for.
    static constexpr int ReturnWatchMs = 500;

    // The reply time-out the start-up sequence sets. Tests on a busy machine give their
    // simulated unit longer.
    std::uint32_t startUpReplyTimeoutMs = 50;

public slots:
    void btexitClick();
    void TimTimer();
    void PageControlChange(int index);
    void PortMnuClick();
    // Closes the link and searches for a unit as at start-up; a find is remembered as the last port.
    void SearchMnuClick();
    void HelpMnuClick();
    void DiagnostikaMnuClick();
    void posuvnikScroll(int position);
    void ReadSettingClick();

signals:
    void startUpFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *findNamedControl(const QString &name) const;
    void FormCreate();
    void buildWindow();
    void connectDebugPage();
    void connectSettingsControls();
    void closeLink();
    void fillFileLists();
    // MainWindowFiles.cpp: the definition-file lists and buttons, the motor picker, the import.
    void connectDefinitionFiles();
    void refreshDefinitionLists();
    // MainWindowReconnect.cpp: after the device vanished, watching for it to come back.
    void watchForReturn();
    void checkForReturn();
    bool reopenLostLink();
    // MainWindowPortMenu.cpp: the "Port" menu with the port setup and the unit search.
    QMenu *addPortMenu();
    // MainWindowSettingsMenu.cpp: the "Soubor" menu, put in front of `before`.
    QMenu *addSettingsFileMenu(QAction *before);
    // MainWindowHelpMenu.cpp: the "Help" menu with the help window and the support bundle.
    void addHelpMenu();
    // MainWindowChanges.cpp
    void connectChangeTracking();
    void scheduleChangeMarks();
    void showChangesInStatus();
    void showSharedPins();
    // A setting's value as the operator sees it: the item a selector shows, not its index.
    QString shownValue(SettingKind kind, const QString &controlName, const QString &value) const;
    void runAction(const QString &action);
    void showTransactionLists();

    // The start-up steps, in their order.
    void startUpWhenDrawn(int attemptsLeft);
    void prepareStartUp();
    void openLastPort();
    void identifyAtStartUp();
    void searchAtStartUp();
    void readAtStartUp();
    void showLinkInTitle();
    void setStartUpBusy(bool busy);

    QStringList m_arguments;
    std::optional<SettingsFile> m_lastRead; // for the backup before each save
    DriverSettings m_driverSettings{*this};
    RunState m_state;
    TransactionEngine m_engine;
    QPointer<PortSetupDialog> m_setup;
    QPointer<HelpWindow> m_help;
    QPointer<QDialog> m_search;
    QPointer<DriverDialog> m_driverDialog;
    QTimer *m_returnWatch = nullptr;
    UnitIdentity m_lostIdentity;
    bool m_lostOverUsb = false;
    bool m_startUpBegun = false;
    bool m_startUpDone = false;
    bool m_startUpBusy = false;
    int m_scrollPosition = 0; // last position of posuvnik seen by its handler
    int m_lastBrakeDelay = 0; // put back when BreakDelay gets a text that is no whole number
    std::optional<SettingsFile> m_held; // what the marks compare with
    QString m_editedFile;
    int m_unsaved = 0;
    bool m_marksPending = false;
    bool m_ended = false; // "Kemrul config end" written
    QLabel *m_changesLabel = nullptr;
    QHash<QWidget *, QString> m_markedToolTips; // marked controls and the tool tips they had
    QList<QPair<int, int>> m_markedCells;       // marked cells of the input grid
    QList<QWidget *> m_sharedPinControls;       // output selectors shown as sharing a pin
};

} // namespace kemrul
