#include "base/ui/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

namespace kemrul {

namespace {

QString title()
{
    return QGuiApplication::applicationDisplayName();
}

struct KindIcon
{
    MessageKind kind;
    QMessageBox::Icon icon;
};

constexpr KindIcon kKindIcons[] = {
    // A plain message tells the operator something: it looks like an information.
    {MessageKind::Plain, QMessageBox::Information},
    {MessageKind::Information, QMessageBox::Information},
    {MessageKind::Warning, QMessageBox::Warning},
    {MessageKind::Error, QMessageBox::Critical},
};

QMessageBox::Icon iconFor(MessageKind kind)
{
    for (const auto &row : kKindIcons)
        if (row.kind == kind)
            return row.icon;
    return QMessageBox::NoIcon;
}

// Room for title-bar buttons and the window icon beside the title text.
constexpr int TitleBarAllowance = 140;

// A box is as wide as its text, which may leave the window manager too little for the title.
void keepTitleWhole(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + TitleBarAllowance;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral(" (") + masks.simplified() + QLatin1Char(')');
        // "Pin definition (*.pindef)|*.pindef" already names its mask.
        entries << (parts[i].endsWith(shown) ? parts[i] : parts[i] + shown);
    }
    if (entries.isEmpty() && !filter.isEmpty())
        entries << filter; // a bare mask
    return entries.join(QStringLiteral(";;"));
}

QWidget *QtPrompter::dialogParent() const
{
    // A box or file dialog opened from a modal dialog belongs to it: parented to the main
    // window, it would bring the main window up over the dialog it came from.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_parent;
}

void QtPrompter::message(MessageKind kind, const QString &text)
{
    QMessageBox box(iconFor(kind), title(), text, QMessageBox::Ok, dialogParent());
    keepTitleWhole(box);
    box.exec();
}

bool QtPrompter::ask(const QString &text)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    keepTitleWhole(box);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompter::confirm(MessageKind kind, const QString &text)
{
    QMessageBox box(iconFor(kind), title(), text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    keepTitleWhole(box);
    return box.exec() == QMessageBox::Yes;
}

UnsavedChoice QtPrompter::askUnsaved(const QString &text)
{
    struct Choice
    {
        QMessageBox::StandardButton button;
        const char *caption;
        UnsavedChoice choice;
    };
    static const Choice kChoices[] = {
        {QMessageBox::Save, QT_TRANSLATE_NOOP("kemrul::QtPrompter", "&Uložit"), UnsavedChoice::Save},
        {QMessageBox::Discard, QT_TRANSLATE_NOOP("kemrul::QtPrompter", "&Zahodit"), UnsavedChoice::Discard},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("kemrul::QtPrompter", "Z&rušit"), UnsavedChoice::Cancel},
    };
    QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    dialogParent());
    for (const Choice &c : kChoices)
        box.button(c.button)->setText(QCoreApplication::translate("kemrul::QtPrompter", c.caption));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    keepTitleWhole(box);
    const int pressed = box.exec();
    for (const Choice &c : kChoices) {
        if (pressed == c.button)
            return c.choice;
    }
    return UnsavedChoice::Cancel;
}

QString QtPrompter::openFileName(const QString &dialogTitle, const QString &filter, const QString &folder)
{
    return QFileDialog::getOpenFileName(dialogParent(), dialogTitle, folder, qtFileFilter(filter));
}

QString QtPrompter::saveFileName(const QString &dialogTitle, const QString &filter, const QString &folder)
{
    return QFileDialog::getSaveFileName(dialogParent(), dialogTitle, folder, qtFileFilter(filter));
}

} // namespace kemrul
