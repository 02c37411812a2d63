/*
 * Builds the modal help dialog: a narrow read-only pane listing the connector pins on the left and
 * a scrolling usage note on the right. Both panes come from static tables of source strings that
 * are only marked for translation. makeMemo looks each entry up in the same context the marks name
 * when the dialog is constructed, so the text follows whatever translator is installed at that
 * moment.
 */
#include "app/ui/HelpWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace kemrul {

namespace {

// One pin assignment per line. The marks only register the strings for translation, so the entries
// stay source text until makeMemo looks them up.
constexpr const char *kConnectorLines[] = {
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "CAN 9 pinů"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "1=DCD vstup"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "2=RxD vstup"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "3=TxD výstup"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "4=DTR výstup"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "5=GND"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "6=DSR vstup"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "7=RTS výstup"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "8=CTS vstup"),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "9=RI  vstup"),
};

// Unmarked empty entries become blank lines that separate the paragraphs of the note.
constexpr const char *kUsageLines[] = {
    "",
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "Program slouží ke konfiguraci výstupů jednotky QDX64"),
    "",
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "Veškeré změny se projeví po restartu jednotky nebo po "),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "odpojení a přípojení napájení."),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "Po restartu program zahlásí chybu komunikace."),
    "",
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "Po spuštění programu není otevřen žádný port. "),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "Nastavte si ten, který vás zajímá, a stiskněte tlačítko "),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "Otevřít. Dokud bude otevřen, tak nelze změnit jeho "),
    QT_TRANSLATE_NOOP("kemrul::HelpWindow", "parametry."),
};

// N is deduced from the array passed in, so the loop covers each table entry without a separate
// count.
template <std::size_t N>
QPlainTextEdit *makeMemo(const char *name, const char *const (&lines)[N], QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList text;
    for (const char *line : lines)
        text << (*line ? QCoreApplication::translate("kemrul::HelpWindow", line) : QString());
    memo->setPlainText(text.join(QLatin1Char('\n')));
    return memo;
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("FormHelp"));
    setModal(true);

    Memo1 = makeMemo("Memo1", kConnectorLines, this);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFixedWidth(130);
    Memo2 = makeMemo("Memo2", kUsageLines, this);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Memo1);
    // Memo1 keeps its fixed 130 px width, and stretch factor 1 gives Memo2 all the remaining width
    // of the fixed 560 by 230 dialog.
    layout->addWidget(Memo2, 1);
    setFixedSize(560, 230);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

} // namespace kemrul
