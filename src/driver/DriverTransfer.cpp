#include "driver/DriverTransfer.h"

#include "base/Conversions.h"
#include "base/Error.h"
#include "base/Prompter.h"
#include "driver/DriverDefinition.h"
#include "driver/DriverHost.h"
#include "link/Link.h"

#include <QCoreApplication>

#include <exception>

namespace kemrul {

const QString DriverCfgIdCode = QStringLiteral("50");
const QString DriverNothingStored = QStringLiteral("FFFFFFFF");

namespace {

using R = DriverRegister;

// The registers loaded one by one, in the order they are asked for; the thresholds follow.
constexpr R kLoadedRegisters[] = {R::GCONF, R::SHORT_CONF, R::IHOLD_IRUN, R::TPOWERDOWN, R::COOLCONF, R::PWMCONF, R::CHOPCONF};
// TPWMTHRS decides whether the other two are asked for at all.
constexpr R kLoadedThresholds[] = {R::TPWMTHRS, R::THIGH, R::TCOOLTHRS};

// A unit that keeps talking must not hold the exchange for ever.
constexpr int MaxDrainedLines = 64;

QString code(R reg)
{
    return QLatin1String(driverRegisterRow(reg).codeText);
}

Link *openLink(DriverHost &host)
{
    Link *link = host.driverLink();
    return link && link->isOpen() ? link : nullptr;
}

std::optional<QString> readLine(Link &link, std::uint32_t timeoutMs)
{
    QByteArray reply;
    if (!link.readLine(timeoutMs, reply))
        return std::nullopt;
    // The USB link keeps the CR that ended the read.
    if (reply.endsWith('\r'))
        reply.chop(1);
    return QString::fromLatin1(reply);
}

// The stores of the transfer under way, kept for the outermost report.
struct StoreLedger
{
    int depth = 0;
    int sent = 0;
    QStringList failed;
};

StoreLedger &ledger()
{
    static StoreLedger l;
    return l;
}

// One write with its reply: confirmed only by a reply that begins with "0,".
bool store(DriverHost &host, Link &link, const QString &command)
{
    link.write(command.toLatin1());
    ++ledger().sent;
    const std::optional<QString> reply = readLine(link, host.storeTimeoutMs);
    if (reply && ConfirmsWrite(*reply))
        return true;
    QString shown = command;
    if (shown.endsWith(QLatin1Char('\r')))
        shown.chop(1);
    ledger().failed << shown;
    return false;
}

// Magnitude of a CfgId as eight hexadecimal digits (the unit keeps no sign).
QString cfgIdText(std::int32_t cfgId)
{
    const std::uint32_t magnitude = cfgId < 0 ? 0u - static_cast<std::uint32_t>(cfgId) : static_cast<std::uint32_t>(cfgId);
    return HexText(magnitude);
}

// The 32-bit value a reply's hexadecimal text spells; a text that is not hexadecimal is told
// to the operator and counts as 0.
std::uint32_t replyImage(const QString &value)
{
    const QString bits = HexTextToBinText(value);
    return BinTextToInt(bits.rightJustified(32, QLatin1Char('0')));
}

} // namespace

DriverStoreReport::DriverStoreReport(bool tellAtEnd)
    : m_firstSent(ledger().sent), m_firstFailure(static_cast<int>(ledger().failed.size())), m_tell(tellAtEnd)
{
    // Only the outermost report decides whether the transfer tells.
    if (ledger().depth++ > 0)
        m_tell = false;
}

DriverStoreReport::~DriverStoreReport()
{
    StoreLedger &l = ledger();
    if (--l.depth > 0)
        return;
    const QStringList failed = l.failed;
    l = StoreLedger{};
    // While an error unwinds, the general error report speaks.
    if (m_tell && !failed.isEmpty() && std::uncaught_exceptions() == 0)
        prompter().message(MessageKind::Plain, QCoreApplication::translate("kemrul::DriverTransfer", "Chyba ulozeni:\n%1")
                                                   .arg(failed.join(QLatin1Char('\n'))));
}

DriverStoreOutcome DriverStoreReport::outcome() const
{
    const StoreLedger &l = ledger();
    return {l.sent - m_firstSent, l.failed.mid(m_firstFailure)};
}

QString DriverCommand(int axis, const QString &verb, const QString &code, const QString &value)
{
    CheckDriverAxis(axis);
    QString command = QStringLiteral("!0M") + QLatin1Char(DriverAxisLetters[axis]) + verb + code;
    if (!value.isNull())
        command += QLatin1Char(',') + value;
    return command + QLatin1Char('\r');
}

QString DriverReplyValue(const QString &reply)
{
    return reply.mid(2, 8);
}

std::optional<QString> DriverExchangeLine(DriverHost &host, const QString &command)
{
    Link *link = openLink(host);
    if (!link)
        return std::nullopt;
    for (int i = 0; i < MaxDrainedLines && readLine(*link, host.drainTimeoutMs); ++i) {
    }
    const QByteArray bytes = command.toLatin1();
    link->write(bytes);
    const std::optional<QString> first = readLine(*link, host.exchangeTimeoutMs);
    link->write(bytes);
    const std::optional<QString> second = readLine(*link, host.exchangeTimeoutMs);
    return second ? second : first;
}

QString DriverExchange(DriverHost &host, const QString &command)
{
    return DriverExchangeLine(host, command).value_or(QString());
}

bool WriteDriverRegister(DriverHost &host, int axis, DriverRegister reg)
{
    ScopedMark busy(driverMarks().busy);
    const DriverStoreReport report; // told while the busy mark still holds
    const QString command = DriverCommand(axis, QStringLiteral("IW"), code(reg), HexText(driverConfig(axis).image(reg)));
    Link *link = openLink(host);
    if (!host.portOpen() || !link)
        return false;
    return store(host, *link, command);
}

bool SaveDriverConfigToUnit(DriverHost &host, int axis)
{
    ScopedMark busy(driverMarks().busy);
    ScopedMark loading(driverMarks().loading);
    const DriverStoreReport report;
    host.ShowDriverConfig(axis);
    const DriverAxisConfig &config = driverConfig(axis);
    Link *link = openLink(host);
    if (!host.portOpen() || !link)
        return false;
    const QString verb = QStringLiteral("EW");
    bool answered = store(host, *link, DriverCommand(axis, verb, DriverCfgIdCode, cfgIdText(config.CfgId)));
    for (const R reg : driverRegistersByCode())
        answered = store(host, *link, DriverCommand(axis, verb, code(reg), HexText(config.image(reg)))) && answered;
    return answered;
}

DriverStoreOutcome SaveDriverConfigsToUnit(DriverHost &host, unsigned axes)
{
    const DriverStoreReport report(false);
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        if (axes & (1u << axis))
            SaveDriverConfigToUnit(host, axis);
    }
    return report.outcome();
}

bool LoadDriverConfigFromUnit(DriverHost &host, int axis)
{
    DriverAxisConfig &config = driverConfig(axis);
    const QString verb = QStringLiteral("ER");
    bool answered = true;
    // The value text of one "ER" exchange; nothing when no line came.
    const auto ask = [&](const QString &registerCode) -> std::optional<QString> {
        const std::optional<QString> line = DriverExchangeLine(host, DriverCommand(axis, verb, registerCode));
        if (!line) {
            answered = false;
            return std::nullopt;
        }
        return DriverReplyValue(*line);
    };

    if (const auto value = ask(DriverCfgIdCode)) {
        if (*value == DriverNothingStored) {
            config.CfgId = 0;
        } else {
            // A number beyond 31 bits was never stored by us: keep the one we have.
            try {
                config.CfgId = HexTextToInt(*value);
            } catch (const Error &) {
            }
        }
    }
    for (const R reg : kLoadedRegisters) {
        const auto value = ask(code(reg));
        if (value && *value != DriverNothingStored)
            UnpackRegisterImage(config, reg, replyImage(*value));
    }
    for (const R reg : kLoadedThresholds) {
        const auto value = ask(code(reg));
        if (reg == kLoadedThresholds[0] && value && *value == DriverNothingStored)
            break;
        // Beyond twenty bits (bit 31 included) the threshold is not taken.
        if (value)
            UnpackRegisterImage(config, reg, replyImage(*value));
    }
    return answered;
}

bool ReloadDriverAxis(DriverHost &host, int axis)
{
    ScopedMark loading(driverMarks().loading);
    const bool answered = LoadDriverConfigFromUnit(host, axis);
    host.ShowDriverConfig(axis);
    ShowMotorName(host, axis);
    return answered;
}

} // namespace kemrul
