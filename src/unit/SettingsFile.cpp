/*
 * Defines the settings-file format and how it maps onto the window's controls. SettingControls
 * derives one entry per setting from the unit's read rows and capabilities. That list drives
 * writing the file, applying it as UI steps, and comparing files with controls. A file is
 * Key=value lines ending in CRLF: the five head lines in kHead order, then the settings.
 * ParseSettingsText rejects the whole file at its first problem by throwing Error through
 * Rejection, so a caller gets either a fully checked file or nothing.
 */
#include "unit/SettingsFile.h"

#include "base/Conversions.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "unit/Identification.h"
#include "unit/RegisterMap.h"
#include "unit/OptionGroups.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <iterator>

namespace kemrul {

namespace {

using E = ParamEncoding;

const QString kModelKey = QStringLiteral("Model");
const QString kIdentityKey = QStringLiteral("Identity");
const QString kIdKey = QStringLiteral("ID");
const QString kCreatedKey = QStringLiteral("Created");
const QString kProgramKey = QStringLiteral("Program");

// The head, in the order it is written.
struct HeadLine
{
    // Points at one of the key constants above. The pointer-to-member below names the field that
    // key fills, so the writer and the parser share one table.
    const QString *key;
    QString SettingsFile::*field;
};

const HeadLine kHead[] = {
    {&kModelKey, &SettingsFile::model},     {&kIdentityKey, &SettingsFile::identity},
    {&kIdKey, &SettingsFile::id},           {&kCreatedKey, &SettingsFile::created},
    {&kProgramKey, &SettingsFile::program},
};

// Names of the input grid's columns as the window heads them.
struct GridColumnName
{
    int column;
    const char *name;
};

// A column not listed here gets its number in the key instead of a name.
constexpr GridColumnName kGridColumns[] = {{3, "Polarita"}, {4, "Povoleno"}};
constexpr int kGridFirstRow = 1;
// A GridColumn value is exactly ten digits, 0 or 1, with the first row first.
constexpr int kGridRows = 10;
constexpr int kPolarityGroupItems = 2;
// The largest brake delay valueProblem accepts.
constexpr int kBrakeDelayMax = 50;

// A valid file has well under a hundred lines; these bounds only keep any input cheap.
constexpr int kMaxLines = 1000;
// 1 << 20 is 1048576 bytes; the reader takes one byte more than this to tell that a file is too
// large.
constexpr qint64 kMaxBytes = 1 << 20;

const QString kStepEdgeNormal = QStringLiteral("RadioPolarityNormal");
const QString kStepEdgeInverse = QStringLiteral("RadioPolarityInverze");
const QString kGrid = QStringLiteral("StrGridVstupy");

// For example, column 3 gives "StrGridVstupy.Polarita" and column 5 gives "StrGridVstupy.5".
QString gridKey(int column)
{
    for (const auto &c : kGridColumns) {
        if (c.column == column)
            return kGrid + QLatin1Char('.') + QLatin1String(c.name);
    }
    return kGrid + QLatin1Char('.') + QString::number(column);
}

// Counts codes from index 0 until OptionCode returns a negative value, so the count stops at the
// first index without a code.
int optionItemCount(ParamEncoding encoding)
{
    int count = 0;
    while (OptionCode(encoding, count) >= 0)
        ++count;
    return count;
}

// A nonzero count marks the row as a selector in addControls; zero sends it to the switch there.
int itemCountOf(const StoredParameter &row)
{
    switch (row.encoding) {
    case E::OutputCode: {
        // OUT3's tenth item ("Chyba polohy") has no code but is a choice the window holds.
        int count = 0;
        // Counts the items that have a log line; this covers items that have no code.
        while (!optionLogLine(QString::fromLatin1(row.control), count).isEmpty())
            ++count;
        return count;
    }
    case E::PwmType:
    case E::MpgUsage:
    case E::StartNum:
    case E::AxisLink:
        return optionItemCount(row.encoding);
    case E::PolarisedAxisPin:
    case E::PolarisedPin:
    case E::OutputPin:
        return static_cast<int>(OutputPinItems().size());
    case E::InputPin:
        return static_cast<int>(InputPinItems().size());
    case E::PwmFreqLow:
        return PwmFrequencyCount();
    default:
        return 0;
    }
}

// An Item entry whose key and control have the same name, bound to the given row.
SettingControl item(const QString &control, int count, const StoredParameter *row)
{
    return {control, SettingKind::Item, control, 0, count, row};
}

void addControls(const StoredParameter &row, const RunState &caps, std::vector<SettingControl> &out)
{
    const QString control = row.control ? QString::fromLatin1(row.control) : QString();
    // A selector row yields one Item line, plus a second two-item line for its partner control
    // when it has one.
    if (const int count = itemCountOf(row)) {
        // A selector, and for a polarised pin the polarity group beside it.
        out.push_back(item(control, count, &row));
        if (row.partner)
            out.push_back(item(QString::fromLatin1(row.partner), kPolarityGroupItems, &row));
        return;
    }
    switch (row.encoding) {
    case E::BrakeDelay:
    case E::NumberText:
        out.push_back({control, SettingKind::Text, control, 0, 0, &row});
        break;
    case E::Polarity:
        // Format B stores polarity as option groups only. Format A also has the step-edge checked
        // pair, saved as one 0/1 line, and the direction groups.
        if (PolarityFormatB(caps)) {
            for (const char *group : PolarityGroupsFormatB)
                out.push_back(item(QString::fromLatin1(group), kPolarityGroupItems, &row));
        } else {
            out.push_back({kStepEdgeNormal, SettingKind::Checked, kStepEdgeNormal, 0, 0, &row});
            for (const char *group : DirGroupsFormatA)
                out.push_back(item(QString::fromLatin1(group), kPolarityGroupItems, &row));
        }
        break;
    case E::InputBitsLow:
        // One line per column: the high byte's register carries the same column's last two rows.
        out.push_back({gridKey(row.column), SettingKind::GridColumn, control, row.column, 0, &row});
        break;
    default:
        // The input table's high bytes ride on the low byte's line, register 91 on register
        // 90's combo, and register 74 holds nothing.
        break;
    }
}

QString valueOf(const SettingControl &c, const ControlSnapshot &controls)
{
    switch (c.kind) {
    case SettingKind::Item:
        // An Item is stored as its index in decimal; valueProblem also accepts "-1".
        return QString::number(controls.item(c.control));
    case SettingKind::Text:
        return controls.textOf(c.control);
    case SettingKind::Checked:
        return controls.isChecked(c.control) ? QStringLiteral("1") : QStringLiteral("0");
    // Concatenates rows 1 to 10 of the control's column, one cell after another.
    case SettingKind::GridColumn: {
        QString digits;
        for (int r = kGridFirstRow; r < kGridFirstRow + kGridRows; ++r)
            digits += controls.cell(c.control, r, c.column);
        return digits;
    }
    }
    // Reached only for a kind value outside the enum.
    return {};
}

// ASCII digits only, with no sign, so "-1" fails here and the Item case accepts it separately.
bool isDecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Why the control cannot take the value; empty when it can.
QString valueProblem(const SettingControl &c, const QString &value)
{
    switch (c.kind) {
    case SettingKind::Item: {
        // Up to three digits keeps toInt in range, and the number must also print back unchanged.
        // For example, "007" becomes 7, but "7" does not equal "007", so it is rejected; "5" with
        // an itemCount of 4 fails the index check.
        const bool digits = isDecimal(value) && value.size() <= 3;
        const int index = digits ? value.toInt() : -2;
        if (value == QLatin1String("-1") || (digits && index < c.itemCount && QString::number(index) == value))
            return {};
        return QCoreApplication::translate("kemrul::SettingsFile", "položka musí být -1 (žádná) nebo 0 až %1")
                   .arg(c.itemCount - 1);
    }
    case SettingKind::Text: {
        if (c.control == QLatin1String("BreakDelay")) {
            // At most two digits, no more than 50, and written in its shortest form: "50" passes,
            // while "51" and "05" are rejected.
            if (isDecimal(value) && value.size() <= 2 && value.toInt() <= kBrakeDelayMax
                && QString::number(value.toInt()) == value)
                return {};
            return QCoreApplication::translate("kemrul::SettingsFile", "očekáváno celé číslo 0 až %1")
                       .arg(kBrakeDelayMax);
        }
        QString normalised;
        // The value must already be in the form NormalisedEditText gives it. A file therefore
        // never carries a value that the control would rewrite.
        if (!NormalisedEditText(c.control, value, normalised))
            return QCoreApplication::translate("kemrul::SettingsFile", "není platné číslo");
        if (normalised != value)
            return QCoreApplication::translate("kemrul::SettingsFile", "hodnota mimo rozsah nebo v jiném tvaru, očekáváno \"%1\"")
                       .arg(normalised);
        return {};
    }
    case SettingKind::Checked:
        if (value == QLatin1String("0") || value == QLatin1String("1"))
            return {};
        return QCoreApplication::translate("kemrul::SettingsFile", "očekáváno 0 nebo 1");
    case SettingKind::GridColumn: {
        // Exactly ten characters, each of them 0 or 1.
        bool ok = value.size() == kGridRows;
        for (const QChar ch : value)
            ok = ok && (ch == QLatin1Char('0') || ch == QLatin1Char('1'));
        if (ok)
            return {};
        return QCoreApplication::translate("kemrul::SettingsFile", "očekáváno %1 číslic 0 nebo 1 (vstupy 0 až 7, 14, 15)")
                   .arg(kGridRows);
    }
    }
    return {};
}

void addSteps(const SettingControl &c, const QString &value, UiSteps &steps)
{
    // Values are not checked here; for an Item, toInt() gives 0 for text that is not a number.
    switch (c.kind) {
    case SettingKind::Item:
        steps.push_back(UiStep::selectItem(c.control, value.toInt()));
        break;
    case SettingKind::Text:
        steps.push_back(UiStep::setText(c.control, value));
        break;
    case SettingKind::Checked: {
        // The selected button first: the pair is exclusive in the window.
        const bool falling = value == QLatin1String("1");
        steps.push_back(UiStep::setChecked(falling ? kStepEdgeNormal : kStepEdgeInverse, true));
        steps.push_back(UiStep::setChecked(falling ? kStepEdgeInverse : kStepEdgeNormal, false));
        break;
    }
    case SettingKind::GridColumn:
        // One cell per row. mid() gives an empty string past the end of a shorter value.
        for (int r = 0; r < kGridRows; ++r)
            steps.push_back(UiStep::setCell(c.control, kGridFirstRow + r, c.column, value.mid(r, 1)));
        break;
    }
}

// One line of the file: control characters would break it, so they are shown as \xNN, and it
// is held to the short-text length.
QString lineValue(const QString &key, const QString &value)
{
    // Builds the whole key=value line so the length limit counts the key too, then cuts the key
    // and '=' off again.
    return ShortText(key + QLatin1Char('=') + VisibleControlChars(value)).mid(key.size() + 1);
}

// Both methods throw Error carrying the file name and never return, so each check that calls one
// ends the parse.
class Rejection
{
public:
    explicit Rejection(QString fileName) : m_fileName(std::move(fileName)) {}

    [[noreturn]] void atLine(int line, const QString &what) const
    {
        throw Error(QCoreApplication::translate("kemrul::SettingsFile", "%1, řádek %2: %3. Ze souboru nebylo nic použito.")
                        .arg(m_fileName, QString::number(line), what));
    }
    [[noreturn]] void whole(const QString &what) const
    {
        throw Error(QCoreApplication::translate("kemrul::SettingsFile", "%1: %2. Ze souboru nebylo nic použito.")
                        .arg(m_fileName, what));
    }

private:
    QString m_fileName;
};

// The text of one line, or a rejection: no UTF-8, control characters, over-long.
QString lineText(const QByteArray &raw, int number, const Rejection &reject)
{
    // A stateless decoder per line: invalid UTF-8 in that line sets hasError().
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(raw);
    if (decoder.hasError())
        reject.atLine(number, QCoreApplication::translate("kemrul::SettingsFile",
                                                          "text není v kódování UTF-8 (binární soubor?)"));
    for (const QChar ch : text) {
        // Other_Control also covers tab. The CR of a line ending was chopped before this, so only
        // one inside the text is rejected.
        if (ch.category() == QChar::Other_Control)
            reject.atLine(number, QCoreApplication::translate("kemrul::SettingsFile",
                                                              "řádek obsahuje řídicí znak (binární soubor?)"));
    }
    // The same limit lineValue applies when writing.
    if (text.size() > ShortTextLength)
        reject.atLine(number, QCoreApplication::translate("kemrul::SettingsFile", "řádek je delší než %1 znaků")
                                  .arg(ShortTextLength));
    return text;
}

} // namespace

// The order of ReadRows sets the order of lines in a written file and the order of steps.
std::vector<SettingControl> SettingControls(const RunState &capabilities)
{
    std::vector<SettingControl> out;
    for (const StoredParameter *row : ReadRows(capabilities))
        addControls(*row, capabilities, out);
    return out;
}

QString SettingValue(const SettingControl &setting, const ControlSnapshot &controls)
{
    return valueOf(setting, controls);
}

QString SettingsFile::valueOf(const QString &key) const
{
    // Returns the first match. An absent key gives an empty string, the same as a line with an
    // empty value.
    for (const SettingLine &s : settings) {
        if (s.key == key)
            return s.value;
    }
    return {};
}

RunState CapabilitiesOfIdentity(const QString &identity)
{
    RunState caps;
    (void)identifyFromReplies({QStringLiteral("0,"), QStringLiteral("0,") + identity}, caps);
    return caps;
}

QString UnitName(const RunState &capabilities, const QString &identity)
{
    // An unknown identity is returned as its own name. Models with an optional MPG get "MPG"
    // appended when the capabilities have one.
    const std::optional<Model> model = modelFromIdentity(QStringLiteral("0,") + identity);
    if (!model)
        return identity;
    const ModelInfo &info = modelInfo(*model);
    QString name = QString::fromLatin1(info.identifier);
    if (info.mpg == MpgRule::Optional && capabilities.HasMpg)
        name += QStringLiteral("MPG");
    return name;
}

SettingsFile SettingsFromControls(const ControlSnapshot &controls, const RunState &capabilities,
                                  const QString &idReply, const QString &identityReply,
                                  const std::vector<SettingLine> &sectionLines)
{
    SettingsFile file;
    // Model stays empty when the identity reply matches no model. Created stays empty here and is
    // filled in at write time.
    if (const std::optional<Model> model = modelFromIdentity(identityReply))
        file.model = QString::fromLatin1(modelInfo(*model).identifier);
    // mid(2) drops the reply's first two characters; the parser adds "0," back before identifying.
    file.identity = lineValue(kIdentityKey, identityReply.mid(2));
    file.id = lineValue(kIdKey, idReply.mid(2));
    file.program = QStringLiteral("Kemrul Config " KEMRUL_VERSION);
    for (const SettingControl &c : SettingControls(capabilities))
        file.settings.push_back({c.key, valueOf(c, controls), 0});
    // Section lines come after all control lines.
    file.settings.insert(file.settings.end(), sectionLines.begin(), sectionLines.end());
    return file;
}

UiSteps StepsOfSettings(const SettingsFile &file, const RunState &capabilities, const QStringList *only)
{
    // Read-list order, whatever the file's order: MpgUsage resets StartNum, as in a read.
    UiSteps steps;
    for (const SettingControl &c : SettingControls(capabilities)) {
        // A null `only` applies every setting. A key missing from the file still yields steps,
        // with an empty value.
        if (!only || only->contains(c.key))
            addSteps(c, file.valueOf(c.key), steps);
    }
    return steps;
}

QByteArray SettingsFileText(const SettingsFile &file)
{
    SettingsFile out = file;
    // A file without a creation time gets the current UTC time in ISO form, so every written file
    // passes the parser's time check.
    if (out.created.isEmpty())
        out.created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QString text;
    for (const HeadLine &head : kHead)
        text += *head.key + QLatin1Char('=') + out.*head.field + QStringLiteral("\r\n");
    for (const SettingLine &s : out.settings)
        text += s.key + QLatin1Char('=') + s.value + QStringLiteral("\r\n");
    return text.toUtf8();
}

void WriteSettingsFile(const QString &path, const SettingsFile &file)
{
    QString reason;
    // replaceFile reports why it failed through `reason`; the failure becomes an Error naming the
    // path.
    if (!replaceFile(path, SettingsFileText(file), reason))
        throw Error(QCoreApplication::translate("kemrul::SettingsFile", "Soubor nastavení nelze zapsat: %1 (%2)")
                        .arg(nativePath(path), reason));
}

SettingsFile ReadSettingsFile(const QString &path, const SettingsSection *section)
{
    QFile in(path);
    QString reason;
    if (!openRegularFile(in, reason))
        throw Error(QCoreApplication::translate("kemrul::SettingsFile", "Soubor nastavení nelze otevřít: %1 (%2)")
                        .arg(nativePath(path), reason));
    // Reads at most one byte over the limit, so a larger file is rejected without being read
    // whole.
    const QByteArray bytes = in.read(kMaxBytes + 1);
    if (in.error() != QFileDevice::NoError)
        throw Error(QCoreApplication::translate("kemrul::SettingsFile", "Soubor nastavení nelze přečíst: %1 (%2)")
                        .arg(QDir::toNativeSeparators(path), in.errorString()));
    if (bytes.size() > kMaxBytes)
        Rejection(QFileInfo(path).fileName()).whole(QCoreApplication::translate("kemrul::SettingsFile", "soubor je větší než %1 KiB")
                                                        .arg(kMaxBytes / 1024));
    return ParseSettingsText(bytes, QFileInfo(path).fileName(), section);
}

SettingsFile ParseSettingsText(const QByteArray &text, const QString &fileName, const SettingsSection *section)
{
    const Rejection reject(fileName);
    SettingsFile file;
    // Line numbers of the head lines, used only in error messages.
    QHash<QString, int> headLines; // key -> line
    // Every key with the line it first appeared on. It is used both to catch duplicates and to
    // find missing lines.
    QHash<QString, int> seen;

    int number = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        // Lines are split at LF, and the last line may lack one. A CR before the LF is dropped, so
        // both CRLF and LF files parse.
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArray raw = text.mid(start, end - start);
        start = end + 1;
        ++number;
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Checked before blank lines are skipped, so blank lines count toward the limit too.
        if (number > kMaxLines)
            reject.atLine(number, QCoreApplication::translate("kemrul::SettingsFile",
                                                              "soubor má víc řádků, než nastavení jednotky může mít"));
        if (raw.isEmpty())
            continue;
        const QString line = lineText(raw, number, reject);
        const int eq = line.indexOf(QLatin1Char('='));
        // No '=' gives -1 and a leading '=' gives 0, an empty key; both are rejected. The value
        // keeps any further '=' characters.
        if (eq < 1)
            reject.atLine(number, QCoreApplication::translate("kemrul::SettingsFile", "očekáváno Klíč=hodnota, je \"%1\"")
                                      .arg(CutText(line, 40)));
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (seen.contains(key))
            reject.atLine(number, QCoreApplication::translate("kemrul::SettingsFile", "klíč \"%1\" se opakuje (poprvé na řádku %2)")
                                      .arg(key, QString::number(seen.value(key))));
        seen.insert(key, number);

        bool isHead = false;
        // Head keys fill their field and never become settings lines.
        for (const HeadLine &head : kHead) {
            if (key == *head.key) {
                file.*head.field = value;
                headLines.insert(key, number);
                isHead = true;
            }
        }
        if (!isHead)
            file.settings.push_back({key, value, number});
    }

    // Head lines may come in any order and may come after settings, but all of them must be
    // present.
    for (const HeadLine &head : kHead) {
        if (!headLines.contains(*head.key))
            reject.whole(QCoreApplication::translate("kemrul::SettingsFile", "chybí řádek hlavičky %1=")
                             .arg(*head.key));
    }
    // The identity must be known: these capabilities decide which keys the file must have and
    // which values are valid.
    const RunState caps = CapabilitiesOfIdentity(file.identity);
    if (!caps.UnitIdentified)
        reject.atLine(headLines.value(kIdentityKey), QCoreApplication::translate("kemrul::SettingsFile", "jednotku \"%1\" program nezná")
                                                         .arg(file.identity));
    const QString identityModel = QString::fromLatin1(modelInfo(*modelFromIdentity(QStringLiteral("0,") + file.identity)).identifier);
    // The model line must equal the identifier derived from the identity.
    if (file.model != identityModel)
        reject.atLine(headLines.value(kModelKey),
                      QCoreApplication::translate("kemrul::SettingsFile", "model \"%1\" nesouhlasí s identitou jednotky (%2)")
                          .arg(file.model, identityModel));
    // Created must parse as ISO 8601.
    if (!QDateTime::fromString(file.created, Qt::ISODate).isValid())
        reject.atLine(headLines.value(kCreatedKey), QCoreApplication::translate("kemrul::SettingsFile", "čas vytvoření \"%1\" není ve tvaru ISO 8601")
                                                        .arg(file.created));
    if (file.program.trimmed().isEmpty())
        reject.atLine(headLines.value(kProgramKey), QCoreApplication::translate("kemrul::SettingsFile", "chybí jméno programu"));

    const std::vector<SettingControl> controls = SettingControls(caps);
    const QStringList sectionKeys = section ? section->keys(caps) : QStringList();
    const QString unitName = UnitName(caps, file.identity);
    // Each line is checked against its control first, then against the section; a key known to
    // neither rejects the file.
    for (const SettingLine &s : file.settings) {
        const auto c = std::find_if(controls.begin(), controls.end(), [&](const SettingControl &k) { return k.key == s.key; });
        QString problem;
        if (c != controls.end())
            problem = valueProblem(*c, s.value);
        else if (sectionKeys.contains(s.key))
            problem = section->valueProblem(s.key, s.value);
        else
            reject.atLine(s.line, QCoreApplication::translate("kemrul::SettingsFile", "neznámý klíč \"%1\" pro jednotku %2")
                                      .arg(s.key, unitName));
        if (!problem.isEmpty())
            reject.atLine(s.line, QStringLiteral("%1=%2: %3").arg(s.key, CutText(s.value, 40), problem));
    }
    QStringList expected;
    for (const SettingControl &c : controls)
        expected << c.key;
    // Every key the unit has must appear, checked in control order and then section order; the
    // first missing one is reported.
    for (const QString &key : expected + sectionKeys) {
        if (!seen.contains(key))
            reject.whole(QCoreApplication::translate("kemrul::SettingsFile", "chybí řádek %1= (jednotka %2 ho má)")
                             .arg(key, unitName));
    }
    return file;
}

void CheckSettingsFitUnit(const SettingsFile &file, const RunState &unit, const QString &identityReply)
{
    const RunState fileCaps = CapabilitiesOfIdentity(file.identity);
    const std::optional<Model> unitModel = modelFromIdentity(identityReply);
    const std::optional<Model> fileModel = modelFromIdentity(QStringLiteral("0,") + file.identity);
    // All three must match: the model, whether an MPG is present, and whether pins are assignable.
    if (unitModel == fileModel && fileCaps.HasMpg == unit.HasMpg && fileCaps.PinAssignable == unit.PinAssignable)
        return;
    throw Error(QCoreApplication::translate("kemrul::SettingsFile",
                                            "Soubor nastavení patří jednotce %1, připojena je jednotka %2. Nic nebylo zapsáno.")
                    .arg(UnitName(fileCaps, file.identity), UnitName(unit, identityReply.mid(2))));
}

// Section lines are compared only for the keys in `unitSectionLines`; a section line only in the
// file is not compared.
std::vector<SettingDifference> SettingsDifferences(const SettingsFile &file, const ControlSnapshot &unit,
                                                   const RunState &capabilities,
                                                   const std::vector<SettingLine> &unitSectionLines)
{
    std::vector<SettingDifference> out;
    for (const SettingControl &c : SettingControls(capabilities)) {
        const QString inUnit = valueOf(c, unit);
        const QString inFile = file.valueOf(c.key);
        if (inUnit != inFile)
            out.push_back({c.key, inUnit, inFile});
    }
    for (const SettingLine &line : unitSectionLines) {
        const QString inFile = file.valueOf(line.key);
        if (line.value != inFile)
            out.push_back({line.key, line.value, inFile});
    }
    return out;
}

QStringList DifferenceLines(const std::vector<SettingDifference> &differences)
{
    QStringList lines;
    for (const SettingDifference &d : differences)
        lines << QStringLiteral("%1: unit \"%2\" file \"%3\"").arg(d.key, d.unitValue, d.fileValue);
    return lines;
}

} // namespace kemrul
