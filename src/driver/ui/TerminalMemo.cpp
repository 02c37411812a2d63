#include "driver/ui/TerminalMemo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <optional>

namespace kemrul::ui {

TerminalMemo::TerminalMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TerminalMemo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString text = event->text();
    std::optional<Key> kind;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        kind = Key::Enter;
    else if (key == Qt::Key_Backspace)
        kind = Key::Backspace;
    else if (event->matches(QKeySequence::Paste)
             || (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))))
        kind = Key::Character; // a paste types too, and is cut to the room the line has left

    if (kind && keyFilter && keyFilter(*kind)) {
        event->accept();
        return;
    }
    if (kind == Key::Enter) {
        // A plain line break whatever the modifiers: Shift+Enter would give a line separator.
        textCursor().insertBlock();
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TerminalMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // One line at most, and no more than the line has room for.
    QString text = source->text().section(QLatin1Char('\n'), 0, 0);
    text.remove(QLatin1Char('\r'));
    const int room = roomLeft ? roomLeft() : 0;
    insertPlainText(text.left(room));
}

} // namespace kemrul::ui
