/*
 * Simulates the unit's firmware for the serial link. receive gathers bytes into lines that begin
 * with "!"; handleLine filters each line by line speed, unit address and the configured faults;
 * execute finds the verb in the Commands table and calls a Firmware handler; and wireReply frames
 * the reply into timed chunks. The state is a 256-byte image, which holds bytes and little-endian
 * four-byte floats and unsigned values, plus, for each axis, live and stored copies of the driver
 * registers. Changes to stored state mark the store dirty, and flushStore writes it to the file,
 * either at once or later when writes are deferred. Construction loads the store file and then
 * restarts, which copies the stored driver registers into the live ones.
 */
#include "sim/UnitSim.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstring>

namespace kemrul::sim {

namespace {

// "ER05" names one command, "EFR*" every command that begins with "EFR".
bool matchesAny(const QList<QByteArray> &patterns, const QByteArray &command)
{
    for (const QByteArray &pattern : patterns) {
        // A pattern that is just "*" chops to an empty prefix and so matches every command; an
        // empty list matches none.
        if (pattern.endsWith('*') ? command.startsWith(pattern.chopped(1)) : command == pattern)
            return true;
    }
    return false;
}

// Every reply starts with one of these two prefixes; an accepted read carries its value after the
// comma, for example "0,0A".
const QByteArray Accepted = "0,";
const QByteArray Refused = "1,";

enum class StoredKind { Byte, Float, Unsigned };

// address is the first byte used; a Float or Unsigned entry takes four bytes from there, least
// significant first.
struct FactoryValue
{
    std::uint8_t address;
    StoredKind kind;
    double value;
};

// What a unit leaves the factory with. Everything not listed is erased (FF).
constexpr FactoryValue FactoryValues[] = {
    {0x01, StoredKind::Byte, 0x00},       // OUT1 unused
    {0x02, StoredKind::Byte, 0x02},       // OUT2 coolant
    {0x03, StoredKind::Byte, 0x00},       // OUT3 unused
    {0x04, StoredKind::Byte, 0xFF},       // linear PWM
    {0xFD, StoredKind::Byte, 0x05},       // brake delay, read back as decimal digits
    {0x05, StoredKind::Byte, 0xFF},       // polarities
    {0x06, StoredKind::Byte, 0xFF},       // MPG unused
    {0x07, StoredKind::Byte, 0xFF},       // no reference-start input
    {0x08, StoredKind::Byte, 0x07},       // inputs 0..2 (reference switches) enabled
    {0x09, StoredKind::Byte, 0x00},
    {0x0A, StoredKind::Byte, 0x00},
    {0x0B, StoredKind::Byte, 0x00},
    {0x0C, StoredKind::Byte, 0xFF},       // A => A
    {0x10, StoredKind::Float, -300},
    {0x14, StoredKind::Float, -200},
    {0x18, StoredKind::Float, -100},
    {0x20, StoredKind::Float, 600},
    {0x24, StoredKind::Float, 400},
    {0x28, StoredKind::Float, 150},
    {0x30, StoredKind::Float, 350},
    {0x34, StoredKind::Float, 350},
    {0x38, StoredKind::Float, 400},
    {0x40, StoredKind::Float, 500},
    {0x44, StoredKind::Float, 100},
    {0x48, StoredKind::Unsigned, 200},
    {0x4C, StoredKind::Unsigned, 100},
    {0x50, StoredKind::Float, 10},
    {0x54, StoredKind::Float, 10},
    {0x58, StoredKind::Float, 5},
    // Assignable pins: STEP X..A on 2,4,6,8, DIR X..A on 3,5,7,9, then outputs and inputs.
    {0x60, StoredKind::Byte, 2}, {0x61, StoredKind::Byte, 4},
    {0x62, StoredKind::Byte, 6}, {0x63, StoredKind::Byte, 8},
    {0x64, StoredKind::Byte, 3}, {0x65, StoredKind::Byte, 5},
    {0x66, StoredKind::Byte, 7}, {0x67, StoredKind::Byte, 9},
    {0x68, StoredKind::Byte, 1}, {0x69, StoredKind::Byte, 0},
    {0x6A, StoredKind::Byte, 14}, {0x6B, StoredKind::Byte, 0},
    {0x6C, StoredKind::Byte, 0}, {0x6D, StoredKind::Byte, 0},
    {0x6E, StoredKind::Byte, 0}, {0x70, StoredKind::Byte, 0},
    {0x71, StoredKind::Byte, 16}, {0x72, StoredKind::Byte, 17},
    {0x73, StoredKind::Byte, 0}, {0x74, StoredKind::Byte, 0},
    {0x80, StoredKind::Byte, 10}, {0x81, StoredKind::Byte, 11},
    {0x82, StoredKind::Byte, 12}, {0x83, StoredKind::Byte, 0},
    {0x84, StoredKind::Byte, 13}, {0x85, StoredKind::Byte, 15},
    {0x90, StoredKind::Byte, 0x50}, {0x91, StoredKind::Byte, 0x00}, // 2.5 kHz
};

// The driver registers the unit forwards, with what a driver holds after power-on.
struct DriverRegisterRow
{
    std::uint8_t code;
    bool readable;  // from the driver ("IR")
    bool writable;  // into the driver ("IW")
    bool kept;      // a copy in the unit's memory ("ER"/"EW")
    // Loaded into every axis's live copy when the unit is built.
    std::uint32_t powerOn;
};

// Eleven rows are kept, so the store file holds 44 bytes for each axis after the image. Code 0x50
// can be reached only by ER and EW, and the last five rows only by IR.
constexpr DriverRegisterRow DriverRegisters[] = {
    {0x00, true, true, true, 0x00000004},   // GCONF
    {0x09, true, true, true, 0x00010606},   // SHORT_CONF
    {0x10, true, true, true, 0x00061F0A},   // IHOLD_IRUN
    {0x11, true, true, true, 0x0000000A},   // TPOWERDOWN
    {0x13, true, true, true, 0x00000000},   // TPWMTHRS
    {0x14, true, true, true, 0x00000000},   // TCOOLTHRS
    {0x15, true, true, true, 0x00000000},   // THIGH
    {0x6C, true, true, true, 0x10410153},   // CHOPCONF
    {0x6D, true, true, true, 0x00000000},   // COOLCONF
    {0x70, true, true, true, 0xC40C001E},   // PWMCONF
    {0x50, false, false, true, 0},          // configuration number, kept only in the unit
    {0x6F, true, false, false, 0x80000000}, // DRV_STATUS: standing still
    {0x12, true, false, false, 0x000FFFFF}, // TSTEP
    {0x01, true, true, false, 0x00000001},  // GSTAT: reset seen; a 1 written clears its flag
    {0x35, true, false, false, 0x00000000},
    {0x71, true, false, false, 0x001E0023}, // PWM_SCALE
    {0x72, true, false, false, 0x000C001E}, // PWM_AUTO
};

// The four driver verbs: which side they reach and whether a value follows.
enum class DriverSide { Driver, Unit };

// Together with reaches(), a row decides which register rows a verb may touch and whether a
// ",value" has to follow.
struct DriverVerbRow
{
    const char *verb;
    DriverSide side;
    bool writes;
};

constexpr DriverVerbRow DriverVerbs[] = {
    {"IR", DriverSide::Driver, false},
    {"IW", DriverSide::Driver, true},
    {"ER", DriverSide::Unit, false},
    {"EW", DriverSide::Unit, true},
};

// Matches the two letters exactly; an unknown verb returns nullptr, and driver() refuses it.
const DriverVerbRow *driverVerb(const QByteArray &verb)
{
    for (const auto &row : DriverVerbs)
        if (verb == row.verb)
            return &row;
    return nullptr;
}

// Unit-side verbs look only at the kept flag, so EW reaches 0x50 while IR and IW on 0x50 are
// refused, and IW on 0x6F is refused because that row is not writable.
bool reaches(const DriverVerbRow &verb, const DriverRegisterRow &reg)
{
    if (verb.side == DriverSide::Unit)
        return reg.kept;
    return verb.writes ? reg.writable : reg.readable;
}

// Marks a stored copy as absent; restart never loads such a copy into the driver, so a stored
// value of exactly FFFFFFFF cannot be told apart from no value.
constexpr std::uint32_t NothingStored = 0xFFFFFFFFu;
constexpr std::uint8_t GstatCode = 0x01;
// Counted from the table at compile time, so the store file size follows any change to the kept
// flags.
constexpr int StoredDriverRegisterCount = [] {
    int n = 0;
    for (const auto &row : DriverRegisters)
        n += row.kept ? 1 : 0;
    return n;
}();
constexpr int StoreFileSize = 256 + DriverAxisCount * StoredDriverRegisterCount * 4;

// Linear search; a code that is not in the table gives nullptr, and the command is refused.
const DriverRegisterRow *driverRegisterRow(std::uint8_t code)
{
    for (const auto &row : DriverRegisters)
        if (row.code == code)
            return &row;
    return nullptr;
}

// Accepts digits in either case; -1 marks any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::uint32_t> parseHex(const QByteArray &text, int minDigits, int maxDigits)
{
    // The length check comes first; with at most 8 digits the 32-bit total cannot overflow. "1A"
    // with bounds 1 and 2 gives 26.
    if (text.size() < minDigits || text.size() > maxDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + std::uint32_t(d);
    }
    return value;
}

// A store address: exactly two hexadecimal digits.
std::optional<std::uint8_t> parseAddress(const QByteArray &text)
{
    const auto v = parseHex(text, 2, 2);
    // The two-digit limit keeps the value within 0..FF, so the narrowing cast loses nothing.
    return v ? std::optional<std::uint8_t>(std::uint8_t(*v)) : std::nullopt;
}

QByteArray hex(std::uint32_t value, int digits)
{
    // Pads with zeros on the left and never cuts: hex(0xA, 2) is "0A", and a value with more
    // digits than asked for comes out whole.
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal number text as the firmware takes it: optional sign, digits, optional fraction.
std::optional<float> parseDecimal(const QByteArray &text)
{
    // Accepts "5", "-1.5", "3." and ".5"; refuses "", "-", ".", "1e3" and anything with a blank,
    // because every character has to be used.
    int i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0 || i != text.size())
        return std::nullopt;
    const float value = float(text.toDouble());
    if (!std::isfinite(value))
        return std::nullopt;
    return value == 0.0f ? 0.0f : value; // no "-0.000000" from "-0"
}

std::optional<std::uint32_t> parseUnsigned(const QByteArray &text)
{
    // At most ten digits and no sign; the sum is kept in 64 bits, so "9999999999" is refused
    // instead of wrapping, while "4294967295" is accepted.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return std::uint32_t(value);
}

// "aa,text" -> address and text.
std::optional<std::pair<std::uint8_t, QByteArray>> addressAndValue(const QByteArray &args)
{
    // Splits at the first comma: "0A,12" gives address 0x0A and "12". An empty value text is left
    // for the caller's parser to refuse.
    const int comma = args.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const auto address = parseAddress(args.left(comma));
    if (!address)
        return std::nullopt;
    return std::make_pair(*address, args.mid(comma + 1));
}

} // namespace

// The command handlers, one per verb of the command table below.
struct Firmware
{
    using Handler = std::optional<QByteArray> (*)(UnitSim &, const QByteArray &args);

    static std::optional<QByteArray> identity(UnitSim &u, const QByteArray &)
    {
        // The configured identity text follows the accepted prefix unchanged.
        return Accepted + u.m_config.identity;
    }
    static std::optional<QByteArray> unitId(UnitSim &u, const QByteArray &)
    {
        return Accepted + u.m_config.unitId;
    }
    static std::optional<QByteArray> inputsLow(UnitSim &u, const QByteArray &)
    {
        // The 16-bit inputs are read in two halves: inputs 0x1234 answer "0,34" here and "0,12" to
        // I2.
        return Accepted + hex(u.m_config.inputs & 0xFFu, 2);
    }
    static std::optional<QByteArray> inputsHigh(UnitSim &u, const QByteArray &)
    {
        return Accepted + hex(u.m_config.inputs >> 8, 2);
    }
    static std::optional<QByteArray> restart(UnitSim &u, const QByteArray &)
    {
        // restart clears quiet mode, so a J is answered even while the unit is quiet.
        u.restart();
        return Accepted;
    }
    static std::optional<QByteArray> quietOn(UnitSim &u, const QByteArray &)
    {
        // No reply to *S itself; from now on execute drops every reply, refusals included, until
        // *E or J.
        u.m_quiet = true;
        return std::nullopt;
    }
    static std::optional<QByteArray> quietOff(UnitSim &u, const QByteArray &)
    {
        u.m_quiet = false;
        return Accepted;
    }
    static std::optional<QByteArray> readByte(UnitSim &u, const QByteArray &args)
    {
        // The argument must be exactly two hex digits, so "ER5" and "ER005" are refused.
        const auto address = parseAddress(args);
        if (!address)
            return Refused;
        return Accepted + hex(u.m_image[*address], 2);
    }
    static std::optional<QByteArray> writeByte(UnitSim &u, const QByteArray &args)
    {
        const auto av = addressAndValue(args);
        const auto value = av ? parseHex(av->second, 1, 2) : std::nullopt;
        if (!value)
            return Refused;
        // The value takes one or two hex digits: "EW0A,7" stores 0x07 at 0x0A.
        u.m_image[av->first] = std::uint8_t(*value);
        u.storeChanged();
        return Accepted;
    }
    static std::optional<QByteArray> readFloat(UnitSim &u, const QByteArray &args)
    {
        const auto address = parseAddress(args);
        if (!address)
            return Refused;
        // Always six decimals: the factory value at 0x10 reads back as "0,-300.000000".
        return Accepted + QByteArray::number(double(u.storedFloat(*address)), 'f', 6);
    }
    static std::optional<QByteArray> writeFloat(UnitSim &u, const QByteArray &args)
    {
        const auto av = addressAndValue(args);
        const auto value = av ? parseDecimal(av->second) : std::nullopt;
        if (!value)
            return Refused;
        u.setStoredFloat(av->first, *value);
        u.storeChanged();
        return Accepted;
    }
    static std::optional<QByteArray> readUnsigned(UnitSim &u, const QByteArray &args)
    {
        const auto address = parseAddress(args);
        if (!address)
            return Refused;
        // Decimal, with no padding: the factory value at 0x48 reads "0,200".
        return Accepted + QByteArray::number(u.storedUnsigned(*address));
    }
    static std::optional<QByteArray> writeUnsigned(UnitSim &u, const QByteArray &args)
    {
        const auto av = addressAndValue(args);
        const auto value = av ? parseUnsigned(av->second) : std::nullopt;
        if (!value)
            return Refused;
        u.setStoredUnsigned(av->first, *value);
        u.storeChanged();
        return Accepted;
    }

    // "M" + axis letter + verb + register code [+ "," + value].
    static std::optional<QByteArray> driver(UnitSim &u, const QByteArray &args)
    {
        // The shortest valid argument is the axis letter, the two-letter verb and the two-digit
        // register code.
        if (args.size() < 5)
            return Refused;
        // The letter has to be among the first DriverAxisCount characters of DriverAxisLetters;
        // its position there is used below as the axis index.
        const char *axisAt = static_cast<const char *>(std::memchr(DriverAxisLetters, args[0], DriverAxisCount));
        // Characters 3 and 4 hold the register code, so a code that is not in the table is refused
        // before the verb is checked.
        const auto code = parseHex(args.mid(3, 2), 2, 2);
        const DriverRegisterRow *row = code ? driverRegisterRow(std::uint8_t(*code)) : nullptr;
        if (!axisAt || !row)
            return Refused;
        const DriverVerbRow *verb = driverVerb(args.mid(1, 2));
        if (!verb || !reaches(*verb, *row))
            return Refused;
        const QByteArray rest = args.mid(5);
        std::optional<std::uint32_t> value;
        if (verb->writes) {
            // A write needs "," followed by one to eight hex digits: a rest of ",1F" writes 0x1F.
            value = rest.startsWith(',') ? parseHex(rest.mid(1), 1, 8) : std::nullopt;
            if (!value)
                return Refused;
        } else if (!rest.isEmpty()) {
            // A read followed by any extra text is refused.
            return Refused;
        }
        const int axisIndex = int(axisAt - DriverAxisLetters);
        auto &axis = u.m_drivers[std::size_t(axisIndex)];
        // IR and IW act on the live copy, ER and EW on the copy the unit keeps.
        auto &registers = verb->side == DriverSide::Driver ? axis.live : axis.stored;
        if (!verb->writes) {
            // With movingMotors set, live reads of the four animated codes come from movingStatus;
            // for every other code movingStatus returns nothing and the stored register array
            // answers.
            if (verb->side == DriverSide::Driver && u.m_config.movingMotors) {
                if (const auto moving = u.movingStatus(axisIndex, row->code))
                    return Accepted + hex(*moving, 8);
            }
            return Accepted + hex(registers[row->code], 8);
        }
        if (verb->side == DriverSide::Driver && row->code == GstatCode)
            registers[row->code] &= ~*value; // the chip's latched flags clear on a 1
        else
            registers[row->code] = *value;
        // Only writes on the unit side change what the store file holds.
        if (verb->side == DriverSide::Unit)
            u.storeChanged();
        return Accepted;
    }
};

namespace {

struct CommandRow
{
    const char *verb;
    // A verb that takes arguments matches as a prefix; one that does not has to be the whole
    // command.
    bool takesArguments; // false: the command is the verb alone
    Firmware::Handler handler;
};

// Longer verbs first where one is the beginning of another.
constexpr CommandRow Commands[] = {
    {"?", false, &Firmware::identity},
    {"Q", false, &Firmware::unitId},
    {"I1", false, &Firmware::inputsLow},
    {"I2", false, &Firmware::inputsHigh},
    {"J", false, &Firmware::restart},
    {"*S", true, &Firmware::quietOn},
    {"*E", true, &Firmware::quietOff},
    {"EFR", true, &Firmware::readFloat},
    {"EFW", true, &Firmware::writeFloat},
    {"EUR", true, &Firmware::readUnsigned},
    {"EUW", true, &Firmware::writeUnsigned},
    {"ER", true, &Firmware::readByte},
    {"EW", true, &Firmware::writeByte},
    {"M", true, &Firmware::driver},
};

} // namespace

// Order matters: factory image, power-on live registers and absent stored copies first, then
// loadStore overwrites what the file holds, then restart copies the stored registers into the live
// ones.
UnitSim::UnitSim(UnitConfig config) : m_config(std::move(config)), m_image(factoryImage())
{
    m_clock.start();
    for (auto &axis : m_drivers) {
        for (const auto &row : DriverRegisters) {
            axis.live[row.code] = row.powerOn;
            axis.stored[row.code] = NothingStored;
        }
    }
    loadStore();
    restart();
    // The restart done during construction is not counted.
    m_restarts = 0;
}

std::array<std::uint8_t, 256> UnitSim::factoryImage()
{
    std::array<std::uint8_t, 256> image;
    // Every address not in FactoryValues reads FF.
    image.fill(0xFF);
    for (const auto &v : FactoryValues) {
        switch (v.kind) {
        case StoredKind::Byte:
            image[v.address] = std::uint8_t(v.value);
            break;
        case StoredKind::Float: {
            const float f = float(v.value);
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            for (int i = 0; i < 4; ++i)
                image[std::uint8_t(v.address + i)] = std::uint8_t(bits >> (8 * i));
            break;
        }
        case StoredKind::Unsigned:
            for (int i = 0; i < 4; ++i)
                image[std::uint8_t(v.address + i)] = std::uint8_t(std::uint32_t(v.value) >> (8 * i));
            break;
        }
    }
    return image;
}

std::optional<QByteArray> UnitSim::handleLine(const QByteArray &line, std::uint32_t lineBaud)
{
    // Empty lines are only counted: they never reach m_received and never get an answer.
    if (line.isEmpty()) {
        ++m_emptyLines;
        return std::nullopt;
    }
    // At a speed the unit does not run at, nothing it could decode arrives.
    const std::uint32_t baud = m_config.answerOnlyAtBaud;
    if (baud != 0 && lineBaud != 0) {
        // Relative difference: with a unit speed of 9600, a line at 9700 is about 1.04% off and
        // gets no answer. A speed of 0 on either side skips the check.
        const double off = std::abs(double(lineBaud) - double(baud)) / double(baud);
        if (off > 0.01)
            return std::nullopt;
    }
    // Recorded before the address check, so lines sent to other addresses still show up in
    // receivedLines.
    m_received.append(line);
    // The second character has to be the digit for the configured address: address 1 answers only
    // lines that begin with "!1".
    if (line.size() < 2 || line[0] != '!' || line[1] != char('0' + m_config.address))
        return std::nullopt;
    const QByteArray command = line.mid(2);
    if (silenced(command))
        return std::nullopt;
    const auto fixed = m_config.faults.fixedReplies.constFind(command);
    std::optional<QByteArray> reply;
    // Order of precedence: silencing first, then forced refusals, then fixed replies, and only
    // then the real firmware.
    if (matchesAny(m_config.faults.refusedCommands, command))
        reply = Refused;
    else
        reply = fixed != m_config.faults.fixedReplies.cend() ? std::optional<QByteArray>(*fixed) : execute(command);
    if (reply) {
        // Counts only lines that got a reply; silentAfterReplies is measured with the second
        // counter.
        ++m_replies;
        ++m_repliesUnderFaults;
    }
    return reply;
}

std::vector<WireChunk> UnitSim::receive(const QByteArray &bytes, std::uint32_t lineBaud)
{
    // Longer than any real command; keeps a stream without CR from growing without end.
    constexpr int MaxLineLength = 4096;
    std::vector<WireChunk> out;
    for (const char c : bytes) {
        // The line handed on keeps its leading "!"; m_partial persists between calls, so a command
        // split across reads is joined before it is handled.
        if (c == '\r') {
            const QByteArray line = m_partial;
            m_partial.clear();
            if (const auto reply = handleLine(line, lineBaud)) {
                for (WireChunk &chunk : wireReply(*reply, m_config.faults))
                    out.push_back(std::move(chunk));
            }
        } else if (c == '!') {
            // Every frame begins with "!": whatever came before it is noise.
            m_partial = QByteArray(1, c);
        } else if (c != '\n' && m_partial.size() < MaxLineLength) {
            // Line feeds are dropped. Once a line reaches the limit, further bytes are lost until
            // the next "!" or carriage return.
            m_partial.append(c);
        }
    }
    return out;
}

bool UnitSim::silenced(const QByteArray &command) const
{
    const UnitFaults &f = m_config.faults;
    // A negative limit turns this off; with a limit of 3, every command after the third reply gets
    // no answer.
    if (f.silentAfterReplies >= 0 && m_repliesUnderFaults >= f.silentAfterReplies)
        return true;
    return matchesAny(f.silentCommands, command);
}

std::optional<QByteArray> UnitSim::execute(const QByteArray &command)
{
    for (const CommandRow &row : Commands) {
        // "?x" does not match "?" because that verb takes no arguments, so it falls through to the
        // final refusal.
        const bool matches = row.takesArguments ? command.startsWith(row.verb) : command == row.verb;
        if (!matches)
            continue;
        // The handler gets the text after the verb, so "EFR10" calls readFloat with "10"; it runs
        // even in quiet mode, and its writes still take effect.
        auto reply = row.handler(*this, command.mid(int(std::strlen(row.verb))));
        if (m_quiet)
            return std::nullopt;
        return reply;
    }
    return m_quiet ? std::nullopt : std::optional<QByteArray>(Refused);
}

std::optional<std::uint32_t> UnitSim::movingStatus(int axis, std::uint8_t code) const
{
    // Each axis runs a move of 8 s (the next axis a quarter behind): speed up, cruise, slow
    // down, stand; a load step near the end of the cruise drives the stallGuard reading to 0.
    constexpr double Pi = 3.14159265358979323846;
    constexpr qint64 PeriodMs = 8000;
    // The offset is added to the clock, so axis 1 reaches each point of the cycle 2000 ms earlier
    // than axis 0.
    const qint64 t = (m_clock.elapsed() + axis * PeriodMs / 4) % PeriodMs;
    const double phase = double(t) / PeriodMs;
    // Speed follows half a sine over the first 6 s, peaking at phase 0.375, and is 0 for the last
    // 2 s.
    const double speed = phase < 0.75 ? std::sin(Pi * phase / 0.75) : 0.0; // 0 standing .. 1 full speed
    const bool standing = speed < 0.02;
    // The stall lasts from phase 0.55 to 0.58, that is from 4400 to 4640 ms into each cycle.
    const bool stalled = phase > 0.55 && phase < 0.58;
    // Ripple swings between 0 and 1 with a 700 ms period, on the same clock for every axis.
    const double ripple = 0.5 + 0.5 * std::sin(2 * Pi * double(m_clock.elapsed()) / 700.0);
    switch (code) {
    case 0x6F: {
        // The reading sits in the low ten bits and the current in bits 16..20: at full speed with
        // no ripple the reading is 750 and the current 31.
        const std::uint32_t sg = stalled || standing ? 0u : std::uint32_t(150 + 600 * speed + 60 * ripple) & 0x3FFu;
        const std::uint32_t cs = std::uint32_t(8 + 23 * speed) & 0x1Fu;
        std::uint32_t value = sg | (cs << 16);
        if (standing)
            value |= 1u << 31;
        if (stalled)
            value |= 1u << 24;
        if (speed < 0.3 && !standing)
            value |= 1u << 14; // stealthChop at low speed
        return value;
    }
    case 0x12:
        // 120 at full speed, rising towards 2520 as the speed falls, and FFFFF while standing.
        return standing ? 0x000FFFFFu : std::uint32_t(120 + 2400 * (1.0 - speed));
    case 0x35:
        // Only bit 13 is ever set, and only inside the stall window.
        return stalled ? 1u << 13 : 0u;
    case 0x71: {
        // The automatic part is a 9-bit two's complement value at bit 16: at speed 0 it is -20,
        // giving 0x1EC, and the low byte is 40.
        const std::int32_t scaleAuto = std::int32_t(-20 + 40 * speed);
        return (std::uint32_t(40 + 180 * speed) & 0xFFu) | ((std::uint32_t(scaleAuto) & 0x1FFu) << 16);
    }
    default:
        return std::nullopt;
    }
}

void UnitSim::restart()
{
    ++m_restarts;
    // The unit loads the driver copies it keeps into the drivers after a restart.
    for (auto &axis : m_drivers) {
        for (const auto &row : DriverRegisters) {
            // Only rows that are both kept and writable and that hold a stored value are loaded,
            // so 0x50 never reaches the live registers.
            if (row.kept && row.writable && axis.stored[row.code] != NothingStored)
                axis.live[row.code] = axis.stored[row.code];
        }
        axis.live[0x01] = 0x00000001; // GSTAT reports the reset
    }
    m_quiet = false;
}

float UnitSim::storedFloat(std::uint8_t address) const
{
    // Reads the same four bytes as storedUnsigned and reinterprets their bits as a float.
    const std::uint32_t bits = storedUnsigned(address);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::uint32_t UnitSim::storedUnsigned(std::uint8_t address) const
{
    std::uint32_t v = 0;
    // Assembled from the highest byte down, least significant first in memory; a read at FE wraps
    // round to 00 and 01 for its last two bytes.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_image[std::uint8_t(address + i)];
    return v;
}

void UnitSim::setStoredFloat(std::uint8_t address, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    setStoredUnsigned(address, bits);
}

void UnitSim::setStoredUnsigned(std::uint8_t address, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_image[std::uint8_t(address + i)] = std::uint8_t(value >> (8 * i));
}

std::uint32_t UnitSim::driverRegister(int axis, std::uint8_t code) const
{
    // at() throws std::out_of_range for an axis outside the array; the register code indexes
    // directly.
    return m_drivers.at(std::size_t(axis)).live[code];
}

void UnitSim::setDriverRegister(int axis, std::uint8_t code, std::uint32_t value)
{
    m_drivers.at(std::size_t(axis)).live[code] = value;
}

std::uint32_t UnitSim::storedDriverRegister(int axis, std::uint8_t code) const
{
    return m_drivers.at(std::size_t(axis)).stored[code];
}

void UnitSim::setStoredDriverRegister(int axis, std::uint8_t code, std::uint32_t value)
{
    m_drivers.at(std::size_t(axis)).stored[code] = value;
}

void UnitSim::storeChanged()
{
    m_storeDirty = true;
    // With deferred writes, the file is left to an explicit flushStore.
    if (!m_deferStore)
        flushStore();
}

void UnitSim::flushStore()
{
    if (!m_storeDirty)
        return;
    // The flag is cleared before saving, so a failed save is retried only after the next change;
    // with no store path, the change stays in memory only.
    m_storeDirty = false;
    if (!m_config.storePath.isEmpty())
        saveStore();
}

// File layout: the 256-byte image, then per axis the unit's copy of each stored driver
// register in table order, four bytes little endian each.
void UnitSim::loadStore()
{
    if (m_config.storePath.isEmpty())
        return;
    QFile file(m_config.storePath);
    // A missing file or store path leaves the factory image and the absent stored copies as they
    // are.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_storeError = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    // A file of any other size is ignored whole and the reason is recorded in m_storeError; a
    // 256-byte file loads only the image, and the stored driver copies stay absent.
    if (bytes.size() != StoreFileSize && bytes.size() != 256) {
        m_storeError = QStringLiteral("store file %1 has %2 bytes").arg(m_config.storePath).arg(bytes.size());
        return;
    }
    std::memcpy(m_image.data(), bytes.constData(), 256);
    if (bytes.size() == 256)
        return;
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.constData()) + 256;
    for (auto &axis : m_drivers) {
        for (const auto &row : DriverRegisters) {
            if (!row.kept)
                continue;
            // Four bytes, least significant first, read in table order for each axis: the same
            // layout saveStore writes.
            axis.stored[row.code] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8
                | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
            p += 4;
        }
    }
}

void UnitSim::saveStore()
{
    QByteArray bytes(reinterpret_cast<const char *>(m_image.data()), 256);
    for (const auto &axis : m_drivers) {
        for (const auto &row : DriverRegisters) {
            if (!row.kept)
                continue;
            const std::uint32_t v = axis.stored[row.code];
            for (int i = 0; i < 4; ++i)
                bytes.append(char(v >> (8 * i)));
        }
    }
    QSaveFile file(m_config.storePath);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file whole; the
    // error text is kept.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_storeError = file.errorString();
        return;
    }
    // A successful save clears any earlier load or save error.
    m_storeError.clear();
}

std::vector<WireChunk> wireReply(const QByteArray &reply, const UnitFaults &faults)
{
    QByteArray bytes;
    // The four noise bytes come before the reply, not after it.
    if (faults.garbage)
        bytes.append(QByteArray::fromRawData("\x00\x80\xA5\xFF", 4));
    bytes.append(reply);
    // Pads with '9' up to overlongChars characters before the terminator: reply "0,5" with 8
    // becomes "0,599999".
    if (faults.overlongChars > reply.size())
        bytes.append(QByteArray(faults.overlongChars - reply.size(), '9'));
    bytes.append(faults.crlf ? "\r\n" : "\r");

    std::vector<WireChunk> chunks;
    if (faults.splitReplies && bytes.size() > 1) {
        // Splits the framed bytes in the middle: "0,12\r" becomes "0," after replyDelayMs and
        // "12\r" after a further splitPauseMs.
        const int half = int(bytes.size()) / 2;
        chunks.push_back({faults.replyDelayMs, bytes.left(half)});
        chunks.push_back({faults.splitPauseMs, bytes.mid(half)});
    } else {
        chunks.push_back({faults.replyDelayMs, bytes});
    }
    return chunks;
}

} // namespace kemrul::sim
