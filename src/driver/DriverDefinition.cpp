/*
 * Turns one axis's DriverAxisConfig into the lines of a definition file and back, and finds a
 * definition file in a folder by its CfgId. Writing walks kLayout, a fixed sequence of text lines,
 * the CfgId line, "BinReg" image lines and field lines, and takes each key and value form from the
 * register tables. The field order in the file follows kLayout, not DriverField order. Reading
 * ignores the layout: each "key=value" line is matched against readerKeys(), built from the same
 * register and field tables. The motor lookups read only each file's first line and its file name.
 */
#include "driver/DriverDefinition.h"

#include "base/ActivityLog.h"
#include "base/AppPaths.h"
#include "base/Conversions.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "base/TextLines.h"
#include "driver/DriverHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kemrul {

const char *const UnknownMotorName = QT_TRANSLATE_NOOP("kemrul::DriverDefinition", "neznámý");
const char *const NoMotorCfgIdQuestion = QT_TRANSLATE_NOOP("kemrul::DriverDefinition",
    "Cfg ID 0 znamená neznámý motor: stroj ani osa tento soubor podle čísla nenajdou. Přesto uložit?");
const char *const DriverDefinitionSaveTitle = QT_TRANSLATE_NOOP("kemrul::DriverDefinition", "Uložit nastavení");
const char *const DriverDefinitionFilter = QT_TRANSLATE_NOOP("kemrul::DriverDefinition", "Drv definition (*.motdef)|*.motdef");
const QString DriverDefinitionExtension = QStringLiteral(".motdef");

namespace {

using R = DriverRegister;
using F = DriverField;

// What one layout line emits: fixed text, the CfgId line, a register image as "BinReg" digits, or
// one field's value.
enum class LineKind { Text, CfgId, BinReg, Field };

// One kLayout entry; only the members its kind uses matter, and the others keep their defaults.
struct DefinitionLine
{
    LineKind kind;
    const char *text = nullptr;
    R reg = R::GCONF;
    F field = F::Recalibrate;
};

// Helpers that keep kLayout short; each fills only the member its kind reads.
constexpr DefinitionLine text(const char *t) { return {LineKind::Text, t}; }
constexpr DefinitionLine bin(R r) { return {LineKind::BinReg, nullptr, r}; }
constexpr DefinitionLine key(F f) { return {LineKind::Field, nullptr, R::GCONF, f}; }

// The file as written, line by line.
constexpr DefinitionLine kLayout[] = {
    {LineKind::CfgId},
    text("Kemrul config v2.3- Drv def. file"),
    text("[GCONF]"), bin(R::GCONF),
    key(F::Recalibrate), key(F::FastStandStill), key(F::EnPwmMode), key(F::MultiStep), key(F::Shaft),
    key(F::Diag0Error), key(F::Diag0otpw), key(F::Diag0StallStep), key(F::Diag1StallDir), key(F::Diag1Index),
    key(F::Diag1OnState), key(F::Diag1StepsSkipped), key(F::Diag0IntPushPull), key(F::Diag1PoscompPushpull),
    key(F::SmallHysteresis), key(F::StopEnable), key(F::DirectMode), key(F::TestMode),
    text(""), text("[SHORTCONF]"), bin(R::SHORT_CONF),
    key(F::S2VSLEVEL), key(F::S2GLEVEL), key(F::ShortFilter), key(F::ShortDelay),
    text(""), text("[IHOLDIRUN]"), bin(R::IHOLD_IRUN), key(F::IHold), key(F::IRun), key(F::IHoldDelay),
    text(""), text("[TPowerDown]"), bin(R::TPOWERDOWN), key(F::TPowerDown),
    text(""), text("[CoolConf]"), bin(R::COOLCONF),
    key(F::SeMin), key(F::SeUp), key(F::SeMax), key(F::SeDn), key(F::SeIMin), key(F::SGT), key(F::SFilt),
    text(""), text("[PwmConf]"), bin(R::PWMCONF),
    key(F::PwmOfs), key(F::PwmGrad), key(F::PwmFreq), key(F::FreeWheel), key(F::PwmReg), key(F::PwmLim),
    key(F::PwmAutoScale), key(F::PwmAutoGrad),
    text(""), text("[ChopConf]"), bin(R::CHOPCONF),
    key(F::Toff), key(F::Hstrt), key(F::Hend), key(F::Chm), key(F::Tbl), key(F::Tpfd), key(F::MRes),
    key(F::IntPol), key(F::DEdge), key(F::DisS2G), key(F::Diss2Vs), key(F::Fd3), key(F::DisFdcc),
    key(F::VHighFS), key(F::VHighChm),
    text(""), text("[TPwmThrs]"), bin(R::TPWMTHRS), key(F::TPwmThrs),
    text(""), text("[Thigh]"), bin(R::THIGH), key(F::THigh),
    text(""), text("[TCoolThrs]"), bin(R::TCOOLTHRS), key(F::TCoolThrs),
};

// Key of the first layout line, and the key FindMotorFile requires on a file's first line.
const QString CfgIdKey = QStringLiteral("CfgId");

// Key of a register's image line: CHOPCONF, whose codeText is "6C", gives "BinReg6C".
QString binRegKey(R reg)
{
    return QStringLiteral("BinReg") + QLatin1String(driverRegisterRow(reg).codeText);
}

// A key the reader knows, upper-cased, and what it sets.
struct ReaderKey
{
    // The key in upper case, the form findKey compares.
    QString upper;
    // The key as the tables spell it, used when naming an ignored key.
    QString name;
    LineKind kind;
    // reg and field hold placeholder values where kind does not use them: CfgId uses neither, and
    // BinReg uses only reg.
    R reg;
    F field;
};

// Built on first use: the CfgId key, then one BinReg key per register row, then one key per field
// row, so every key the writer emits is also one the reader knows.
const std::vector<ReaderKey> &readerKeys()
{
    static const std::vector<ReaderKey> keys = [] {
        std::vector<ReaderKey> k;
        k.push_back({CfgIdKey.toUpper(), CfgIdKey, LineKind::CfgId, R::GCONF, F::Recalibrate});
        for (const auto &reg : driverRegisterRows())
            k.push_back({binRegKey(reg.id).toUpper(), binRegKey(reg.id), LineKind::BinReg, reg.id, F::Recalibrate});
        for (const auto &row : driverFieldRows()) {
            const QString name = QLatin1String(row.name);
            k.push_back({name.toUpper(), name, LineKind::Field, row.reg, row.id});
        }
        return k;
    }();
    return keys;
}

// Linear search for the first key whose upper-case form equals upperKey. An unknown key gives
// null, and the reader then skips the line without naming it.
const ReaderKey *findKey(const QString &upperKey)
{
    for (const auto &k : readerKeys())
        if (k.upper == upperKey)
            return &k;
    return nullptr;
}

// A decimal integer with an optional sign. Digits beyond what any field holds give a value no
// range takes, so a long number is never cut to a smaller one.
std::optional<std::int64_t> decimalValue(const QString &text)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    // Empty text, or a sign with nothing after it, is not a number.
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Once the value reaches 2^40, further digits are still checked but no longer added.
        // "99999999999999" stops at 9999999999999, far past int32 and every maxValue, so it is
        // rejected instead of overflowing.
        if (value < (std::int64_t(1) << 40))
            value = value * 10 + (c - u'0');
    }
    // The sign is applied last, so "-7" gives -7, which only CfgId's int32 range can accept.
    return negative ? -value : value;
}

// True only for exactly 32 characters, each '0' or '1', the form FileBinaryText writes.
bool isBitText(const QString &value)
{
    if (value.size() != 32)
        return false;
    for (const QChar c : value)
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
    return true;
}

// Key and value of a line as the reader sees them; false for a line without "=".
bool splitDefinitionLine(const QString &line, QString &key, QString &value)
{
    // Lines without '=', such as the "[GCONF]" section headers, are not key lines.
    if (!line.contains(QLatin1Char('=')))
        return false;
    SplitKeyValue(line, key, value);
    // The value is cut at its first blank, so a value text "16 old" becomes "16".
    const int blank = value.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        value.truncate(blank);
    return true;
}

} // namespace

// Walks kLayout in order. Flags are written as TRUE or FALSE and other fields in decimal. Images
// are written as they stand in config and are not recomputed from the fields here.
QStringList DriverDefinitionLines(const DriverAxisConfig &config)
{
    QStringList lines;
    for (const DefinitionLine &line : kLayout) {
        switch (line.kind) {
        case LineKind::Text:
            lines << QString::fromLatin1(line.text);
            break;
        case LineKind::CfgId:
            lines << CfgIdKey + QLatin1Char('=') + QString::number(config.CfgId);
            break;
        case LineKind::BinReg:
            // FileBinaryText puts bit 0 first, and ReadDriverDefinition rebuilds the image in the
            // same order.
            lines << binRegKey(line.reg) + QLatin1Char('=') + FileBinaryText(config.image(line.reg));
            break;
        case LineKind::Field: {
            const DriverFieldRow &row = driverFieldRow(line.field);
            const QString value = row.kind == DriverFieldKind::Flag
                ? (config.flag(row.id) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                : QString::number(config.field(row.id));
            lines << QLatin1String(row.name) + QLatin1Char('=') + value;
            break;
        }
        }
    }
    return lines;
}

// The lines are built before anything is written. A failure becomes an Error naming the file and
// the reason, and the activity log is written only after success.
void WriteDriverDefinition(const QString &fileName, const DriverAxisConfig &config)
{
    QString reason;
    if (!writeTextLines(fileName, DriverDefinitionLines(config), reason))
        throw Error(QCoreApplication::translate("kemrul::DriverDefinition", "Nelze uložit soubor: %1 (%2)").arg(nativePath(fileName), reason));
    WriteActivityLog(QStringLiteral("Driver Config Write (") + fileName + QLatin1Char(')'));
}

void ReadDriverDefinition(const QString &fileName, DriverAxisConfig &config, QStringList *ignoredKeys)
{
    // A missing file is not an error, and config keeps every value.
    if (!QFileInfo::exists(fileName))
        return;
    QStringList ignored;
    // Records a key's name once, however many of its lines are rejected.
    const auto ignore = [&ignored](const QString &name) {
        if (!ignored.contains(name))
            ignored << name;
    };
    QString reason;
    // Every path returns true, so the whole file is read, config changes line by line, and a later
    // line of a key overwrites an earlier one.
    const bool read = forEachTextLine(fileName, [&](const QString &line, int) {
        QString upperKey;
        QString value;
        // Lines without '=' and unknown keys are passed over without being named as ignored.
        if (!splitDefinitionLine(line, upperKey, value))
            return true;
        const ReaderKey *k = findKey(upperKey);
        if (!k)
            return true;
        if (k->kind == LineKind::BinReg) {
            // Only a well-formed 32-digit value replaces the image. The register's fields are left
            // as they were, and no threshold limit is checked.
            if (isBitText(value)) {
                const FlagArray flags = BitTextToFlags(value);
                std::uint32_t image = 0;
                // flags[i] becomes bit i, so the text "1" followed by 31 zeros gives image 1.
                for (int bit = 0; bit < 32; ++bit)
                    image |= std::uint32_t(flags[std::size_t(bit)]) << bit;
                config.image(k->reg) = image;
            } else {
                ignore(k->name);
            }
            return true;
        }
        // row is null only for the CfgId key.
        const DriverFieldRow *row = k->kind == LineKind::Field ? &driverFieldRow(k->field) : nullptr;
        if (row && row->kind == DriverFieldKind::Flag) {
            // Only the exact upper-case text TRUE sets the flag. Any other value, including an
            // empty one, clears it and is not named as ignored.
            config.setFlag(row->id, value == QLatin1String("TRUE"));
            return true;
        }
        const std::optional<std::int64_t> number = decimalValue(value);
        // A value that is not a decimal integer leaves the field unchanged and is not named.
        if (!number)
            return true;
        // Fields take 0..maxValue, while CfgId takes any int32, negatives included. For example,
        // IRun=40 exceeds 31 and is named as ignored; IRun=16 is stored.
        const bool fits = row ? driverFieldAccepts(*row, *number)
                              : *number >= std::numeric_limits<std::int32_t>::min()
                                    && *number <= std::numeric_limits<std::int32_t>::max();
        if (!fits)
            ignore(k->name);
        else if (row)
            config.field(row->id) = static_cast<std::int32_t>(*number);
        else
            config.CfgId = static_cast<std::int32_t>(*number);
        return true;
    }, ShortTextLength, LineEncoding::Utf8, &reason);
    if (!read)
        throw Error(QCoreApplication::translate("kemrul::DriverDefinition", "Nelze číst soubor: %1 (%2)").arg(nativePath(fileName), reason));
    // ignoredKeys is filled only when the file was read.
    if (ignoredKeys)
        *ignoredKeys = ignored;
    if (!ignored.isEmpty())
        WriteActivityLog(QStringLiteral("Driver def: ignored ") + ignored.join(QStringLiteral(", ")));
}

QString DriverDefinitionSaveName(const QString &chosen)
{
    // Any occurrence counts, case-sensitively: "motor" becomes "motor.motdef", while
    // "a.motdef.old" is kept as it is.
    return chosen.contains(DriverDefinitionExtension) ? chosen : chosen + DriverDefinitionExtension;
}

QString FindMotorFile(std::int32_t number, const QString &folder)
{
    // 0 is what an axis holds when its motor is not known: no file stands for it.
    if (number == NoMotorCfgId)
        return QString();
    // The folder is listed again on each call, so a new or renamed file is seen at once.
    QDir dir(folder);
    // Sorted by name so that every machine picks the same file when two share a number.
    const QStringList names = dir.entryList({QStringLiteral("*") + DriverDefinitionExtension},
                                            QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        // A FIFO or a device among the definitions (a link to one, too) is no motor.
        if (!isRegularFile(path))
            continue;
        QString first;
        bool any = false;
        QString reason;
        // The callback stops after the first line, so only that line is read. An empty file leaves
        // any false.
        const bool read = forEachTextLine(path, [&](const QString &line, int) {
            first = line;
            any = true;
            return false;
        }, ShortTextLength, LineEncoding::Utf8, &reason);
        // A file that cannot be read ends the whole search with an Error instead of being skipped.
        if (!read)
            throw Error(QCoreApplication::translate("kemrul::DriverDefinition", "Nelze číst soubor: %1 (%2)").arg(nativePath(path), reason));
        QString upperKey;
        QString value;
        // The first line itself must carry the CfgId key; a file with CfgId on a later line is
        // never found.
        if (!any || !splitDefinitionLine(first, upperKey, value) || upperKey != CfgIdKey.toUpper())
            continue;
        long double found = 0;
        // The parsed value is truncated toward zero before the comparison. A value that does not
        // parse moves the search on to the next file.
        if (EvalNumberText(value, SignPositive, false, found) && std::trunc(found) == static_cast<long double>(number))
            return path;
    }
    return QString();
}

QString FindMotorFile(std::int32_t number)
{
    return FindMotorFile(number, paths::definitionsFolder());
}

QString FindMotorName(std::int32_t number, const QString &folder)
{
    const QString path = FindMotorFile(number, folder);
    // completeBaseName drops only the last suffix: "m42.v2.motdef" gives "m42.v2".
    return path.isEmpty() ? QCoreApplication::translate("kemrul::DriverDefinition", UnknownMotorName)
                          : QFileInfo(path).completeBaseName();
}

QString FindMotorName(std::int32_t number)
{
    return FindMotorName(number, paths::definitionsFolder());
}

void ShowMotorName(DriverHost &host, int axis)
{
    // driverConfig throws an Error for an axis outside 0..3 before the host is called. The label
    // follows the record's CfgId, not its images.
    host.showMotorName(axis, FindMotorName(driverConfig(axis).CfgId));
}

} // namespace kemrul
