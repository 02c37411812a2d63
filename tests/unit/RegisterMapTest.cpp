/*
 * Checks the register-map helpers against fixed tables. BuildReadList must give each fake model
 * its read commands in block order. BuildWriteList must turn a ControlSnapshot and a RunState into
 * "head,value" lines. The pin, PWM-frequency and NormaliseSettings helpers must map and clamp as
 * tabled. Most tests start from stateOf and windowDefaults, change only the controls under test,
 * and then compare whole lists or look for single lines; BuildWriteList also reads the state
 * (BrakeDelayValue) and fills state.PolarityBits as it goes.
 */
#include "unit/RegisterMap.h"

#include "base/Error.h"
#include "unit/SettingsFixture.h"

#include <gtest/gtest.h>

using namespace kemrul;
using namespace kemrul::test;

namespace {

// Read blocks in the order BuildReadList must emit them: 6 register reads for units without pin
// assignment, 23 more for MPG units, and a separate 37 for pin-assignable units; ER0C appears in
// both the MPG and the pin block.
const QStringList kRegisterReads = {"ER01", "ER02", "ER03", "ER04", "ERFD", "ER05"};
const QStringList kMpgReads = {"ER06",  "ER07",  "EFR10", "EFR14", "EFR18", "EFR20", "EFR24", "EFR28",
                               "EFR30", "EFR34", "EFR38", "EFR40", "EFR44", "EUR48", "EUR4C", "EFR50",
                               "EFR54", "EFR58", "ER08",  "ER09",  "ER0A",  "ER0B",  "ER0C"};
const QStringList kPinReads = {"ER60", "ER61", "ER62", "ER63", "ER64", "ER65", "ER66", "ER67", "ER68", "ER69",
                               "ER6A", "ER6B", "ER6D", "ER6E", "ER6C", "ER70", "ER71", "ER72", "ER73", "ER74",
                               "ER80", "ER81", "ER82", "ER83", "ER84", "ER85", "ER86", "ER87", "ER88", "ER89",
                               "ER8A", "ER8B", "ER8C", "ER8D", "ER0C", "ER90", "ER91"};

// Takes the snapshot by value, so windowDefaults() stays untouched; each pair sets one combo box's
// item index, and a later pair with the same name overrides an earlier one.
ControlSnapshot with(ControlSnapshot c, std::initializer_list<std::pair<const char *, int>> items)
{
    for (const auto &[name, item] : items)
        c.itemIndex[QString::fromLatin1(name)] = item;
    return c;
}

} // namespace

TEST(ReadList, EveryModelGetsItsBlocksInOrder)
{
    // Block rule: pin-assignable models skip the register block, MPG models append their block
    // after it, and the pin block comes last.
    for (const auto &model : kFakeModels) {
        SCOPED_TRACE(model.name);
        QStringList expected;
        if (!model.pinAssignable)
            expected << kRegisterReads;
        if (model.hasMpg)
            expected << kMpgReads;
        if (model.pinAssignable)
            expected << kPinReads;
        EXPECT_EQ(BuildReadList(stateOf(model.name)), expected);
    }
    // Fixes the sizes independently of the tables: 6 register reads, 6 + 23 = 29 with MPG, and 37
    // for a pin-assignable unit.
    EXPECT_EQ(BuildReadList(stateOf("ZI66")).size(), 6);
    EXPECT_EQ(BuildReadList(stateOf("DI94MPG")).size(), 29);
    EXPECT_EQ(BuildReadList(stateOf("DA104")).size(), 37);
}

TEST(WriteList, RegisterPathOfAnMpgUnitInFull)
{
    RunState state = stateOf("ZO64MPG");
    // The brake delay line comes from this kept value, not from the BreakDelay edit, and goes out
    // as two decimal digits, so 10 gives "EWFD,10".
    state.BrakeDelayValue = 10;
    ControlSnapshot c = with(windowDefaults(), {{"OUT1", 2}, {"OUT2", 3}, {"OUT3", 7}, {"AxisLink", 1}, {"StartNum", 5}});
    c.text["LoLimitY"] = "-20";
    c.text["GearZ"] = "2.500000";
    c.cells["StrGridVstupy"][3][4] = "1"; // input 2 enabled
    c.cells["StrGridVstupy"][10][3] = "1"; // input 15 polarity
    // One line per read command of the register and MPG blocks, in the same order, with ER/EFR/EUR
    // turned into EW/EFW/EUW; the two grid cells set above show up as EW08,04 and EW0B,80.
    const QStringList expected = {
        "EW01,02",  "EW02,03",  "EW03,08",  "EW04,FF",  "EWFD,10",  "EW05,FF",  "EW06,FF",  "EW07,07",
        "EFW10,0",  "EFW14,-20", "EFW18,0", "EFW20,1",  "EFW24,1",  "EFW28,1",  "EFW30,1.000000",  "EFW34,1.000000",
        "EFW38,2.500000", "EFW40,1", "EFW44,1", "EUW48,1", "EUW4C,1", "EFW50,1", "EFW54,1", "EFW58,1",
        "EW08,04",  "EW09,00",  "EW0A,00",  "EW0B,80",  "EW0C,01"};
    EXPECT_EQ(BuildWriteList(c, state), expected);
}

// DA104 is pin-assignable, and the list follows the pin read order, though ER74 has no write line.
// The last two lines carry the PWM divider: item 1 is 250 Hz, and 200000 / 250 = 800 = 0x0320,
// which gives EW90,20 and EW91,03.
TEST(WriteList, PinPathHas36LinesWithAFrequencyAnd34Without)
{
    RunState state = stateOf("DA104");
    ControlSnapshot c = with(windowDefaults(), {{"CboxPinClkX", 10}, {"CLKXpolarity", 1}, {"CboxPinDirY", 12},
                                                 {"DIRYpolarity", 0}, {"CboxPinSpindlePWM", 9}, {"RbtnSpindlePWMPolarity", 1},
                                                 {"CboxPinCoverLock", 4}, {"CboxPinRefZ", 5}, {"CboxPinIn13", 2},
                                                 {"AxisLink", 3}, {"CboxPWMfreq", 1}});
    const QStringList expected = {
        "EW60,8E", "EW61,00", "EW62,00", "EW63,00", "EW64,00", "EW65,11", "EW66,00", "EW67,00", "EW68,00",
        "EW69,00", "EW6A,00", "EW6B,00", "EW6D,04", "EW6E,00", "EW6C,00", "EW70,00", "EW71,89", "EW72,00",
        "EW73,00", "EW80,00", "EW81,00", "EW82,0F", "EW83,00", "EW84,00", "EW85,00", "EW86,00", "EW87,00",
        "EW88,00", "EW89,00", "EW8A,00", "EW8B,00", "EW8C,00", "EW8D,0B", "EW0C,03", "EW90,20", "EW91,03"};
    EXPECT_EQ(BuildWriteList(c, state), expected);

    // Item -1 means nothing is selected, so no divider exists; both EW90 and EW91 drop out and the
    // first 34 lines stay unchanged.
    c.itemIndex["CboxPWMfreq"] = -1;
    const QStringList without = BuildWriteList(c, state);
    EXPECT_EQ(without, expected.mid(0, 34));
}

TEST(WriteList, SingleSettingsGiveTheirLines)
{
    struct Case
    {
        const char *model;
        std::vector<std::pair<const char *, int>> items;
        const char *line;
    };
    // Each case sets only its items and looks for one line anywhere in the list. The all-0 and
    // all-1 polarity cases give FF and 00, so a format-B bit is set when its item is 0. Bits run
    // CLK X..A then DIR X..A, so DO114's zero items CLKY, DIRX and DIRA give bits 1, 4 and 7,
    // which is 0x92. PWM item 0 is 4000 = 0x0FA0, giving A0.
    const Case cases[] = {
        {"DA104", {{"CboxPinClkX", 0}, {"CLKXpolarity", 0}}, "EW60,00"},
        {"DA104", {{"CboxPinClkA", 0}, {"CLKApolarity", 1}}, "EW63,80"},
        {"DA104", {{"CboxPinSpindle", 12}, {"RbtnSpindlePolarity", 1}}, "EW68,91"},
        {"DA104", {{"CboxPinZBreake", 11}}, "EW73,10"},
        {"DA104", {{"CboxPinRefA", 1}}, "EW83,0A"},
        {"DA104", {{"AxisLink", 0}}, "EW0C,FF"},
        {"DA104", {{"CboxPWMfreq", 0}}, "EW90,A0"},
        {"DA104", {{"CboxPWMfreq", 11}}, "EW90,0C"},
        {"ZO64", {{"OUT1", 7}}, "EW01,08"},
        {"ZO64", {{"OUT2", 8}}, "EW02,09"},
        {"ZO64", {{"OUT3", 6}}, "EW03,06"},
        {"ZO64", {{"PWM", 1}}, "EW04,01"},
        {"DO114", {{"StartNum", 3}}, "EW07,05"},
        {"DO114", {{"StartNum", 0}}, "EW07,FF"},
        {"DO114", {{"MpgUsage", 1}}, "EW06,02"},
        {"DO114", {{"MpgUsage", 2}}, "EW06,01"},
        {"DO114", {{"AxisLink", 2}}, "EW0C,02"},
        {"ZA124", {{"CLKXpolarity", 0}, {"CLKYpolarity", 0}, {"CLKZpolarity", 0}, {"CLKApolarity", 0},
                   {"DIRXpolarity", 0}, {"DIRYpolarity", 0}, {"DIRZpolarity", 0}, {"DIRApolarity", 0}}, "EW05,FF"},
        {"KT134", {{"CLKXpolarity", 1}, {"CLKYpolarity", 1}, {"CLKZpolarity", 1}, {"CLKApolarity", 1},
                   {"DIRXpolarity", 1}, {"DIRYpolarity", 1}, {"DIRZpolarity", 1}, {"DIRApolarity", 1}}, "EW05,00"},
        {"DO114", {{"CLKXpolarity", 1}, {"CLKYpolarity", 0}, {"CLKZpolarity", 1}, {"CLKApolarity", 1},
                   {"DIRXpolarity", 0}, {"DIRYpolarity", 1}, {"DIRZpolarity", 1}, {"DIRApolarity", 0}}, "EW05,92"},
        // Format A: E0, 10 for the falling edge, bits 0..3 for DIR X..A on "Kladná".
        {"ZO64", {{"DIRXpolarity", 1}, {"DIRYpolarity", 0}, {"DIRZpolarity", 0}, {"DIRApolarity", 0}}, "EW05,FE"},
        {"KT84", {{"DIRXpolarity", 1}, {"DIRYpolarity", 1}, {"DIRZpolarity", 1}, {"DIRApolarity", 1}}, "EW05,F0"},
        // Format B ignores the common STEP edge buttons; its CLK groups are all item 0 here.
        {"ZA124", {{"DIRXpolarity", 1}, {"DIRYpolarity", 1}, {"DIRZpolarity", 1}, {"DIRApolarity", 1}}, "EW05,0F"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.line);
        RunState state = stateOf(k.model);
        ControlSnapshot c = windowDefaults();
        for (const auto &[name, item] : k.items)
            c.itemIndex[QString::fromLatin1(name)] = item;
        EXPECT_TRUE(BuildWriteList(c, state).contains(QString::fromLatin1(k.line)));
    }
}

// Inverze clears the 0x10 edge bit and DIRX item 1 clears bit 0, which leaves E0 | 0E = EE.
TEST(WriteList, FormatAStepEdgeComesFromTheCommonButtons)
{
    RunState state = stateOf("DI94MPG");
    ControlSnapshot c = windowDefaults();
    c.checked["RadioPolarityNormal"] = false;
    c.checked["RadioPolarityInverze"] = true;
    c.itemIndex["DIRXpolarity"] = 1;
    EXPECT_TRUE(BuildWriteList(c, state).contains("EW05,EE"));
}

TEST(WriteList, FormatBFillsThePolarityBits)
{
    RunState state = stateOf("DO114");
    ControlSnapshot c = with(windowDefaults(), {{"CLKYpolarity", 1}, {"DIRApolarity", 1}});
    BuildWriteList(c, state);
    // PolarityBits is filled as a side effect: entry i holds 1 << i when its control's item is 0
    // and 0 when it is 1, so CLKY (entry 1) and DIRA (entry 7) are the zeros.
    const std::array<std::uint8_t, 8> expected = {1, 0, 4, 8, 16, 32, 64, 0};
    EXPECT_EQ(state.PolarityBits, expected);
}

TEST(WriteList, BrakeDelayComesFromTheKeptValueWithTwoDigits)
{
    // 7, 50, 0 and 10 show plain decimal padded to two places; 50 stays "50".
    for (const auto &[value, line] : {std::pair{7, "EWFD,07"}, {50, "EWFD,50"}, {0, "EWFD,00"}, {10, "EWFD,10"}}) {
        RunState state = stateOf("ZI66");
        state.BrakeDelayValue = value;
        ControlSnapshot c = windowDefaults();
        c.text["BreakDelay"] = "33"; // the edit is not what goes out
        // Index 4 is the fifth line: ZI66 writes EW01..EW04 first, so EWFD sits there, matching
        // ERFD's place in the read list.
        EXPECT_EQ(BuildWriteList(c, state).value(3 + 1), QString::fromLatin1(line));
    }
}

TEST(WriteList, ItemsWithoutACodeLeaveTheirLineOut)
{
    RunState state = stateOf("ZO64MPG");
    // OUT3 item 9 and item -1 of the other four have no code, so each of the five lines is left
    // out instead of being sent with an empty value.
    ControlSnapshot c = with(windowDefaults(), {{"OUT3", 9}, {"PWM", -1}, {"MpgUsage", -1}, {"StartNum", -1}, {"AxisLink", -1}});
    const QStringList list = BuildWriteList(c, state);
    for (const char *head : {"EW03", "EW04", "EW06", "EW07", "EW0C"})
        EXPECT_TRUE(list.filter(QString::fromLatin1(head)).isEmpty()) << head;
    // ZO64MPG writes 29 lines (6 + 23); dropping five heads leaves 24, and OUT1's default still
    // comes first.
    EXPECT_EQ(list.size(), 29 - 5);
    EXPECT_EQ(list.first(), "EW01,00");
}

TEST(WriteList, InputTableBytesFromTheGridColumns)
{
    struct Case
    {
        int row;
        int column;
        const char *cell;
        const char *line;
    };
    // Column 4 feeds EW08/EW09 and column 3 feeds EW0A/EW0B. Rows 1 to 8 are bits 0 to 7 of the
    // first byte, and rows 9 and 10 are bits 6 and 7 of the second. "x" and an empty cell set no
    // bit.
    const Case cases[] = {
        {1, 4, "1", "EW08,01"},  {8, 4, "1", "EW08,80"},  {9, 4, "1", "EW09,40"},  {10, 4, "1", "EW09,80"},
        {1, 3, "1", "EW0A,01"},  {10, 3, "1", "EW0B,80"}, {5, 4, "x", "EW08,00"},  {5, 4, "", "EW08,00"},
        // A missing cell shortens the text: the bits above it move down one place.
        {1, 4, "", "EW08,00"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.line);
        RunState state = stateOf("DO114");
        ControlSnapshot c = windowDefaults();
        c.cells["StrGridVstupy"][k.row][k.column] = k.cell;
        EXPECT_TRUE(BuildWriteList(c, state).contains(QString::fromLatin1(k.line)));
    }

    RunState state = stateOf("DO114");
    ControlSnapshot c = windowDefaults();
    // Emptying row 2 shortens the column text by one character before row 8's "1" is placed.
    c.cells["StrGridVstupy"][2][4] = "";
    c.cells["StrGridVstupy"][8][4] = "1";
    EXPECT_TRUE(BuildWriteList(c, state).contains("EW08,40")); // input 7's bit lands on bit 6
}

TEST(WriteList, ACellThatPushesTheByteAbove255IsARangeError)
{
    // Each cell puts a "1" past bit 7: row 8's "11" reaches bit 8, and the 300-character cells
    // reach far beyond; BuildWriteList must throw Error for each one.
    for (const auto &[row, cell] : {std::pair{8, QString("11")}, {2, "1" + QString(300, '0')}, {9, "1" + QString(300, '0')}, {4, QString(300, '1')}}) {
        RunState state = stateOf("RI74MPG");
        ControlSnapshot c = windowDefaults();
        c.cells["StrGridVstupy"][row][4] = cell;
        EXPECT_THROW(BuildWriteList(c, state), Error) << row;
    }
    // Longer cells without a "1" beyond bit 7 are no error.
    RunState state = stateOf("RI74MPG");
    ControlSnapshot c = windowDefaults();
    // Row 8's "01" adds a character while row 1 gives none, so the column keeps its length and
    // nothing passes bit 7.
    c.cells["StrGridVstupy"][8][3] = "01";
    c.cells["StrGridVstupy"][1][3] = "";
    EXPECT_TRUE(BuildWriteList(c, state).contains("EW0A,40"));
}

TEST(PinTables, MapBothWays)
{
    // Output indexes 10, 11 and 12 map to pins 14, 16 and 17, skipping 10 to 13 and 15;
    // out-of-range indexes and pins outside the table both map to 0.
    const std::pair<int, int> outputs[] = {{0, 0}, {1, 1}, {9, 9}, {10, 14}, {11, 16}, {12, 17}};
    for (const auto &[index, pin] : outputs) {
        EXPECT_EQ(IndexToOutputPin(index), pin) << index;
        EXPECT_EQ(OutputPinToIndex(pin), index) << pin;
    }
    for (int bad : {-1, 13, 1000})
        EXPECT_EQ(IndexToOutputPin(bad), 0) << bad;
    for (int bad : {10, 11, 12, 13, 15, 18, 0x8E, -3})
        EXPECT_EQ(OutputPinToIndex(bad), 0) << bad;

    // Input indexes 1 to 5 map to pins 10 to 13 and 15; unknown values in either direction give 0.
    const std::pair<int, int> inputs[] = {{0, 0}, {1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 15}};
    for (const auto &[index, pin] : inputs) {
        EXPECT_EQ(IndexToInputPin(index), pin) << index;
        EXPECT_EQ(InputPinToIndex(pin), index) << pin;
    }
    for (int bad : {-1, 6, 99})
        EXPECT_EQ(IndexToInputPin(bad), 0) << bad;
    for (int bad : {1, 14, 16, 0x8A})
        EXPECT_EQ(InputPinToIndex(bad), 0) << bad;
}

TEST(PwmFrequency, BytesAreTheDividerOf200000)
{
    const int hertz[] = {50, 250, 800, 1600, 2500, 4000, 6000, 8000, 10000, 12000, 14000, 16000};
    ASSERT_EQ(PwmFrequencyCount(), static_cast<int>(std::size(hertz)));
    for (int item = 0; item < PwmFrequencyCount(); ++item) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        ASSERT_TRUE(PwmFrequencyBytes(item, low, high));
        // The divider is high * 256 + low with integer division, so 16000 Hz gives 12, not 12.5,
        // and 50 Hz gives 4000.
        EXPECT_EQ(high * 256 + low, 200000 / hertz[item]) << item;
    }
}

TEST(NormaliseSettings, WholeNumberEditsAreCutAndClamped)
{
    struct Case
    {
        const char *edit;
        QString typed;
        const char *result; // nullptr: the text stays
    };
    // Bounds as the cases show them: HiLimit 1..10000, LoLimit -10000..0, RefSpeed up to 100,
    // DefSpinSpeed up to 1000. Only leading digits count ("1e9" is 1, "3,5" is 3, "-12.5" is -12),
    // and empty or non-numeric text counts as 0 before clamping. Huge values clamp to the bound.
    // Trailing spaces are cut, but leading spaces, "+42" and "-0" stay as typed.
    const Case cases[] = {
        {"HiLimitX", "0", "1"},
        {"HiLimitY", "350.000000", "350"},
        {"HiLimitZ", "10001", "10000"},
        {"LoLimitX", "5", "0"},
        {"LoLimitY", "-12.5", "-12"},
        {"LoLimitZ", "-20000", "-10000"},
        {"LoLimitX", "-0", nullptr},
        {"RefSpeedY", "250", "100"},
        {"RefSpeedX", "", "1"},
        {"LoLimitX", "", "0"},
        {"RefSpeedZ", "abc", "1"},
        {"MpgAcc", "1e9", "1"},
        {"MpgAcc", "3,5", "3"},
        {"TimeOver", "  42", nullptr},
        {"TimeOver", "+42", nullptr},
        {"TimeOver", "42 ", "42"},
        {"TimeOver", "-", "1"},
        {"DefSpinSpeed", QString(300, '9'), "1000"},
        {"LoLimitZ", "-" + QString(300, '9'), "-10000"},
        {"MpgMaxSpeed", QString(300, 'x'), "1"},
        {"MpgMaxSpeed", "2000", nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.edit) + " " + k.typed.left(20).toStdString());
        ControlSnapshot c = windowDefaults();
        c.text[k.edit] = k.typed;
        // An edit already in range gives no step, so an unchanged text means an empty step list.
        const UiSteps steps = NormaliseSettings(c);
        if (!k.result) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, UiStep::Kind::SetText);
        EXPECT_EQ(steps[0].control, k.edit);
        EXPECT_EQ(steps[0].text, k.result);
    }
}

// A restore's store holds only the model's own controls: edits it lacks are neither clamped
// into being nor complained about.
TEST(NormaliseSettings, EditsTheSnapshotDoesNotHoldAreLeftAlone)
{
    // The recorder catches any prompt. It must stay empty, and only HiLimitX gets a step even
    // though the snapshot holds no other edit.
    RecordingPrompter recorder;
    ScopedPrompter scoped(recorder);
    ControlSnapshot c;
    c.text["HiLimitX"] = "0";
    const UiSteps steps = NormaliseSettings(c);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].control, "HiLimitX");
    EXPECT_EQ(steps[0].text, "1");
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
}

TEST(NormaliseSettings, GearsAreCheckedClampedAndShownWithSixDecimals)
{
    struct Case
    {
        QString typed;
        const char *result; // nullptr: the text stays, with the message
    };
    // Gears take an expression (" 2*3 " is 6), clamp to 1..9999 and are shown with six decimals;
    // "0,5" ends at 1.000000. Negative, empty or non-numeric text and division by zero leave the
    // text alone and raise one message with the trimmed text.
    const Case cases[] = {
        {"2", "2.000000"},      {"12000", "9999.000000"}, {"0,5", "1.000000"}, {" 2*3 ", "6.000000"},
        {"0", "1.000000"},      {"1e9", "9999.000000"},    {"abc", nullptr},    {"-5", nullptr},
        {"", nullptr},          {"1/0", nullptr},          {QString(300, '9'), "9999.000000"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed.left(20).toStdString());
        RecordingPrompter recorder;
        ScopedPrompter scoped(recorder);
        ControlSnapshot c = windowDefaults();
        c.text["GearY"] = k.typed;
        const UiSteps steps = NormaliseSettings(c);
        if (!k.result) {
            EXPECT_TRUE(steps.empty());
            EXPECT_EQ(recorder.texts(), QStringList{"Špatné číslo: " + k.typed.trimmed()});
            continue;
        }
        EXPECT_TRUE(recorder.texts().isEmpty());
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].control, "GearY");
        EXPECT_EQ(steps[0].text, k.result);
    }
}
