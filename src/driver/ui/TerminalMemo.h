#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace kemrul::ui {

// The memo the operator types terminal lines into. Every key that types, deletes backwards or
// ends a line goes to `keyFilter` first, which may refuse it; a paste keeps only what fits
// the line.
class TerminalMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum class Key { Character, Backspace, Enter };
    using KeyFilter = std::function<bool(Key key)>; // true: the key is refused
    // Room left on the line being typed.
    using RoomLeft = std::function<int()>;

    explicit TerminalMemo(QWidget *parent = nullptr);

    KeyFilter keyFilter;
    RoomLeft roomLeft;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace kemrul::ui
