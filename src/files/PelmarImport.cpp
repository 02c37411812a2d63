/*
 * Imports a Pelmar configuration file into the unit window of an MPG unit. Each line is matched
 * against the key table. INTR lines set the enable bit, the polarity bit and the name of one of
 * sixteen inputs in a PelmarInputs that outlives the import; the other keys become SetText steps
 * for named controls. The import applies those steps and lets the window normalise its settings.
 * It then compares the controls with what the file gave to report clamped values, and finally
 * rewrites the inputs grid from the masks and names.
 */
#include "files/PelmarImport.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/Prompter.h"
#include "files/DefinitionFiles.h"
#include "unit/RegisterMap.h"
#include "unit/UnitWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

namespace kemrul {

namespace {

using K = PelmarKeyKind;

// Only the INTR row has no control; its key is a stem followed by an input number.
constexpr PelmarKey kKeys[] = {
    {"INTR", nullptr, K::Input},
    {"KrNaMmX", "GearX", K::Text},
    {"KrNaMmY", "GearY", K::Text},
    {"KrNaMmZ", "GearZ", K::Text},
    {"VrefX", "RefSpeedX", K::Text},
    {"VrefY", "RefSpeedY", K::Text},
    {"VrefZ", "RefSpeedZ", K::Text},
    {"LimitX", "HiLimitX", K::Text},
    {"LimitY", "HiLimitY", K::Text},
    // The file keeps the Z limit negative; only a minus sign is dropped.
    {"LimitZ", "HiLimitZ", K::TextWithoutMinus},
    {"Vmax", "MpgMaxSpeed", K::Text},
    {"Akcelerace", "MpgAcc", K::Text},
};

// Grid rows of the inputs, row 1 first.
constexpr int kGridInputs[] = {0, 1, 2, 3, 4, 5, 6, 7, 14, 15};
// Column indexes of the inputs grid; InputGridSteps numbers the rows from 1.
constexpr int kNameColumn = 2;
constexpr int kPolarityColumn = 3;
constexpr int kEnabledColumn = 4;
constexpr int kNameLength = 20;

const QString kGrid = QStringLiteral("StrGridVstupy");

// The input number of an "INTR" key, -1 when the key names none.
int inputOfKey(const QString &key, const QString &stem)
{
    for (int n = 0; n < PelmarInputCount; ++n) {
        // Whole-key equality, so "INTR1" gives 1, while "INTR16" and "INTR01" give -1.
        if (key == stem + QString::number(n))
            return n;
    }
    return -1;
}

void applyInput(PelmarInputs &inputs, int n, const QString &value)
{
    // Bits are only ever set here; ReadConfigurationFile clears both masks before each file, so an
    // input the file leaves out ends with both bits clear.
    const auto bit = static_cast<std::uint16_t>(1u << n);
    // The flags are read by position: character 0 equal to '1' enables the input and character 2
    // equal to '1' sets its polarity, so "101" sets both bits and "0" sets neither.
    if (value.size() > 0 && value[0] == QLatin1Char('1'))
        inputs.enabled |= bit;
    if (value.size() > 2 && value[2] == QLatin1Char('1'))
        inputs.polarity |= bit;
    inputs.names[static_cast<std::size_t>(n)] = MidText(value, 4, kNameLength);
}

void applyLine(const QString &line, PelmarInputs &inputs, UiSteps &steps)
{
    if (!line.contains(QLatin1Char('=')))
        return;
    QString key;
    QString value;
    SplitKeyValue(line, key, value);
    // Names carry Czech letters: the value is upper-cased whole, not only its ASCII.
    const QString cut = ShortText(line);
    value = cut.mid(cut.indexOf(QLatin1Char('=')) + 1).toUpper();
    // The value ends at its first blank, so "3000 mm" gives "3000" and a name stops before any
    // space.
    const int blank = value.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        value.truncate(blank);
    // The first matching row ends the search; a key that no row knows adds nothing.
    for (const PelmarKey &row : kKeys) {
        const QString rowKey = QString::fromLatin1(row.key).toUpper();
        switch (row.kind) {
        case K::Input:
            if (const int n = inputOfKey(key, rowKey); n >= 0) {
                applyInput(inputs, n, value);
                return;
            }
            break;
        case K::Text:
        case K::TextWithoutMinus:
            if (key == rowKey) {
                // For LimitZ, "-150" sets HiLimitZ to "150"; a value without the sign is kept as
                // it is.
                const bool dropMinus = row.kind == K::TextWithoutMinus && value.startsWith(QLatin1Char('-'));
                steps.push_back(UiStep::setText(QLatin1String(row.control), dropMinus ? value.mid(1) : value));
                return;
            }
            break;
        }
    }
}

QString flag(std::uint16_t mask, int n)
{
    return (mask >> n) & 1u ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

const PelmarKey *pelmarKeys()
{
    return kKeys;
}

int pelmarKeyCount()
{
    return static_cast<int>(std::size(kKeys));
}

bool ReadConfigurationFile(const QString &path, PelmarInputs &inputs, UiSteps &steps)
{
    if (!QFileInfo::exists(path))
        return false;
    // The reading works on a copy, so an Error thrown while reading leaves `inputs` and `steps` as
    // they were; names the file does not give stay from earlier imports.
    PelmarInputs read = inputs;
    read.enabled = 0;
    read.polarity = 0;
    UiSteps found;
    ForEachDefinitionLine(path, [&](const QString &line, int) { applyLine(line, read, found); },
                          LineEncoding::Utf8OrWindows1250);
    inputs = read;
    steps.insert(steps.end(), found.begin(), found.end());
    return true;
}

UiSteps InputGridSteps(const PelmarInputs &inputs)
{
    UiSteps steps;
    int row = 1;
    // Ten grid rows of three cells each make thirty steps; input 14 lands on row 9.
    for (const int n : kGridInputs) {
        steps.push_back(UiStep::setCell(kGrid, row, kNameColumn, inputs.names[static_cast<std::size_t>(n)]));
        steps.push_back(UiStep::setCell(kGrid, row, kPolarityColumn, flag(inputs.polarity, n)));
        steps.push_back(UiStep::setCell(kGrid, row, kEnabledColumn, flag(inputs.enabled, n)));
        ++row;
    }
    return steps;
}

void ImportPelmarConfiguration(UnitWindow &window, PelmarInputs &inputs)
{
    if (!window.state().HasMpg) {
        WriteActivityLog(QStringLiteral("READ FROM PELMAR:not MPG unit"));
        return;
    }
    const QString path = prompter().openFileName(QCoreApplication::translate("kemrul::PelmarImport", "Načíst konfiguraci Pelmar"),
                                                 QCoreApplication::translate("kemrul::PelmarImport",
                                                                             "Konfigurace Pelmar (*.cfg)|*.cfg"),
                                                 paths::definitionsFolder());
    if (path.isEmpty()) {
        WriteActivityLog(QStringLiteral("READ FROM PELMAR:dialog not execute"));
        return;
    }
    WriteActivityLog(QStringLiteral("READ FROM PELMAR:") + QDir::toNativeSeparators(path));
    UiSteps steps;
    if (ReadConfigurationFile(path, inputs, steps)) {
        window.apply(steps);
        // Normalisation runs after the imported texts are in, and the comparison reads the
        // normalised snapshot, so each clamp shows up as a changed text.
        window.apply(NormaliseSettings(window.snapshot()));
        const QStringList clamped = ClampedImportValues(steps, window.snapshot());
        if (!clamped.isEmpty()) {
            WriteActivityLog(QStringLiteral("READ FROM PELMAR:%1 values clamped").arg(clamped.size()));
            prompter().message(MessageKind::Warning,
                               QCoreApplication::translate("kemrul::PelmarImport",
                                                           "Tyto hodnoty jsou mimo povolený rozsah a byly upraveny:\n%1")
                                   .arg(clamped.join(QLatin1Char('\n'))));
        }
    }
    window.apply(InputGridSteps(inputs));
}

QStringList ClampedImportValues(const UiSteps &imported, const ControlSnapshot &now)
{
    QStringList out;
    for (std::size_t i = 0; i < imported.size(); ++i) {
        const UiStep &step = imported[i];
        // Only a control's last SetText step is judged, because when the steps are applied it
        // overwrites the earlier ones.
        const auto later = std::find_if(imported.begin() + static_cast<std::ptrdiff_t>(i) + 1, imported.end(),
                                        [&](const UiStep &s) { return s.control == step.control; });
        if (step.kind != UiStep::Kind::SetText || later != imported.end())
            continue;
        const QString shown = now.textOf(step.control);
        // A number only reformatted (800 as 800.000000) is the value the file gave.
        bool wasNumber = false;
        bool isNumber = false;
        const double before = step.text.toDouble(&wasNumber);
        const double after = shown.toDouble(&isNumber);
        // Applies only when both texts parse: "800" against "800.000000" gives 800 == 800 and is
        // skipped, while 3000 against 2000 falls through.
        if (wasNumber && isNumber && before == after)
            continue;
        if (shown == step.text)
            continue;
        const char *key = "";
        // The row whose control matches supplies the file's key; the INTR row has no control and
        // is passed over, and an unmatched control leaves the key empty.
        for (const PelmarKey &row : kKeys) {
            if (row.control && step.control == QLatin1String(row.control))
                key = row.key;
        }
        out << QStringLiteral("%1: %2 → %3").arg(QLatin1String(key), step.text, shown);
    }
    return out;
}

} // namespace kemrul
