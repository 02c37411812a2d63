#pragma once

#include "base/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace kemrul {

// "description|mask|description|mask" (masks separated by ";") as a Qt file dialog filter.
QString qtFileFilter(const QString &filter);

// The real prompter: Qt message boxes with a single OK button and Qt file dialogs, titled with
// the application title and parented to the modal dialog in front, or to the main window.
class QtPrompter : public Prompter
{
public:
    void setParentWindow(QWidget *w) { m_parent = w; }

    void message(MessageKind kind, const QString &text) override;
    bool ask(const QString &text) override;
    bool confirm(MessageKind kind, const QString &text) override;
    UnsavedChoice askUnsaved(const QString &text) override;
    QString openFileName(const QString &title, const QString &filter, const QString &folder) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &folder) override;

private:
    // The window a box or file dialog opened now belongs to: the modal dialog in front, else
    // the main window.
    QWidget *dialogParent() const;
    QPointer<QWidget> m_parent;
};

} // namespace kemrul
