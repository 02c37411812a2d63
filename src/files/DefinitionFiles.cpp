/*
 * Shared file handling behind the definition pages' load and save buttons: it lists the
 * definitions folder, turns the operator's selection into a path to read or write, and reads or
 * writes line files. The path helpers report a missing choice or a refusal through the prompter
 * and return an empty path. Read and write failures are thrown as Error, carrying the native path
 * and the reason. Line readers call RejectDefinitionLine to give up a whole file at its first bad
 * value.
 */
#include "files/DefinitionFiles.h"

#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "base/Prompter.h"
#include "base/TextLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kemrul {

QStringList DefinitionFileNames(const DefinitionFormat &format)
{
    // The format's extension feeds the mask overload, so both overloads list the same files.
    return DefinitionFileNames(QLatin1String(format.extension));
}

QStringList DefinitionFileNames(const QString &extension)
{
    const QDir folder(paths::definitionsFolder());
    // Entries come sorted by name, and only entries that QDir reports as files.
    QStringList names = folder.entryList({QLatin1Char('*') + extension}, QDir::Files, QDir::Name);
    // The list offers files to read: a link to a FIFO or a device is none.
    names.erase(std::remove_if(names.begin(), names.end(), [&](const QString &name) { return !isRegularFile(folder.filePath(name)); }),
                names.end());
    return names;
}

QString DefinitionPathToLoad(const QString &selectedName)
{
    if (selectedName.isEmpty()) {
        prompter().message(MessageKind::Plain, QCoreApplication::translate("kemrul::DefinitionFiles",
                                                                           "Není vybrána žádná konfigurace"));
        // An empty result tells the caller to stop; the operator has already seen the message.
        return {};
    }
    return paths::definitionsFolder() + QLatin1Char('/') + selectedName;
}

QString DefinitionPathToSave(const QString &selectedName, const DefinitionFormat &format)
{
    if (!selectedName.isEmpty()) {
        if (!prompter().confirm(MessageKind::Warning, QCoreApplication::translate("kemrul::DefinitionFiles", "Přepsat?")))
            return {};
        return paths::definitionsFolder() + QLatin1Char('/') + selectedName;
    }
    const QString extension = QLatin1String(format.extension);
    // With the format {".pindef", "Pin definition"} the filter reads "Pin definition
    // (*.pindef)|*.pindef".
    const QString filter = QLatin1String(format.filterDescription) + QStringLiteral(" (*") + extension
                           + QStringLiteral(")|*") + extension;
    // Created first so the dialog can open inside it.
    paths::ensureDefinitionsFolder();
    QString path = prompter().saveFileName(QCoreApplication::translate("kemrul::DefinitionFiles", "Uložit nastavení"), filter,
                                           paths::definitionsFolder());
    if (path.isEmpty())
        return {};
    // A name that holds the extension anywhere is kept as typed, while "motor" becomes
    // "motor.pindef".
    if (!path.contains(extension))
        path += extension;
    return path;
}

bool DefinitionFileExists(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    prompter().message(MessageKind::Plain,
                       QCoreApplication::translate("kemrul::DefinitionFiles", "Soubor %1 nenalezen")
                           .arg(nativePath(path)));
    return false;
}

void ForEachDefinitionLine(const QString &path, const std::function<void(const QString &, int)> &take,
                           LineEncoding encoding)
{
    QString reason;
    // The callback returns true every time, so every line is read in order; lines longer than
    // ShortTextLength are cut, and a failed read's reason goes into the Error.
    const bool read = forEachTextLine(
        path,
        [&take](const QString &line, int number) {
            take(line, number);
            return true;
        },
        ShortTextLength, encoding, &reason);
    if (!read)
        throw Error(QCoreApplication::translate("kemrul::DefinitionFiles", "Nelze číst soubor %1 (%2)")
                        .arg(nativePath(path), reason));
}

void WriteDefinitionLines(const QString &path, const QStringList &lines)
{
    QString reason;
    if (!writeTextLines(path, lines, reason))
        throw Error(QCoreApplication::translate("kemrul::DefinitionFiles", "Nelze zapsat soubor %1 (%2)")
                        .arg(nativePath(path), reason));
}

void RejectDefinitionLine(const QString &path, int number, const QString &line)
{
    // The line may be anything a file holds; the box shows what can be shown.
    QString shown = line;
    // Each non-printable character shows as '?', so "A\tB" appears as "A?B".
    for (QChar &c : shown) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    throw Error(QCoreApplication::translate("kemrul::DefinitionFiles", "Soubor %1 nebyl načten: chybná hodnota na řádku %2: %3")
                    .arg(nativePath(path), QString::number(number), shown));
}

} // namespace kemrul
