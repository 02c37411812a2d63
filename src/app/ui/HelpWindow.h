#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kemrul {

// The help window: serial connector pins and a short usage note. Shown modally from the
// main window's "Help" menu and from the port setup dialog.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
};

} // namespace kemrul
