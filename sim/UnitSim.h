#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kemrul::sim {

// Misbehaviour a test can ask of the unit. Silence is decided per command; the rest shapes
// the bytes of a reply on the wire (see wireReply).
struct UnitFaults
{
    // Commands (text after the "!" + address prefix) that get no reply and are not executed.
    // An entry ending in "*" matches every command that begins with the text before it.
    QList<QByteArray> silentCommands;
    // Commands, matched the same way, that the unit refuses: answered "1," and not executed.
    QList<QByteArray> refusedCommands;
    int replyDelayMs = 0;          // before the first byte of every reply
    bool splitReplies = false;     // first half, pause, second half
    int splitPauseMs = 80;         // longer than the utility's usual 50 ms reply time-out
    bool crlf = false;             // end replies with CR LF instead of CR
    bool garbage = false;          // bytes 00 and 80..FF before each reply
    int overlongChars = 0;         // > 0: pad each reply to this many characters before the CR
    int silentAfterReplies = -1;   // >= 0: answer this many commands (counted from when the
                                   // faults were set), then nothing more
    // Commands answered with this text instead of their own reply, and not executed: replies
    // the store cannot produce, such as a byte that is not hexadecimal.
    QHash<QByteArray, QByteArray> fixedReplies;
};

struct UnitConfig
{
    QByteArray identity = "ZO64MPG"; // reply to "?" after "0,"
    QByteArray unitId = "12345678";  // reply to "Q" after "0,"
    int address = 0;                 // 0..7, the digit after "!"
    std::uint32_t answerOnlyAtBaud = 0; // 0: any line speed
    std::uint16_t inputs = 0;        // "I1" answers the low byte, "I2" the high byte
    QString storePath;               // empty: the store lives only in memory
    // The drivers' status registers follow motors that keep moving (SG_RESULT, CS_ACTUAL, TSTEP,
    // StallGuard, PWM_SCALE change over time) instead of holding what was set.
    bool movingMotors = false;
    UnitFaults faults;
};

// One piece of a reply on the wire: wait `delayMs`, then send `bytes`.
struct WireChunk
{
    int delayMs = 0;
    QByteArray bytes;
};

constexpr int DriverAxisCount = 4;
constexpr char DriverAxisLetters[DriverAxisCount] = {'X', 'Y', 'Z', 'A'};

// The unit's firmware: one command line in, at most one reply line out. Plain data, no I/O
// except the store file.
class UnitSim
{
public:
    explicit UnitSim(UnitConfig config = {});

    // `line` is what came before a CR, `lineBaud` the speed the line was received at (0: unknown).
    // Returns the reply without its CR, or nothing when the unit stays silent.
    std::optional<QByteArray> handleLine(const QByteArray &line, std::uint32_t lineBaud = 0);

    // The byte stream of the line: splits it into lines at CR (LF is dropped, "!" always
    // begins a new frame) and returns the wire bytes of every reply, faults applied.
    // For hosts that move bytes, not lines (the pseudo-terminal, a simulated USB bridge).
    std::vector<WireChunk> receive(const QByteArray &bytes, std::uint32_t lineBaud = 0);
    // The line went away (port closed): a half-received command is forgotten.
    void hangUp() { m_partial.clear(); }

    const UnitConfig &config() const { return m_config; }
    void setInputs(std::uint16_t inputs) { m_config.inputs = inputs; }
    void setFaults(const UnitFaults &faults)
    {
        m_config.faults = faults;
        m_repliesUnderFaults = 0;
    }

    // Every non-empty line received, prefix included, in order (also those for other addresses).
    const QList<QByteArray> &receivedLines() const { return m_received; }
    void clearReceivedLines() { m_received.clear(); }
    int emptyLineCount() const { return m_emptyLines; }
    int restartCount() const { return m_restarts; }
    int repliesGiven() const { return m_replies; }

    // The 256-byte store and the per-axis driver state, for tests to set up and check.
    std::array<std::uint8_t, 256> &image() { return m_image; }
    const std::array<std::uint8_t, 256> &image() const { return m_image; }
    float storedFloat(std::uint8_t address) const;
    std::uint32_t storedUnsigned(std::uint8_t address) const;
    void setStoredFloat(std::uint8_t address, float value);
    void setStoredUnsigned(std::uint8_t address, std::uint32_t value);

    // Live register of the axis's driver ("IR"/"IW"), including the read-only status registers.
    std::uint32_t driverRegister(int axis, std::uint8_t code) const;
    void setDriverRegister(int axis, std::uint8_t code, std::uint32_t value);
    // Copy kept in the unit ("ER"/"EW"); 0xFFFFFFFF when nothing was stored.
    std::uint32_t storedDriverRegister(int axis, std::uint8_t code) const;
    void setStoredDriverRegister(int axis, std::uint8_t code, std::uint32_t value);

    // By default every store-changing command rewrites the store file at once. A host that
    // wants the reply on the wire first defers, then calls flushStore() after sending it.
    void setDeferredStoreWrites(bool deferred) { m_deferStore = deferred; }
    void flushStore();
    // Text of the last store file failure, empty when none.
    QString storeError() const { return m_storeError; }

    // The factory image a unit without a store file starts from.
    static std::array<std::uint8_t, 256> factoryImage();

private:
    struct DriverAxis
    {
        std::array<std::uint32_t, 256> live{};
        std::array<std::uint32_t, 256> stored{};
    };

    friend struct Firmware;

    std::optional<QByteArray> execute(const QByteArray &command);
    // A status register of a moving motor at this moment; nothing for other registers.
    std::optional<std::uint32_t> movingStatus(int axis, std::uint8_t code) const;
    bool silenced(const QByteArray &command) const;
    void restart();
    void storeChanged();
    void loadStore();
    void saveStore();

    UnitConfig m_config;
    std::array<std::uint8_t, 256> m_image{};
    std::array<DriverAxis, DriverAxisCount> m_drivers{};
    QList<QByteArray> m_received;
    QByteArray m_partial;
    int m_emptyLines = 0;
    int m_restarts = 0;
    int m_replies = 0;
    int m_repliesUnderFaults = 0;
    bool m_quiet = false; // switched by the terminal's "*S" / "*E"
    QElapsedTimer m_clock; // the moving motors' time
    bool m_deferStore = false;
    bool m_storeDirty = false;
    QString m_storeError;
};

// The bytes of a reply line as the faults shape them, terminator included.
std::vector<WireChunk> wireReply(const QByteArray &reply, const UnitFaults &faults);

} // namespace kemrul::sim
