#pragma once

#include "unit/UiSteps.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kemrul {

class UnitWindow;

constexpr int PelmarInputCount = 16;

// The interrupt inputs as the imports have named them. Lives for the whole run: an import
// overwrites only the names its file gives; the masks start again with every file read.
struct PelmarInputs
{
    std::array<QString, PelmarInputCount> names;
    std::uint16_t enabled = 0;
    std::uint16_t polarity = 0;
};

// What a configuration line does.
enum class PelmarKeyKind {
    Input,            // "INTR" + input number 0..15: enable flag, polarity flag, name
    Text,             // the value becomes the control's text
    TextWithoutMinus, // the same, with a leading "-" dropped
};

struct PelmarKey
{
    const char *key; // compared upper-cased
    const char *control;
    PelmarKeyKind kind;
};

const PelmarKey *pelmarKeys();
int pelmarKeyCount();

// Reads a configuration file into `inputs` and the text steps. A missing file returns false and
// changes nothing; a file that cannot be read is an Error and changes nothing either.
bool ReadConfigurationFile(const QString &path, PelmarInputs &inputs, UiSteps &steps);

// Names, polarity and enable flags of the inputs grid: rows 1..8 inputs 0..7, rows 9 and 10
// inputs 14 and 15.
UiSteps InputGridSteps(const PelmarInputs &inputs);

// The imported texts that normalisation changed beyond their format ("Vmax: 3000 → 2000"),
// named by the file's key; `imported` are the import's SetText steps, `now` the controls after
// normalisation. A later line of the same key replaces an earlier one.
QStringList ClampedImportValues(const UiSteps &imported, const ControlSnapshot &now);

// "z PELMAR": on a unit with an MPG, asks for a configuration file, imports it, normalises the
// numbers and refills the inputs grid (also when the file named does not exist).
void ImportPelmarConfiguration(UnitWindow &window, PelmarInputs &inputs);

} // namespace kemrul
