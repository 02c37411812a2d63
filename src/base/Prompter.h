#pragma once

#include <QString>
#include <QStringList>
#include <deque>

namespace kemrul {

// How a modal box looks; the text is what matters, the kind picks the icon.
enum class MessageKind { Plain, Information, Warning, Error };

// What the operator does with unsaved work before it would be lost.
enum class UnsavedChoice { Save, Discard, Cancel };

// Every message box, question and file dialog goes through this, so that tests answer
// from a script and no window code blocks a test.
class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual void message(MessageKind kind, const QString &text) = 0;
    // Yes/no question; true for yes.
    virtual bool ask(const QString &text) = 0;
    // A yes/no question whose safe answer is no: No is the default button, `kind` picks the icon.
    virtual bool confirm(MessageKind kind, const QString &text)
    {
        (void)kind;
        return ask(text);
    }
    // Unsaved work would be lost: save it first, discard it, or cancel (the default).
    virtual UnsavedChoice askUnsaved(const QString &text)
    {
        (void)text;
        return UnsavedChoice::Cancel;
    }
    // Empty result: the operator cancelled. The filter is "description|mask".
    virtual QString openFileName(const QString &title, const QString &filter, const QString &folder) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &folder) = 0;
};

// The prompter in force for the process. Never null: a StderrPrompter until one is installed.
Prompter &prompter();
void setPrompter(Prompter *p); // nullptr restores the default

// Installs a prompter for the lifetime of the guard.
class ScopedPrompter
{
public:
    explicit ScopedPrompter(Prompter &p);
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter &) = delete;
    ScopedPrompter &operator=(const ScopedPrompter &) = delete;

private:
    Prompter *m_previous;
};

// Passes the first message on to another prompter and drops the ones after it, so a fault that
// comes back on every turn of a poll is told once instead of burying the window in boxes.
// Questions and file dialogs always go through.
class FirstMessagePrompter : public Prompter
{
public:
    explicit FirstMessagePrompter(Prompter &target, bool alreadyTold = false)
        : m_target(target), m_told(alreadyTold)
    {
    }
    bool told() const { return m_told; }

    void message(MessageKind kind, const QString &text) override;
    bool ask(const QString &text) override { return m_target.ask(text); }
    bool confirm(MessageKind kind, const QString &text) override { return m_target.confirm(kind, text); }
    UnsavedChoice askUnsaved(const QString &text) override { return m_target.askUnsaved(text); }
    QString openFileName(const QString &title, const QString &filter, const QString &folder) override
    {
        return m_target.openFileName(title, filter, folder);
    }
    QString saveFileName(const QString &title, const QString &filter, const QString &folder) override
    {
        return m_target.saveFileName(title, filter, folder);
    }

private:
    Prompter &m_target;
    bool m_told;
};

// Prints messages to standard error; questions are answered no and file dialogs cancelled.
class StderrPrompter : public Prompter
{
public:
    void message(MessageKind kind, const QString &text) override;
    bool ask(const QString &text) override;
    QString openFileName(const QString &title, const QString &filter, const QString &folder) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &folder) override;
};

// Records everything it is asked and answers from queues (tests).
class RecordingPrompter : public Prompter
{
public:
    struct Shown {
        MessageKind kind;
        QString text;
    };
    std::vector<Shown> messages;
    QStringList questions;
    std::deque<bool> answers;          // popped per question; empty queue answers no
    std::vector<MessageKind> questionKinds; // per confirm(), the icon asked for
    std::deque<UnsavedChoice> unsavedChoices; // popped per askUnsaved; empty queue cancels
    std::deque<QString> fileNames;     // popped per file dialog; empty queue cancels
    QStringList fileDialogTitles;
    QStringList fileDialogFolders;

    void message(MessageKind kind, const QString &text) override;
    bool ask(const QString &text) override;
    bool confirm(MessageKind kind, const QString &text) override;
    UnsavedChoice askUnsaved(const QString &text) override;
    QString openFileName(const QString &title, const QString &filter, const QString &folder) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &folder) override;

    QStringList texts() const;
    void clear();
};

} // namespace kemrul
