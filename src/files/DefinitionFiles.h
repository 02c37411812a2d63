#pragma once

#include "base/TextLines.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kemrul {

// One kind of definition file in the definitions folder: its list mask and how a new one is named.
struct DefinitionFormat
{
    const char *extension;         // ".pindef"
    const char *filterDescription; // "Pin definition"
};

// The file list's entries: names matching "*" + extension in the definitions folder.
QStringList DefinitionFileNames(const DefinitionFormat &format);
QStringList DefinitionFileNames(const QString &extension);

// Load button: the full path of the list's selected entry. With none selected the operator is
// told "Není vybrána žádná konfigurace" and the result is empty.
QString DefinitionPathToLoad(const QString &selectedName);

// Save button: the path to write, empty when nothing is to be written. A selected entry is
// overwritten only after "Přepsat?" is answered yes; without a selection the save dialog starts
// in the definitions folder and a name without the extension gets it.
QString DefinitionPathToSave(const QString &selectedName, const DefinitionFormat &format);

// The "Soubor <path> nenalezen" message when the file is missing; true when it exists.
bool DefinitionFileExists(const QString &path);

// Reads every line (cut to 255 characters) in order; a file that cannot be read is an Error.
void ForEachDefinitionLine(const QString &path, const std::function<void(const QString &line, int number)> &take,
                           LineEncoding encoding = LineEncoding::Utf8);

// Replaces the file atomically with the lines ended by CR LF; a failure is an Error and leaves
// the previous file whole.
void WriteDefinitionLines(const QString &path, const QStringList &lines);

// The Error of a line whose value cannot be taken: names the file, the line number and the line.
[[noreturn]] void RejectDefinitionLine(const QString &path, int number, const QString &line);

} // namespace kemrul
