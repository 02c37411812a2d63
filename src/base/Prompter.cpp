/*
 * Keeps one process-wide prompter pointer and answers prompter() with it, or with a stderr
 * prompter built on first use, so callers never get null. ScopedPrompter saves the pointer it
 * replaces and puts it back when destroyed, so guards nest only if they end in reverse order.
 * FirstMessagePrompter forwards a single message and passes everything else through.
 * StderrPrompter never waits for input, and RecordingPrompter logs each call and replays queued
 * answers first in, first out.
 */
#include "base/Prompter.h"

#include <cstdio>

namespace kemrul {

namespace {
StderrPrompter &defaultPrompter()
{
    // A function-local static, so it is built on the first call and lives until the process ends.
    static StderrPrompter p;
    return p;
}
Prompter *g_current = nullptr;
} // namespace

Prompter &prompter()
{
    return g_current ? *g_current : defaultPrompter();
}

void setPrompter(Prompter *p)
{
    g_current = p;
}

// The saved pointer may be null, in which case the destructor brings back the default prompter.
ScopedPrompter::ScopedPrompter(Prompter &p) : m_previous(g_current)
{
    g_current = &p;
}

ScopedPrompter::~ScopedPrompter()
{
    g_current = m_previous;
}

void FirstMessagePrompter::message(MessageKind kind, const QString &text)
{
    if (m_told)
        return;
    // Set before forwarding, and nothing here resets it, so every later message of any kind is
    // dropped.
    m_told = true;
    m_target.message(kind, text);
}

void StderrPrompter::message(MessageKind, const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

bool StderrPrompter::ask(const QString &text)
{
    // The printed question shows the answer it assumes, so an unattended run never goes ahead on a
    // yes.
    std::fprintf(stderr, "%s [no]\n", text.toUtf8().constData());
    return false;
}

QString StderrPrompter::openFileName(const QString &, const QString &, const QString &)
{
    // An empty name is how callers see a cancelled dialog.
    return {};
}

QString StderrPrompter::saveFileName(const QString &, const QString &, const QString &)
{
    return {};
}

void RecordingPrompter::message(MessageKind kind, const QString &text)
{
    messages.push_back({kind, text});
}

bool RecordingPrompter::ask(const QString &text)
{
    questions << text;
    if (answers.empty())
        return false;
    // Example: with answers {true, false}, the first question gets yes, the second no, and any
    // further one no, because the queue is empty.
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

bool RecordingPrompter::confirm(MessageKind kind, const QString &text)
{
    questionKinds.push_back(kind);
    // Goes through ask(), so confirm() and ask() share one answer queue and one question log.
    return ask(text);
}

UnsavedChoice RecordingPrompter::askUnsaved(const QString &text)
{
    // The question log is shared with ask(), but choices come from their own queue.
    questions << text;
    if (unsavedChoices.empty())
        return UnsavedChoice::Cancel;
    const UnsavedChoice c = unsavedChoices.front();
    unsavedChoices.pop_front();
    return c;
}

QString RecordingPrompter::openFileName(const QString &title, const QString &, const QString &folder)
{
    fileDialogTitles << title;
    fileDialogFolders << folder;
    if (fileNames.empty())
        return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString RecordingPrompter::saveFileName(const QString &title, const QString &filter, const QString &folder)
{
    // Save dialogs draw from the same name queue and logs as open dialogs.
    return openFileName(title, filter, folder);
}

QStringList RecordingPrompter::texts() const
{
    QStringList t;
    for (const auto &m : messages)
        t << m.text;
    return t;
}

void RecordingPrompter::clear()
{
    messages.clear();
    questions.clear();
    answers.clear();
    questionKinds.clear();
    unsavedChoices.clear();
    fileNames.clear();
    fileDialogTitles.clear();
    fileDialogFolders.clear();
}

} // namespace kemrul
