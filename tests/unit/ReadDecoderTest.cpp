/*
 * DecodeRead turns the replies of a whole settings read into UiSteps, RunState changes and an
 * early-end flag. DecodeReadInto fills a ReadDecode the caller passes in. replies() builds a list
 * as long as BuildReadList for the model, applySteps replays the steps onto a copy of the starting
 * ControlSnapshot, and decode() connects the two for a model name. The tests cover the pin path of
 * DA104, the register path of the other models, "$" conversion errors, and a sweep of reply shapes
 * over kFakeModels.
 */
#include "unit/ReadDecoder.h"

#include "base/Error.h"
#include "unit/SettingsFixture.h"

#include <gtest/gtest.h>

using namespace kemrul;
using namespace kemrul::test;

namespace {

// The controls after the steps, with the log lines in order (no change handlers: the decoder's
// own output only).
struct Outcome
{
    ControlSnapshot controls;
    QStringList log;
    // The text of each Call step, in order, such as "ApplyMpgUsage".
    QStringList calls;
    bool endedEarly = false;
};

// c is taken by value so that the caller's starting snapshot stays unchanged. A LogControlText
// step reads the control as earlier steps left it, so the order of steps matters. An unknown kind
// only adds a failure and replay goes on.
Outcome applySteps(const UiSteps &steps, ControlSnapshot c)
{
    Outcome o;
    for (const UiStep &s : steps) {
        switch (s.kind) {
        case UiStep::Kind::SelectItem: c.itemIndex[s.control] = s.index; break;
        case UiStep::Kind::SetText: c.text[s.control] = s.text; break;
        case UiStep::Kind::SetChecked: c.checked[s.control] = s.flag; break;
        case UiStep::Kind::SetCell: c.cells[s.control][s.row][s.column] = s.text; break;
        case UiStep::Kind::Log: o.log << s.text; break;
        case UiStep::Kind::LogControlText: o.log << s.text + c.textOf(s.control); break;
        case UiStep::Kind::Call: o.calls << s.text; break;
        default: ADD_FAILURE() << "unexpected step"; break;
        }
    }
    o.controls = c;
    return o;
}

// Replies of a whole read where every entry says `fill`, with some entries replaced.
QStringList replies(const RunState &state, std::initializer_list<std::pair<int, QString>> entries, const QString &fill = "0,00")
{
    QStringList list;
    for (int i = 0; i < BuildReadList(state).size(); ++i)
        list << fill;
    // Indexes are positions in the read list; for example, entry 5 is the polarity register of the
    // register-path models in these tests.
    for (const auto &[i, reply] : entries)
        list[i] = reply;
    return list;
}

Outcome decode(const QString &model, const QStringList &replyList, const ControlSnapshot &start = windowDefaults())
{
    // The RunState comes from the model name, so HasMpg, the pin-assignable flag and the polarity
    // format all follow that name.
    RunState state = stateOf(model);
    const ReadDecode d = DecodeRead(replyList, start, state);
    Outcome o = applySteps(d.steps, start);
    o.endedEarly = d.endedEarly;
    return o;
}

} // namespace

TEST(PinPath, StepAndDirBytesSetPolarityPinAndLog)
{
    const RunState state = stateOf("DA104");
    // Entries 0 .. 3 are the clock outputs and 4 .. 7 the direction outputs. Each logs a "pol:"
    // line and a "pin:" line, in that order, for all eight, whether or not its reply was filled.
    const Outcome o = decode("DA104", replies(state, {{0, "0,8E"}, {4, "0,03"}, {7, "0,91"}}));
    EXPECT_EQ(o.controls.item("CLKXpolarity"), 1);
    EXPECT_EQ(o.controls.item("CboxPinClkX"), 10);
    EXPECT_EQ(o.controls.item("DIRXpolarity"), 0);
    EXPECT_EQ(o.controls.item("CboxPinDirX"), 3);
    EXPECT_EQ(o.controls.item("DIRApolarity"), 1);
    EXPECT_EQ(o.controls.item("CboxPinDirA"), 12);
    const QStringList expected = {"ClkX pol:falling", "ClkX pin:10", "ClkY pol:rising",  "ClkY pin:0",
                                  "ClkZ pol:rising",  "ClkZ pin:0",  "ClkA pol:rising",  "ClkA pin:0",
                                  "DirX pol:falling", "DirX pin:3",  "DirY pol:falling", "DirY pin:0",
                                  "DirZ pol:falling", "DirZ pin:0",  "DirA pol:rising",  "DirA pin:12"};
    EXPECT_EQ(o.log, expected);
}

TEST(PinPath, OtherEntriesByPosition)
{
    const RunState state = stateOf("DA104");
    ControlSnapshot start = windowDefaults();
    // These two start values differ from what the replies decode to, so a rule that fails to write
    // stays visible.
    start.itemIndex["AxisLink"] = 2;
    start.itemIndex["CboxPWMfreq"] = 4;
    const Outcome o = decode("DA104",
                             replies(state, {{8, "0,91"}, {9, "0,85"}, {10, "0,0E"}, {16, "0,09"}, {18, "0,11"},
                                             {19, "0,0E"}, {20, "0,0F"}, {23, "0,0a"}, {33, "0,8D"}, {34, "0,03"},
                                             {35, "0,7D"}, {36, "0,FF"}}),
                             start);
    EXPECT_EQ(o.controls.item("RbtnSpindlePolarity"), 1);
    EXPECT_EQ(o.controls.item("CboxPinSpindle"), 12);
    EXPECT_EQ(o.controls.item("CboxPinLaser"), 0);      // plain output pins carry no polarity
    EXPECT_EQ(o.controls.item("CboxPinCool"), 10);
    EXPECT_EQ(o.controls.item("RbtnSpindlePWMPolarity"), 0);
    EXPECT_EQ(o.controls.item("CboxPinSpindlePWM"), 9);
    EXPECT_EQ(o.controls.item("CboxPinZBreake"), 12);
    EXPECT_EQ(o.controls.item("CboxPinRefX"), 5);
    EXPECT_EQ(o.controls.item("CboxPinRefA"), 1);      // the byte conversion takes lower case
    EXPECT_EQ(o.controls.item("CboxPinIn13"), 0);
    EXPECT_EQ(o.controls.item("AxisLink"), 3);
    EXPECT_EQ(o.controls.item("CboxPWMfreq"), 3);

    // Exact rules leave their controls on anything else.
    for (const QString &odd : {QString("0,3"), QString("0,03 "), QString("0,7d"), QString(""), QString("1,03")}) {
        // Entries 34 and 35 match their reply exactly. A short digit, a trailing space, lower
        // case, an empty reply or a leading "1" all leave the start values 2 and 4.
        const Outcome k = decode("DA104", replies(state, {{34, odd}, {35, odd}}), start);
        EXPECT_EQ(k.controls.item("AxisLink"), 2) << odd.toStdString();
        EXPECT_EQ(k.controls.item("CboxPWMfreq"), 4) << odd.toStdString();
    }
}

// A read cut short must not turn the pins it never got into "není" for the next save.
TEST(PinPath, MissingRepliesLeaveTheirControls)
{
    ControlSnapshot start = windowDefaults();
    start.itemIndex["CboxPinLaser"] = 5;
    start.itemIndex["CLKXpolarity"] = 1;
    start.itemIndex["AxisLink"] = 1;
    // With only two replies, entries 0 and 1 are decoded and every later control keeps its start
    // value. A short list does not count as ending early.
    const Outcome o = decode("DA104", QStringList{"0,8E", "0,81"}, start);
    EXPECT_EQ(o.controls.item("CboxPinClkY"), 1);
    EXPECT_EQ(o.controls.item("CLKYpolarity"), 1);
    EXPECT_EQ(o.controls.item("CboxPinLaser"), 5);
    EXPECT_EQ(o.controls.item("AxisLink"), 1);
    EXPECT_FALSE(o.endedEarly);
}

// On ZO64, entry 1 is OUT2. Codes 00, 01, 06, 08 and 09 give items 0, 1, 6, 7 and 8; code 07, a
// short or padded reply, or anything else keeps the group's current item.
TEST(RegisterPath, OutputsSelectByExactCodeAndLogTheGroupsItem)
{
    struct Case
    {
        QString reply;
        int item; // -1: the group keeps its item (4 here)
    };
    const Case cases[] = {{"0,00", 0}, {"0,01", 1}, {"0,06", 6}, {"0,08", 7}, {"0,09", 8}, {"0,07", -1},
                          {"0,0", -1}, {"0,08\r", -1}, {"", -1}, {"0,FF", -1}, {QString(300, '0'), -1}};
    const char *lines[] = {"OUT2 nepouzito", "OUT2 laser", "OUT2 chlazeni", "OUT2 ofuk", "OUT2 kryt stroje",
                           "OUT2 uvolneni nastroje", "OUT2 kryt nastroju", "OUT2 brzda", "OUT2 sign. INTA"};
    const RunState state = stateOf("ZO64");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.reply.left(10).toStdString());
        ControlSnapshot start = windowDefaults();
        start.itemIndex["OUT2"] = 4;
        const Outcome o = decode("ZO64", replies(state, {{1, k.reply}, {3, "0,FF"}}), start);
        // For example, "0,07" keeps item 4, so the OUT2 log line is "OUT2 kryt stroje".
        const int item = k.item < 0 ? 4 : k.item;
        EXPECT_EQ(o.controls.item("OUT2"), item);
        ASSERT_GE(o.log.size(), 3);
        EXPECT_EQ(o.log[1], lines[item]);
    }
}

// The output lines report whatever item is left after decoding. OUT2 keeps -1 and logs no line at
// all, so the third entry of the log is the PWM line.
TEST(RegisterPath, OutputLogFollowsTheItemLeftInTheGroup)
{
    const RunState state = stateOf("ZO64");
    ControlSnapshot start = windowDefaults();
    start.itemIndex["OUT2"] = -1;
    start.itemIndex["OUT3"] = 9;
    start.itemIndex["PWM"] = 0;
    const Outcome o = decode("ZO64", replies(state, {{1, "0,99"}, {2, "0,99"}, {3, "0,01"}}), start);
    EXPECT_EQ(o.log.mid(0, 3), QStringList({"OUT1 nepouzito nebo vreteno", "OUT3 chyba polohy", "PWM type:curved"}));
    EXPECT_EQ(o.controls.item("PWM"), 1);
}

// The first reply is "***" or empty, yet the OUT and PWM lines are still logged. Entries 4 and 6
// carry values that would change BreakDelay and MpgUsage, but they stay at "0" and 0, which shows
// the read stops right after the PWM entry.
TEST(RegisterPath, FirstEntryStarsOrEmptyEndTheReadAfterThePwm)
{
    for (const QString &first : {QString("***"), QString("")}) {
        const Outcome o = decode("ZO64MPG", replies(stateOf("ZO64MPG"), {{0, first}, {3, "0,01"}, {4, "0,07"}, {6, "0,01"}}));
        EXPECT_TRUE(o.endedEarly);
        EXPECT_EQ(o.log, QStringList({"OUT1 nepouzito nebo vreteno", "OUT2 nepouzito", "OUT3 nepouzito", "PWM type:curved"}));
        EXPECT_EQ(o.controls.textOf("BreakDelay"), "0");
        EXPECT_EQ(o.controls.item("MpgUsage"), 0);
    }
}

// The two characters after "0," decide the value, so 300 sevens give "77". The table pins down
// which pieces fall back to "0", such as "1e", "-5" and "ZZ". The same text always appears in the
// "brake delay:" log line.
TEST(RegisterPath, BrakeDelayFromTwoCharacters)
{
    const std::pair<QString, QString> cases[] = {{"0,07", "7"}, {"0,ZZ", "0"}, {"0,5", "5"},   {"0,", "0"},
                                                 {"", "0"},     {"0,-5", "0"}, {"0,99", "99"}, {"0,1.5", "1"},
                                                 {"0,4,", "4"}, {"0,1e", "0"}, {"0," + QString(300, '7'), "77"}};
    for (const auto &[reply, text] : cases) {
        const Outcome o = decode("KT84", replies(stateOf("KT84"), {{4, reply}}));
        EXPECT_EQ(o.controls.textOf("BreakDelay"), text) << reply.left(10).toStdString();
        EXPECT_TRUE(o.log.contains("brake delay:" + text));
    }
}

// Format A on RI74MPG matches register 05 as whole strings: "0,EE" selects inverted polarity with
// DIRX set, and "0,F1" selects normal polarity with DIRY set.
TEST(RegisterPath, PolarityFormatA)
{
    const RunState state = stateOf("RI74MPG");
    const Outcome o = decode("RI74MPG", replies(state, {{5, "0,EE"}}));
    EXPECT_TRUE(o.controls.isChecked("RadioPolarityInverze"));
    EXPECT_FALSE(o.controls.isChecked("RadioPolarityNormal"));
    EXPECT_EQ(o.controls.item("DIRXpolarity"), 1);
    for (const char *g : {"DIRYpolarity", "DIRZpolarity", "DIRApolarity"})
        EXPECT_EQ(o.controls.item(g), 0) << g;

    const Outcome f = decode("RI74MPG", replies(state, {{5, "0,F1"}}));
    EXPECT_TRUE(f.controls.isChecked("RadioPolarityNormal"));
    EXPECT_FALSE(f.controls.isChecked("RadioPolarityInverze"));
    EXPECT_EQ(f.controls.item("DIRXpolarity"), 0);
    EXPECT_EQ(f.controls.item("DIRYpolarity"), 1);

    ControlSnapshot start = windowDefaults();
    start.itemIndex["DIRZpolarity"] = 1;
    // Lower case, extra digits and other bytes match neither form. The Normal radio stays checked
    // and DIRZ keeps its start value 1.
    for (const QString &odd : {QString("0,7F"), QString("0,ee"), QString("0,FFF"), QString("0,DF"), QString("")}) {
        RunState s = stateOf("RI74MPG");
        const ReadDecode d = DecodeRead(replies(s, {{5, odd}}), start, s);
        const Outcome k = applySteps(d.steps, start);
        EXPECT_TRUE(k.controls.isChecked("RadioPolarityNormal")) << odd.toStdString();
        EXPECT_EQ(k.controls.item("DIRZpolarity"), 1) << odd.toStdString();
    }
}

// Format B reads register 05 as a hexadecimal byte and writes all eight polarity groups, each with
// a log line directly after "brake delay:0". PolarityBits keeps the masked bit for each group.
TEST(RegisterPath, PolarityFormatBSetsEveryGroupWithALine)
{
    RunState state = stateOf("DO114");
    const QStringList list = replies(state, {{5, "0,0F"}});
    const ReadDecode d = DecodeRead(list, windowDefaults(), state);
    const Outcome o = applySteps(d.steps, windowDefaults());
    for (const char *g : {"CLKXpolarity", "CLKYpolarity", "CLKZpolarity", "CLKApolarity"})
        EXPECT_EQ(o.controls.item(g), 0) << g;
    for (const char *g : {"DIRXpolarity", "DIRYpolarity", "DIRZpolarity", "DIRApolarity"})
        EXPECT_EQ(o.controls.item(g), 1) << g;
    const QStringList lines = {"ClkX pol:rising",  "ClkY pol:rising",  "ClkZ pol:rising",  "ClkA pol:rising",
                               "DirX pol:falling", "DirY pol:falling", "DirZ pol:falling", "DirA pol:falling"};
    EXPECT_EQ(o.log.mid(o.log.indexOf("brake delay:0") + 1, 8), lines);
    const std::array<std::uint8_t, 8> bits = {1, 2, 4, 8, 0, 0, 0, 0};
    EXPECT_EQ(state.PolarityBits, bits);

    // The "$" reading takes lower case and a single digit.
    RunState lower = stateOf("ZA124");
    // "0,a" reads as 0x0A, which is 2 + 8, so only positions 1 and 3 hold bits.
    DecodeRead(replies(lower, {{5, "0,a"}}), windowDefaults(), lower);
    EXPECT_EQ(lower.PolarityBits, (std::array<std::uint8_t, 8>{0, 2, 0, 8, 0, 0, 0, 0}));
}

TEST(RegisterPath, NonHexadecimalDollarBytesAreAConversionError)
{
    struct Case
    {
        const char *model;
        int entry;
        QString reply;
    };
    // Entry 5 is the format B polarity byte and entries 24 .. 27 are the input-table bytes of MPG
    // units. In each case the byte's text is no hexadecimal number, whether it is empty, lower in
    // the alphabet, signed or spaced.
    const Case cases[] = {{"DO114", 5, "0,ZZ"}, {"KT134", 5, ""},  {"ZA124", 5, "0,"},  {"ZO64MPG", 24, "0,G1"},
                          {"ZO64MPG", 25, "0, 1"}, {"DI94MPG", 26, "0,-1"}, {"DO114", 27, "x"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.reply.toStdString());
        RunState state = stateOf(k.model);
        ReadDecode partial;
        // DecodeReadInto writes into partial as it goes, so the steps made before the throw are
        // still there afterwards.
        EXPECT_THROW(DecodeReadInto(partial, replies(state, {{k.entry, k.reply}}), windowDefaults(), state), Error);
        // What came before the fault is kept for the window.
        ASSERT_FALSE(partial.steps.empty());
        EXPECT_EQ(partial.steps.front().control, "OUT1");
    }
    // A reply that never came is left alone rather than converted.
    for (const char *model : {"DO114", "ZO64MPG"}) {
        RunState state = stateOf(model);
        ControlSnapshot start = windowDefaults();
        start.cells["StrGridVstupy"][2][4] = "1";
        start.itemIndex["DIRYpolarity"] = 1;
        // Only entries 0 .. 4 are kept, so register 05 and the input bytes never arrive.
        const QStringList cut = replies(state, {}).mid(0, 5);
        ReadDecode d;
        ASSERT_NO_THROW(d = DecodeRead(cut, start, state)) << model;
        const Outcome o = applySteps(d.steps, start);
        EXPECT_EQ(o.controls.cell("StrGridVstupy", 2, 4), "1");
        EXPECT_EQ(o.controls.item("DIRYpolarity"), 1);
    }
    // Format A units do not read register 05 that way.
    EXPECT_NO_THROW(decode("ZO64", replies(stateOf("ZO64"), {{5, "0,ZZ"}})));
}

// Entry 6 "01" gives MpgUsage item 2, and entry 7 "05" gives StartNum item 3. Entries 8, 11, 16
// and 23 are copied into the texts whole, including 298 characters. Entries 24 .. 27 fill the
// input grid, and entry 28 "02" gives AxisLink item 2.
TEST(RegisterPath, MpgEntriesByPosition)
{
    const RunState state = stateOf("DI94MPG");
    const Outcome o = decode("DI94MPG", replies(state, {{6, "0,01"}, {7, "0,05"}, {8, "0,-5"}, {11, "0,350.000000"},
                                                        {16, "0,"}, {23, "0," + QString(298, '1')}, {24, "0,81"},
                                                        {25, "0,C0"}, {26, "0,7e"}, {27, "0,40"}, {28, "0,02"}}));
    EXPECT_EQ(o.controls.item("MpgUsage"), 2);
    EXPECT_EQ(o.controls.item("StartNum"), 3);
    // The usage rule follows the usage even when the selection stays.
    EXPECT_EQ(o.calls, QStringList({"ApplyMpgUsage", "MarkStartInput"}));
    EXPECT_EQ(o.controls.textOf("LoLimitX"), "-5");
    EXPECT_EQ(o.controls.textOf("HiLimitX"), "350.000000");
    EXPECT_EQ(o.controls.textOf("GearZ"), "");
    EXPECT_EQ(o.controls.textOf("RefSpeedZ"), QString(298, '1'));
    // TimeOver receives an unfilled "0,00" entry, and the text keeps both digits.
    EXPECT_EQ(o.controls.textOf("TimeOver"), "00");
    QString enabled;
    QString polarity;
    // For rows 1 .. 10, column 4 collects the enabled bits and column 3 the polarity bits.
    for (int row = 1; row <= 10; ++row) {
        enabled += o.controls.cell("StrGridVstupy", row, 4);
        polarity += o.controls.cell("StrGridVstupy", row, 3);
    }
    EXPECT_EQ(enabled, "1000000111");  // inputs 0..7, then 14 and 15
    EXPECT_EQ(polarity, "0111111010");
    EXPECT_EQ(o.controls.item("AxisLink"), 2);
    // Entry 29 is never requested: the communication range always ends on item 0.
    EXPECT_EQ(o.controls.item("RgroupComSpd"), 0);

    // "02" gives item 1 and "08" gives StartNum item 0. Both Call steps still come, in the same
    // order.
    const Outcome m = decode("DI94MPG", replies(state, {{6, "0,02"}, {7, "0,08"}}));
    EXPECT_EQ(m.controls.item("MpgUsage"), 1);
    EXPECT_EQ(m.controls.item("StartNum"), 0);
    EXPECT_EQ(m.calls, QStringList({"ApplyMpgUsage", "MarkStartInput"}));
}

TEST(RegisterPath, UnitsWithoutMpgTouchNoMpgControl)
{
    ControlSnapshot start = windowDefaults();
    start.itemIndex["MpgUsage"] = 1;
    start.text["HiLimitX"] = "77";
    // Every entry reads "0,01". RgroupComSpd stays at -1, while DI94MPG ends it on 0, and neither
    // call is issued.
    const Outcome o = decode("ZI66", replies(stateOf("ZI66"), {}, "0,01"), start);
    EXPECT_EQ(o.controls.item("MpgUsage"), 1);
    EXPECT_EQ(o.controls.textOf("HiLimitX"), "77");
    EXPECT_EQ(o.controls.item("RgroupComSpd"), -1);
    EXPECT_TRUE(o.calls.isEmpty());
}

// Replies of any shape: a byte read as a "$" number (the input table of an MPG unit, register 05
// in format B) refuses anything but hexadecimal digits, naming what it got; nothing else
// throws, and a read cut short before those bytes decodes what came.
TEST(Decoder, RepliesOfAnyShapeFailOnlyWhereAByteIsNoNumber)
{
    struct Shape
    {
        QString reply;
        bool hexByte; // characters 3 and 4 are hexadecimal digits
    };
    // Each shape fills every entry of the read. "0,0" counts as hexadecimal because a single digit
    // is accepted.
    const Shape shapes[] = {
        {"", false},     {"0", false},       {"0,", false},        {"0,0", true},  {"0,FF", true},
        {"0,ff", true},  {"***", false},     {"1,FF", true},       {"0,FFFF", true}, {"é,ř", false},
        {QString(300, 'Z'), false},          {"0," + QString(300, 'F'), true},
    };
    // Models with MPG or format B polarity read "$" bytes. Models that are not pin-assignable stop
    // on an empty or "***" first reply before reaching them.
    for (const auto &model : kFakeModels) {
        const RunState caps = stateOf(model.name);
        const bool dollarBytes = caps.HasMpg || PolarityFormatB(caps);
        for (const Shape &shape : shapes) {
            SCOPED_TRACE(std::string(model.name) + " " + shape.reply.left(8).toStdString());
            // An empty or "***" first reply ends the read before any byte is decoded.
            const bool endsEarly = !model.pinAssignable && (shape.reply.isEmpty() || shape.reply == "***");
            const bool refused = dollarBytes && !endsEarly && !shape.hexByte;
            RunState state = caps;
            const QStringList list = replies(state, {}, shape.reply);
            try {
                DecodeRead(list, windowDefaults(), state);
                EXPECT_FALSE(refused) << "accepted";
            } catch (const Error &e) {
                EXPECT_TRUE(refused) << e.text().toStdString();
                // The message quotes two characters from index 2: "0,G1" yields "'$G1'", and "é,ř"
                // yields "'$ř'".
                EXPECT_EQ(e.text(), QStringLiteral("'$%1' není platné celé číslo").arg(shape.reply.mid(2, 2)));
            }
            RunState cut = caps;
            // The first three entries never reach a "$" byte, so a read cut to them never throws
            // on any model.
            EXPECT_NO_THROW(DecodeRead(list.mid(0, 3), windowDefaults(), cut));
        }
    }
}
