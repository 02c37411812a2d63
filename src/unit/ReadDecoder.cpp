/*
 * Turns the replies of a parameter read into window steps and state updates. DecodeRead and
 * DecodeReadInto build a Decoder, which runs the pin path when PinAssignable is set and the
 * register path otherwise. Each path is a list of stages. A Rows stage walks the rows from
 * ReadRows in order and decodes every row whose encoding it names, using the row's index as its
 * reply entry, so steps come in stage order first and row order second. Replies are read strictly
 * by exactByte, loosely by byteText, or by dollarHex, which throws Error. The only RunState write
 * is PolarityBits.
 */
#include "unit/ReadDecoder.h"

#include "base/Conversions.h"
#include "base/Error.h"
#include "unit/RegisterMap.h"
#include "unit/OptionGroups.h"

#include <QCoreApplication>

#include <cmath>
#include <iterator>

namespace kemrul {

namespace {

using E = ParamEncoding;

// Log lines of the STEP and DIR pins on the pin path. The DIR lines are the other way round
// from the option lines: the unit's wording, kept.
struct PinLogLines
{
    const char *combo;
    const char *item0;
    const char *item1;
    const char *pinTag;
};

// Only the four Clk and four Dir combos are listed, so an axis-pin row whose control is not here
// logs nothing.
constexpr PinLogLines kPinLogLines[] = {
    {"CboxPinClkX", "ClkX pol:rising", "ClkX pol:falling", "ClkX pin:"},
    {"CboxPinClkY", "ClkY pol:rising", "ClkY pol:falling", "ClkY pin:"},
    {"CboxPinClkZ", "ClkZ pol:rising", "ClkZ pol:falling", "ClkZ pin:"},
    {"CboxPinClkA", "ClkA pol:rising", "ClkA pol:falling", "ClkA pin:"},
    {"CboxPinDirX", "DirX pol:falling", "DirX pol:rising", "DirX pin:"},
    {"CboxPinDirY", "DirY pol:falling", "DirY pol:rising", "DirY pin:"},
    {"CboxPinDirZ", "DirZ pol:falling", "DirZ pol:rising", "DirZ pin:"},
    {"CboxPinDirA", "DirA pol:falling", "DirA pol:rising", "DirA pin:"},
};

// A stored polarised pin byte from 18 up reads as polarity item 1.
constexpr int kPolarisedFrom = 18;
// A format-A byte below 0xE0, including the -1 of a malformed reply, changes nothing. Bit 4 of the
// byte chooses which lone radio is checked.
constexpr int kFormatAMinimum = 0xE0;
constexpr int kFormatAFallingEdgeBit = 0x10;

// Never requested by the read list, so always empty: the group ends on item 0.
constexpr int kComSpeedEntry = 29;
// decodeComSpeed sets RgroupComSpd only when at least one of these family flags is set.
constexpr ModelFamily kComSpeedFamilies[] = {ModelFamily::ZO64, ModelFamily::ZI66, ModelFamily::RI74,
                                             ModelFamily::DI94, ModelFamily::DO114};

// Rows decodes matching rows. EndIfNoFirstReply stops the path when reply 0 is empty or "***".
// ComSpeed runs decodeComSpeed.
enum class Stage { Rows, EndIfNoFirstReply, ComSpeed };

struct DecodeStage
{
    Stage stage;
    ParamEncoding first;
    ParamEncoding second; // a stage may take two encodings (the two input-table byte kinds)
};

// Output codes and PWM type come before the first-reply check, so their selections and log lines
// are emitted even when the path then ends early.
constexpr DecodeStage kRegisterPath[] = {
    {Stage::Rows, E::OutputCode, E::OutputCode},
    {Stage::Rows, E::PwmType, E::PwmType},
    {Stage::EndIfNoFirstReply, E::Unused, E::Unused},
    {Stage::Rows, E::BrakeDelay, E::BrakeDelay},
    {Stage::Rows, E::Polarity, E::Polarity},
    {Stage::Rows, E::MpgUsage, E::MpgUsage},
    {Stage::Rows, E::StartNum, E::StartNum},
    {Stage::Rows, E::NumberText, E::NumberText},
    {Stage::Rows, E::InputBitsLow, E::InputBitsHigh},
    {Stage::Rows, E::AxisLink, E::AxisLink},
    {Stage::ComSpeed, E::Unused, E::Unused},
};

// The pin path has no early end and no com-speed stage. PwmFreqHigh rows are never decoded,
// because the low byte alone picks the frequency item.
constexpr DecodeStage kPinPath[] = {
    {Stage::Rows, E::PolarisedAxisPin, E::PolarisedAxisPin},
    {Stage::Rows, E::PolarisedPin, E::PolarisedPin},
    {Stage::Rows, E::OutputPin, E::OutputPin},
    {Stage::Rows, E::InputPin, E::InputPin},
    {Stage::Rows, E::AxisLink, E::AxisLink},
    {Stage::Rows, E::PwmFreqLow, E::PwmFreqLow},
};

QString name(const char *text)
{
    return QString::fromLatin1(text);
}

// exactByte passes false, so it rejects "0,1f". dollarHex passes true and reads the same text as
// 31.
int hexDigit(QChar c, bool lowerToo)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (lowerToo && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The exact form "0," + two upper-case hexadecimal digits; -1 for anything else.
int exactByte(const QString &reply)
{
    // Example: "0,1F" gives 31, while "0,1F " (five characters), "1,1F" and "0,G1" all give -1.
    if (reply.size() != 4 || !reply.startsWith(QLatin1String("0,")))
        return -1;
    const int high = hexDigit(reply[2], false);
    const int low = hexDigit(reply[3], false);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Characters 3 and 4 (fewer when shorter).
QString byteText(const QString &reply)
{
    // "0,A" gives "A" and "0," gives an empty text; each caller decides what such texts mean.
    return reply.mid(2, 2);
}

// Characters 3 and 4 read as a "$" number: anything but hexadecimal digits is a conversion error.
int dollarHex(const QString &reply)
{
    const QString digits = byteText(reply);
    int value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c, true);
        if (d < 0) {
            value = -1;
            break;
        }
        value = value * 16 + d;
    }
    // An empty text or any non-hexadecimal character throws, which aborts the whole decode.
    // Example: "0,FF" gives 255.
    if (digits.isEmpty() || value < 0)
        throw Error(QCoreApplication::translate("kemrul::ReadDecoder", "'$%1' není platné celé číslo").arg(digits));
    return value;
}

// Holds the output, replies, control snapshot and state by reference, so it must not outlive them.
// One instance decodes one reply list.
class Decoder
{
public:
    // The rows are fetched once, from the state as it is at construction. A row's index is the
    // reply entry it decodes.
    Decoder(ReadDecode &out, const QStringList &replies, const ControlSnapshot &controls, RunState &state)
        : m_out(out), m_replies(replies), m_controls(controls), m_state(state), m_rows(ReadRows(state))
    {
    }

    // PinAssignable chooses between the two stage lists, and only one of them runs.
    void run()
    {
        if (m_state.PinAssignable)
            runStages(kPinPath, std::size(kPinPath));
        else
            runStages(kRegisterPath, std::size(kRegisterPath));
    }

private:
    void runStages(const DecodeStage *stages, std::size_t count)
    {
        for (std::size_t s = 0; s < count; ++s) {
            const DecodeStage &stage = stages[s];
            switch (stage.stage) {
            case Stage::Rows:
                // Each Rows stage rescans every row, so within a stage the steps follow row order,
                // not stage-encoding order.
                for (std::size_t i = 0; i < m_rows.size(); ++i) {
                    const E e = m_rows[i]->encoding;
                    if (e == stage.first || e == stage.second)
                        decodeRow(*m_rows[i], static_cast<int>(i));
                }
                break;
            case Stage::EndIfNoFirstReply: {
                const QString first = reply(0);
                // Setting endedEarly and returning skips every later stage, ComSpeed included.
                if (first.isEmpty() || first == QLatin1String("***")) {
                    m_out.endedEarly = true;
                    return;
                }
                break;
            }
            case Stage::ComSpeed:
                decodeComSpeed();
                break;
            }
        }
    }

    // An out-of-range entry gives an empty string instead of failing.
    QString reply(int i) const { return m_replies.value(i); }

    void add(UiStep step) { m_out.steps.push_back(std::move(step)); }

    void log(const QString &line)
    {
        if (!line.isEmpty())
            add(UiStep::log(line));
    }

    // Selects the item the reply carries; returns the group's item afterwards.
    int selectByCode(const StoredParameter &row, const QString &reply)
    {
        const QString control = name(row.control);
        const int code = exactByte(reply);
        // A malformed reply or a code OptionItemOfCode does not know emits no step and returns the
        // snapshot's current item, so the caller can still log what the window shows.
        const int item = code < 0 ? -1 : OptionItemOfCode(row.encoding, code);
        if (item < 0)
            return m_controls.item(control);
        add(UiStep::selectItem(control, item));
        return item;
    }

    void decodeRow(const StoredParameter &row, int entry)
    {
        const QString reply = this->reply(entry);
        // A reply that never came (the engine stopped) carries no value: every rule leaves its
        // control, as the exact rules do, so a read cut short cannot put empty numbers or "no
        // pin" over the values the window had, which the next save would store.
        const bool answered = entry < m_replies.size();
        // A row without a control name gets an empty name.
        const QString control = row.control ? name(row.control) : QString();
        switch (row.encoding) {
        case E::OutputCode:
        case E::PwmType:
            // The line logged belongs to the selected item, or to the current item when the reply
            // was unusable.
            log(optionLogLine(control, selectByCode(row, reply)));
            break;
        case E::MpgUsage:
            selectByCode(row, reply);
            // The identification before the read enabled every MPG field; an unchanged
            // selection fires no click, so the usage rule is applied here.
            add(UiStep::call(QStringLiteral("ApplyMpgUsage")));
            break;
        case E::AxisLink:
            selectByCode(row, reply);
            break;
        case E::StartNum:
            selectByCode(row, reply);
            add(UiStep::call(QStringLiteral("MarkStartInput")));
            break;
        case E::BrakeDelay:
            decodeBrakeDelay(control, reply, answered);
            break;
        case E::Polarity:
            // Format A always runs, because an absent reply reads as -1 and is ignored. Format B
            // runs in addition only when PolarityFormatB holds and a reply came.
            decodePolarityA(reply);
            if (PolarityFormatB(m_state) && answered)
                decodePolarityB(reply);
            break;
        case E::NumberText:
            if (answered)
                add(UiStep::setText(control, reply.mid(2)));
            break;
        case E::InputBitsLow:
        case E::InputBitsHigh:
            if (answered)
                decodeInputBits(row, reply);
            break;
        case E::PolarisedAxisPin:
        case E::PolarisedPin:
            if (answered)
                decodePolarisedPin(row, reply);
            break;
        case E::OutputPin:
            if (answered)
                add(UiStep::selectItem(control, OutputPinToIndex(HexTextToInt(byteText(reply)))));
            break;
        case E::InputPin:
            if (answered)
                add(UiStep::selectItem(control, InputPinToIndex(HexTextToInt(byteText(reply)))));
            break;
        case E::PwmFreqLow:
            // There is no answered check here: a missing reply fails exactByte, so no selection is
            // emitted.
            decodePwmFrequency(control, reply);
            break;
        case E::PwmFreqHigh:
        case E::Unused:
            break;
        }
    }

    void decodeBrakeDelay(const QString &control, const QString &reply, bool answered)
    {
        long double value = 0;
        QString text = QStringLiteral("0");
        // byteText limits the number to two characters. A failed or non-finite evaluation leaves
        // "0", and any other value is rounded to the nearest integer.
        if (EvalNumberText(byteText(reply), SignPositive, false, value) && std::isfinite(static_cast<double>(value)))
            text = QString::number(std::llround(value));
        // Without a reply the edit keeps its text, but the log step below still runs.
        if (answered)
            add(UiStep::setText(control, text));
        // The edit's own rule may have corrected the text: log it as it stands.
        add(UiStep::logControlText(QStringLiteral("brake delay:"), control));
    }

    void decodePolarityA(const QString &reply)
    {
        const int value = exactByte(reply);
        if (value < kFormatAMinimum)
            return;
        // Example 0xF5: bit 4 is set, so RadioPolarityNormal is checked and RadioPolarityInverze
        // cleared. Bits 0 and 2 are set and select item 0 of DirGroupsFormatA[0] and [2]; bits 1
        // and 3 are clear and select item 1 of [1] and [3]. Format A writes no log lines.
        const bool falling = value & kFormatAFallingEdgeBit;
        const QString normal = QStringLiteral("RadioPolarityNormal");
        const QString inverse = QStringLiteral("RadioPolarityInverze");
        add(UiStep::setChecked(falling ? normal : inverse, true));
        add(UiStep::setChecked(falling ? inverse : normal, false));
        for (int bit = 0; bit < 4; ++bit)
            add(UiStep::selectItem(name(DirGroupsFormatA[bit]), (value >> bit) & 1 ? 0 : 1));
    }

    void decodePolarityB(const QString &reply)
    {
        // A malformed reply throws here, after format A's steps have already been added.
        const int value = dollarHex(reply);
        // Each slot keeps the masked bit itself, 0 or 1 << bit, not 0 or 1. For example, a set bit
        // 3 stores 8.
        for (int bit = 0; bit < 8; ++bit)
            m_state.PolarityBits[static_cast<std::size_t>(bit)] = static_cast<std::uint8_t>(value & (1 << bit));
        for (int bit = 0; bit < 8; ++bit) {
            const QString group = name(PolarityGroupsFormatB[bit]);
            // A set bit selects item 0 and a clear bit item 1, and each group also logs that
            // item's option line.
            const int item = (value >> bit) & 1 ? 0 : 1;
            add(UiStep::selectItem(group, item));
            log(optionLogLine(group, item));
        }
    }

    void decodeInputBits(const StoredParameter &row, const QString &reply)
    {
        // For the low byte, row r takes character 8 - r, so row 1 reads the eighth character and
        // row 8 the first. For the high byte, row 9 takes character 1 and row 10 character 0.
        const QString digits = IntToBinDigits(static_cast<std::uint32_t>(dollarHex(reply)), 7);
        const QString grid = name(row.control);
        if (row.encoding == E::InputBitsLow) {
            for (int r = 1; r <= 8; ++r)
                add(UiStep::setCell(grid, r, row.column, digits.mid(8 - r, 1)));
        } else {
            add(UiStep::setCell(grid, 9, row.column, digits.mid(1, 1)));
            add(UiStep::setCell(grid, 10, row.column, digits.mid(0, 1)));
        }
    }

    void decodePolarisedPin(const StoredParameter &row, const QString &reply)
    {
        const int value = HexTextToInt(byteText(reply));
        // Bytes from 18 up give polarity item 1, and bit 7 is masked off before the pin lookup.
        // Example: 0x95 gives polarity 1 and the pin from OutputPinToIndex(0x15).
        const int polarity = value < kPolarisedFrom ? 0 : 1;
        const int index = OutputPinToIndex(value & 0x7F);
        // The partner control takes the polarity and the row's own control takes the pin index.
        add(UiStep::selectItem(name(row.partner), polarity));
        add(UiStep::selectItem(name(row.control), index));
        // Only axis pins log: the polarity line and then the pin tag followed by the index, taken
        // from their entry in kPinLogLines.
        if (row.encoding != E::PolarisedAxisPin)
            return;
        for (const auto &lines : kPinLogLines) {
            if (name(lines.combo) == name(row.control)) {
                log(name(polarity == 0 ? lines.item0 : lines.item1));
                log(name(lines.pinTag) + QString::number(index));
            }
        }
    }

    void decodePwmFrequency(const QString &control, const QString &reply)
    {
        const int code = exactByte(reply);
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        // PwmFrequencyBytes is asked item by item until it returns false, and the first item whose
        // low byte equals the code is selected. No match, or a malformed reply, selects nothing.
        for (int item = 0; code >= 0 && PwmFrequencyBytes(item, low, high); ++item) {
            if (low == code) {
                add(UiStep::selectItem(control, item));
                return;
            }
        }
    }

    void decodeComSpeed()
    {
        // Only units with MPG and one of the listed families get a selection. Reply "0,01" selects
        // item 1 and anything else item 0.
        if (!m_state.HasMpg)
            return;
        bool family = false;
        for (const ModelFamily f : kComSpeedFamilies)
            family = family || m_state.ModelFlags.has(f);
        if (family)
            add(UiStep::selectItem(QStringLiteral("RgroupComSpd"), reply(kComSpeedEntry) == QLatin1String("0,01") ? 1 : 0));
    }

    // m_out is only appended to, never cleared. m_state is written only by format-B polarity
    // decoding.
    ReadDecode &m_out;
    const QStringList &m_replies;
    const ControlSnapshot &m_controls;
    RunState &m_state;
    std::vector<const StoredParameter *> m_rows;
};

} // namespace

// Steps are appended to out as they are decoded, so if dollarHex throws Error, the steps added
// before it stay in out. endedEarly is only ever set to true here, never reset.
void DecodeReadInto(ReadDecode &out, const QStringList &replyList, const ControlSnapshot &controls, RunState &state)
{
    Decoder(out, replyList, controls, state).run();
}

// Starts from a default ReadDecode, so the result holds only this decode's steps. An Error
// propagates and nothing is returned.
ReadDecode DecodeRead(const QStringList &replyList, const ControlSnapshot &controls, RunState &state)
{
    ReadDecode out;
    DecodeReadInto(out, replyList, controls, state);
    return out;
}

} // namespace kemrul
