/*
 * Checks how the status panel reads the driver's polled registers. DecodeStatusReply turns one
 * "0,<hex>" reply into a lit or unlit state for every lamp of that register and the texts of its
 * figures, and it raises a prompter box when the value is not hexadecimal. ApplyStatusReply
 * gathers the replies of a poll for the CSV and text lines, and StallGuardArmed decides from a
 * record and a TSTEP whether stallGuard is active. The last tests tie the panel rows to the polled
 * codes.
 */
#include "driver/DriverStatus.h"

#include "base/Prompter.h"
#include "driver/DriverRegisters.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// The lamp controls that the panel table lists for one register code; the decoder must report
// exactly these, lit or not.
QSet<QString> lampsOf(const QString &code)
{
    QSet<QString> names;
    for (const StatusRow &row : StatusPanelRows)
        if (code == QLatin1String(row.code) && isStatusLamp(row))
            names.insert(QLatin1String(row.control));
    return names;
}

} // namespace

TEST(DriverStatus, RepliesDecodeIntoLampsAndFigures)
{
    // Worked: 0x4a0a0003 gives SG_RESULT 3 and CS_ACTUAL 0x4a0a & 0x1F = 10. 0x01FB00FF gives
    // PWM_SCALE_SUM 255 and the nine-bit 0x1FB, which read as signed is 507 - 512 = -5. In
    // register 72, 0x12345678 gives 0x78 = 120 and 0x1234 = 4660. In 6F and 71 a non-hexadecimal
    // value shows figures of 0; in 12 it changes none.
    struct Case
    {
        const char *code;
        QString reply;
        QSet<QString> lit;                 // every other lamp of the register goes unlit
        QList<QPair<QString, QString>> figures; // exactly these figures change
        bool notHexadecimal = false;
    } cases[] = {
        {"6F", "0,80000000", {"ShStandStill"}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}},
        // SG_RESULT is bits 0-9, CS_ACTUAL bits 16-20.
        {"6F", "0,00000258", {}, {{"LbsgResult", "600"}, {"LbCSAct", "0"}}},
        {"6F", "0,001F03FF", {}, {{"LbsgResult", "1023"}, {"LbCSAct", "31"}}},
        {"6F", "0,00E0FC00", {"ShFsActive", "ShStealth", "ShShortToVssB", "ShShortToVssA"}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}},
        {"6F", "0,0000D100", {"ShFsActive", "ShStealth", "ShShortToVssA"}, {{"LbsgResult", "256"}, {"LbCSAct", "0"}}},
        {"6F", "0,4a0a0003", {"ShOpenLoadB", "ShShortToGndA", "ShOverT"}, {{"LbsgResult", "3"}, {"LbCSAct", "10"}}},
        {"6F", "0,FFFFFFFE", lampsOf("6F"), {{"LbsgResult", "1022"}, {"LbCSAct", "31"}}},
        {"6F", "0,1", {}, {{"LbsgResult", "1"}, {"LbCSAct", "0"}}},
        // Only eight characters after the first two are the value.
        {"6F", "0,80000000" + QString(290, 'F'), {"ShStandStill"}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}},
        {"6F", "0,", {}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}},
        {"6F", "0,8000000G", {}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}, true},
        // All ones is the link failing: nothing lights, the figures are unknown.
        {"6F", "0,FFFFFFFF", {}, {{"LbsgResult", "---"}, {"LbCSAct", "---"}}},
        {"6F", "0,ffffffff", {}, {{"LbsgResult", "---"}, {"LbCSAct", "---"}}},
        {"12", "0,000003E8", {}, {{"LbTStep", "1000"}}},
        {"12", "0,000FFFFF", {}, {{"LbTStep", "1048575"}}},
        {"12", "0,00100001", {}, {{"LbTStep", "524288"}}}, // 21 digits lose the last one
        {"12", "0,80000004", {}, {{"LbTStep", "1"}}},      // bits 21 down to 2
        {"12", "0,0", {}, {{"LbTStep", "0"}}},
        {"12", "0,", {}, {}},
        {"12", "0,xyz", {}, {}, true},
        {"12", "0,FFFFFFFF", {}, {{"LbTStep", "---"}}},
        {"01", "0,5", {"ShReset", "ShUvCp"}, {}},
        {"01", "0,2", {"ShDrvErr"}, {}},
        {"01", "0,FFFFFFF8", {}, {}},
        {"01", "0,FFFFFFFF", {}, {}},
        {"01", "0,?", {}, {}, true},
        // Status_sg is bit 13 alone.
        {"35", "0,00002000", {"ShStatusSg"}, {}},
        {"35", "0,00040040", {}, {}},
        {"35", "0,00001FFF", {}, {}},
        {"35", "0,00002002", {"ShStatusSg"}, {}},
        {"35", "0,0000DFFF", {}, {}},
        // PWM_SCALE_AUTO is bits 16-24, signed.
        {"71", "0,01FB00FF", {}, {{"LbPwmScaleSum", "255"}, {"LbPwmScaleAuto", "-5"}}},
        {"71", "0,00FF0010", {}, {{"LbPwmScaleSum", "16"}, {"LbPwmScaleAuto", "255"}}},
        {"71", "0,01000000", {}, {{"LbPwmScaleSum", "0"}, {"LbPwmScaleAuto", "-256"}}},
        {"71", "0,FE0F0001", {}, {{"LbPwmScaleSum", "1"}, {"LbPwmScaleAuto", "15"}}},
        {"71", "0,-1", {}, {{"LbPwmScaleSum", "0"}, {"LbPwmScaleAuto", "0"}}, true},
        {"72", "0,00230011", {}, {{"LbPwmOfsAuto", "17"}, {"LbPwmGradAuto", "35"}}},
        {"72", "0,12345678", {}, {{"LbPwmOfsAuto", "120"}, {"LbPwmGradAuto", "4660"}}},
    };
    // Each reply is decoded with a recording prompter in place, so any box it would show is
    // captured for the check below.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.reply.left(20).toStdString());
        RecordingPrompter boxes;
        ScopedPrompter scoped(boxes);
        const StatusChange change = DecodeStatusReply(QLatin1String(c.code), c.reply);

        QSet<QString> lampsSet, lit;
        for (const auto &lamp : change.lamps) {
            lampsSet.insert(lamp.control);
            if (lamp.lit)
                lit.insert(lamp.control);
        }
        // Every lamp of the register is reported whatever the value, even for all ones, where none
        // lights.
        EXPECT_EQ(lampsSet, lampsOf(QLatin1String(c.code)));
        EXPECT_EQ(lit, c.lit);
        QList<QPair<QString, QString>> figures;
        for (const auto &figure : change.figures)
            figures.append({figure.control, figure.text});
        EXPECT_EQ(figures, c.figures);
        EXPECT_EQ(boxes.texts(), c.notHexadecimal ? QStringList{"This is not hexadecimal number"} : QStringList{});
        // allOnes follows the eight characters after "0," regardless of case, the same cases where
        // the figures show ---.
        EXPECT_EQ(change.allOnes, c.reply.mid(2).compare("FFFFFFFF", Qt::CaseInsensitive) == 0);
    }
}

TEST(DriverStatus, APollCollectsEveryValueForItsLinesAndRecords)
{
    // Axis 2 prints as Z in the lines below.
    DriverStatusPoll poll;
    poll.axis = 2;
    poll.timeMs = 1500;
    const QList<QPair<QString, QString>> replies = {
        {"6F", "0,811A0258"}, {"12", ""}, {"01", "0,FFFFFFFF"}, {"35", "0,00002000"}, {"71", "0,01FB0034"}, {"72", "0,00230011"},
    };
    // Each reply is decoded and then applied, register by register, as a poll does.
    for (const auto &r : replies)
        ApplyStatusReply(poll, r.first, r.second, DecodeStatusReply(r.first, r.second));
    // The empty reply of 12 and the all-ones reply of 01 leave their values unknown and make the
    // poll invalid; the text line names them as no-reply=12 and invalid=01.
    EXPECT_FALSE(poll.valid());
    // 0x811A0258 gives SG_RESULT 0x258 = 600 and CS_ACTUAL 0x1A = 26, and its bits 31 and 24 give
    // stst and stallguard.
    EXPECT_EQ(poll.value("LbsgResult"), 600);
    EXPECT_EQ(poll.value("LbCSAct"), 26);
    EXPECT_EQ(poll.value("ShStTallGuard"), 1);
    EXPECT_EQ(poll.value("LbTStep"), std::nullopt);
    EXPECT_EQ(poll.value("ShReset"), std::nullopt);
    EXPECT_EQ(poll.value("LbPwmScaleAuto"), -5);

    EXPECT_EQ(DriverStatusCsvHeader(),
              "time_ms,axis,stst,olb,ola,s2gb,s2ga,otpw,ot,stallguard,fsactive,stealth,s2vsb,s2vsa,sg_result,cs_actual,"
              "tstep,reset,drv_err,uv_cp,status_sg,pwm_scale_sum,pwm_scale_auto,pwm_ofs_auto,pwm_grad_auto,"
              "stallguard_armed,valid");
    // Unknown values leave empty CSV fields; stallguard_armed is empty here along with tstep. The
    // field count must match the header.
    EXPECT_EQ(DriverStatusCsvLine(poll), "1500,Z,1,0,0,0,0,0,0,1,0,0,0,0,600,26,,,,,1,52,-5,17,35,,0");
    EXPECT_EQ(DriverStatusCsvLine(poll).count(','), DriverStatusCsvHeader().count(','));
    // The text line shows unknown values as "?".
    EXPECT_EQ(DriverStatusLine(poll),
              "Z stst=1 olb=0 ola=0 s2gb=0 s2ga=0 otpw=0 ot=0 stallguard=1 fsactive=0 stealth=0 s2vsb=0 s2vsa=0 "
              "sg_result=600 cs_actual=26 tstep=? reset=? drv_err=? uv_cp=? status_sg=1 pwm_scale_sum=52 "
              "pwm_scale_auto=-5 pwm_ofs_auto=17 pwm_grad_auto=35 stallguard_armed=? no-reply=12 invalid=01");
}

// stallGuard2 and coolStep work while TCOOLTHRS >= TSTEP > THIGH, and never in stealthChop.
TEST(DriverStatus, StallGuardIsArmedBetweenItsThresholdsOutsideStealthChop)
{
    // Worked: with TCOOLTHRS 500 and THIGH 100, TSTEP 500 and 101 arm it, while 501 and 100 do
    // not. With EnPwmMode set, TPWMTHRS 0 keeps stealthChop at every speed. TPWMTHRS 400 with
    // TSTEP 300 puts the motor in spreadCycle, so it arms; TPWMTHRS 200 does not.
    struct Case
    {
        std::int32_t coolThrs, high, pwmThrs;
        bool stealth;
        std::int64_t tstep;
        bool armed;
    } cases[] = {
        {500, 100, 0, false, 300, true},
        {500, 100, 0, false, 500, true},
        {500, 100, 0, false, 501, false},  // too slow
        {500, 100, 0, false, 100, false},  // too fast
        {500, 100, 0, false, 101, true},
        {0, 0, 0, false, 300, false},      // TCOOLTHRS 0: never
        {500, 100, 0, true, 300, false},   // stealthChop at every speed
        {500, 100, 200, true, 300, false}, // slower than TPWMTHRS: stealthChop
        {500, 100, 400, true, 300, true},  // faster than TPWMTHRS: spreadCycle
        {1048575, 0, 0, false, 1048575, true},
    };
    for (const Case &c : cases) {
        DriverAxisConfig config;
        config.field(DriverField::TCoolThrs) = c.coolThrs;
        config.field(DriverField::THigh) = c.high;
        config.field(DriverField::TPwmThrs) = c.pwmThrs;
        config.setFlag(DriverField::EnPwmMode, c.stealth);
        EXPECT_EQ(StallGuardArmed(config, c.tstep), c.armed) << c.coolThrs << " " << c.high << " " << c.pwmThrs << " " << c.tstep;
    }
}

TEST(DriverStatus, AnEmptyReplyChangesNothing)
{
    // An absent reply, unlike "0,", reports no lamps and no figures for any polled code.
    for (const char *code : StatusPollCodes) {
        const StatusChange change = DecodeStatusReply(QLatin1String(code), QString());
        EXPECT_TRUE(change.lamps.empty()) << code;
        EXPECT_TRUE(change.figures.empty()) << code;
    }
}

TEST(DriverStatus, EveryPanelRowBelongsToAPolledRegister)
{
    QSet<QString> polled;
    for (const char *code : StatusPollCodes)
        polled.insert(QLatin1String(code));
    // A panel row of a register that is never polled could never change, so each row's code must
    // be among StatusPollCodes.
    for (const StatusRow &row : StatusPanelRows)
        EXPECT_TRUE(polled.contains(QLatin1String(row.code))) << row.control;
}
