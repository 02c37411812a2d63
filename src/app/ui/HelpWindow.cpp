#include "app/ui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace kemrul {

namespace {

constexpr const char *kConnectorLines[] = {
    "CAN 9 pinů", "1=DCD vstup", "2=RxD vstup", "3=TxD výstup", "4=DTR výstup",
    "5=GND",      "6=DSR vstup", "7=RTS výstup", "8=CTS vstup", "9=RI  vstup",
};

constexpr const char *kUsageLines[] = {
    "",
    "Program slouží ke konfiguraci výstupů jednotky QDX64",
    "",
    "Veškeré změny se projeví po restartu jednotky nebo po ",
    "odpojení a přípojení napájení.",
    "Po restartu program zahlásí chybu komunikace.",
    "",
    "Po spuštění programu není otevřen žádný port. ",
    "Nastavte si ten, který vás zajímá, a stiskněte tlačítko ",
    "Otevřít. Dokud bude otevřen, tak nelze změnit jeho ",
    "parametry.",
};

template <std::size_t N>
QPlainTextEdit *makeMemo(const char *name, const char *const (&lines)[N], QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList text;
    for (const char *line : lines)
        text << QString::fromUtf8(line);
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
    layout->addWidget(Memo2, 1);
    setFixedSize(560, 230);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

} // namespace kemrul
