#pragma once

#include "files/DefinitionFiles.h"
#include "unit/UiSteps.h"

#include <QString>
#include <QStringList>

namespace kemrul {

// New files get the extension of the list, so that they show in it.
constexpr DefinitionFormat PinDefinitionFormat{".pindef", "Pin definition"};

// What the value of a pin definition line is.
enum class PinValueKind {
    Name,         // "Name=Custom": written, never read
    Blank,        // an empty line
    OutputPin,    // connector pin of an output selector, 0 for "není"
    InputPin,     // connector pin of an input selector, 0 for "není"
    Polarity,     // item index of a polarity group
    PwmFrequency, // item index of CboxPWMfreq
};

struct PinDefinitionLine
{
    const char *key;
    const char *control;
    PinValueKind kind;
};

// Every line of the file, in the order written.
const PinDefinitionLine *pinDefinitionLines();
int pinDefinitionLineCount();

// The lines the controls make, "Name=Custom" first.
QStringList PinDefinitionText(const ControlSnapshot &controls);
void WritePinDefinition(const QString &path, const ControlSnapshot &controls);

// The selections a file makes, in file order. A missing file shows "Soubor <path> nenalezen" and
// gives none. A value that passes the number test but is no plain whole number, or a pin above
// 255, rejects the whole file with an Error naming the line: no control changes.
// A pin number no selector of its kind lists selects "není"; with `unlisted`, each such line is
// added there as Key=value, so the operator can be told which lines were not applied.
UiSteps ReadPinDefinition(const QString &path, QStringList *unlisted = nullptr);

} // namespace kemrul
