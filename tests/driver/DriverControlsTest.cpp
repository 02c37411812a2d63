/*
 * Checks the driver control tables. Every field from driverFieldRows names a control row found by
 * driverControlRow. Number and ZeroOne fields carry a list whose positions and values map one to
 * one onto 0..maxValue. Further tests pin entry texts (currents, delays, signed SGT), the captions
 * that change with Chm, tooltips, and the peak and RMS current texts.
 */
#include "driver/DriverControls.h"

#include "driver/DriverRegisters.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// An unknown control name gives an empty list, so value(position) returns an empty string and the
// comparison fails rather than dereferencing null.
QStringList entriesOf(const char *control)
{
    const DriverControlRow *row = driverControlRow(QLatin1String(control));
    return row ? driverListEntries(row->list) : QStringList{};
}

} // namespace

TEST(DriverControls, EveryFieldHasAControlAndEveryListAnEntryPerValue)
{
    for (const DriverFieldRow &field : driverFieldRows()) {
        SCOPED_TRACE(field.name);
        const DriverControlRow *row = driverControlRow(QLatin1String(field.control));
        ASSERT_NE(row, nullptr);
        // Only Number and ZeroOne fields have a list; every other kind must have DriverList::None.
        const bool listed = field.kind == DriverFieldKind::Number || field.kind == DriverFieldKind::ZeroOne;
        EXPECT_EQ(row->list != DriverList::None, listed);
        if (!listed)
            continue;
        const int entries = int(driverListEntries(row->list).size());
        // Every list covers its field's range exactly, and each value has its one entry.
        EXPECT_EQ(entries, field.maxValue + 1);
        QSet<int> positions;
        for (int value = 0; value <= field.maxValue; ++value) {
            // Round trip: each value's position must map back to the same value.
            const int position = driverListPosition(row->list, value);
            EXPECT_EQ(driverListValue(row->list, position), value);
            positions.insert(position);
        }
        // Distinct positions equal to the entry count prove no two values share an entry.
        EXPECT_EQ(positions.size(), entries);
        // Values just outside 0..maxValue have no position and give -1.
        EXPECT_EQ(driverListPosition(row->list, field.maxValue + 1), -1);
        EXPECT_EQ(driverListPosition(row->list, -1), -1);
    }
    // Every register's code text must also have a page row.
    for (const DriverRegisterRow &reg : driverRegisterRows())
        EXPECT_NE(driverPageRow(QLatin1String(reg.codeText)), nullptr) << reg.name;
}

TEST(DriverControls, BuiltListsCarryTheirWorkedEntries)
{
    struct Case
    {
        const char *control;
        int position;
        const char *text;
    } cases[] = {
        {"cboxihold", 0, "0 (0.138 A peak)"},
        {"cboxirun", 7, "7 (1.100 A peak)"},
        {"cboxirun", 31, "31 (4.400 A peak)"},
        // Exact halves (4.4 × 15 / 32 = 2.0625, 4.4 × 19 / 32 = 2.6125) round up like the others.
        {"cboxirun", 14, "14 (2.063 A peak)"},
        {"cboxirun", 18, "18 (2.613 A peak)"},
        {"cboxihold", 2, "2 (0.413 A peak)"},
        {"cboxirun", 22, "22 (3.163 A peak)"},
        {"Cboxiholddelay", 0, "0 (0 ms)"},
        {"Cboxiholddelay", 1, "1 (21.800 ms)"},
        {"Cboxiholddelay", 15, "15 (327.000 ms)"},
        // The driver waits n × 21.8 ms.
        {"CboxTpowerdown", 0, "0 (0 ms)"},
        {"CboxTpowerdown", 10, "10 (218.000 ms)"},
        {"CboxTpowerdown", 255, "255 (5559.000 ms)"},
        // SGT runs -64 ... +63.
        {"CboxSgt", 0, "-64"},
        {"CboxSgt", 62, "-2"},
        {"CboxSgt", 63, "-1"},
        {"CboxSgt", 64, "0"},
        {"CboxSgt", 66, "+2"},
        {"CboxSgt", 127, "+63"},
        {"CboxPwmFreq0", 0, "0 (2/1024 fclk)"},
        {"CboxPwmOfs", 255, "255"},
        {"CBoxPwmGrad", 128, "128"},
        {"Cboxtpfd", 0, "Disable"},
        {"CboxCHM", 1, "Constat off time"},
        {"CboxShortFilter", 0, "100 nS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.position));
        // Going through entriesOf, an unknown control or a position past the end yields an empty
        // string and fails the comparison.
        EXPECT_EQ(entriesOf(c.control).value(c.position), QString::fromUtf8(c.text));
    }
}

TEST(DriverControls, CurrentTextsRoundEveryHalfUp)
{
    // Every fourth-odd scale lands on an exact half of a milliampere; all of them round up.
    for (int scale = 0; scale <= 31; ++scale) {
        SCOPED_TRACE(scale);
        // Each scale step is 1375 tenths of a milliampere. For example, scale 14 gives 1375 × 15 =
        // 20625 tenths.
        const int tenthMilliamps = 1375 * (scale + 1);
        // Integer rounding, half up: 20625 gives 2062 plus 1 for the remainder 5, so 2063 mA,
        // printed as "2.063".
        const int milliamps = tenthMilliamps / 10 + (tenthMilliamps % 10 >= 5 ? 1 : 0);
        EXPECT_EQ(DriverCurrentText(scale), QString::asprintf("%d.%03d", milliamps / 1000, milliamps % 1000));
    }
}

// SGT is a signed 7-bit number in the chip: each entry writes its value's two's complement.
TEST(DriverControls, SgtEntriesWriteTheirValuesTwosComplement)
{
    const QStringList entries = driverListEntries(DriverList::Sgt);
    struct Case
    {
        const char *text;
        std::int32_t raw;
    } cases[] = {{"-64", 64}, {"-2", 126}, {"-1", 127}, {"0", 0}, {"+2", 2}, {"+63", 63}};
    for (const Case &c : cases) {
        const int position = int(entries.indexOf(QLatin1String(c.text)));
        ASSERT_GE(position, 0) << c.text;
        // Both directions are checked: position to raw value, and raw value back to the same
        // position.
        EXPECT_EQ(driverListValue(DriverList::Sgt, position), c.raw) << c.text;
        EXPECT_EQ(driverListPosition(DriverList::Sgt, c.raw), position) << c.text;
    }
}

TEST(DriverControls, WithChmOneHstrtAndHendAreTfdAndOffset)
{
    // A default-constructed config gives the captions used when Chm is 0.
    DriverAxisConfig config;
    const DriverControlRow &hstrt = *driverControlRow(QStringLiteral("CboxHstrt"));
    const DriverControlRow &hend = *driverControlRow(QStringLiteral("CboxHEND"));
    EXPECT_EQ(driverControlCaption(hstrt, config), "HSTRT");
    EXPECT_EQ(driverControlCaption(hend, config), "HEND");
    // Setting Chm to 1 renames HSTRT and HEND; TOFF keeps its caption.
    config.field(DriverField::Chm) = 1;
    EXPECT_EQ(driverControlCaption(hstrt, config), "TFD (s FD3)");
    EXPECT_EQ(driverControlCaption(hend, config), "OFFSET");
    EXPECT_EQ(driverControlCaption(*driverControlRow(QStringLiteral("CboxToff")), config), "TOFF");
}

TEST(DriverControls, EveryFieldSaysWhatItDoesAndTheCurrentsShowTheirRms)
{
    for (const DriverFieldRow &field : driverFieldRows()) {
        const QString tip = driverControlTooltip(QLatin1String(field.control));
        // At least 20 characters and at most three periods keeps each tooltip to a sentence or
        // two.
        EXPECT_GE(tip.size(), 20) << field.control;
        EXPECT_LE(tip.count(QLatin1Char('.')), 3) << field.control; // a sentence or two
    }
    // Only the two current controls show an RMS value.
    EXPECT_TRUE(driverControlShowsRms(QStringLiteral("cboxirun")));
    EXPECT_TRUE(driverControlShowsRms(QStringLiteral("cboxihold")));
    EXPECT_FALSE(driverControlShowsRms(QStringLiteral("CboxToff")));
    // Peak / √2: 4.400 A peak is 3.111 A RMS, 2.200 is 1.556, 0.138 (0.1375) is 0.097.
    EXPECT_EQ(DriverRmsCurrentText(31), "3.111");
    EXPECT_EQ(DriverRmsCurrentText(15), "1.556");
    EXPECT_EQ(DriverRmsCurrentText(0), "0.097");
}
