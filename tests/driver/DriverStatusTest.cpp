#include "driver/DriverStatus.h"

#include "base/Prompter.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kemrul;

namespace {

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
    struct Case
    {
        const char *code;
        QString reply;
        QSet<QString> lit;                 // every other lamp of the register goes unlit
        QList<QPair<QString, QString>> figures; // exactly these figures change
        bool notHexadecimal = false;
    } cases[] = {
        {"6F", "0,80000000", {"ShStandStill"}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}},
        {"6F", "0,000001FF", {}, {{"LbsgResult", "511"}, {"LbCSAct", "255"}}},
        {"6F", "0,FFFFFFFF", lampsOf("6F"), {{"LbsgResult", "511"}, {"LbCSAct", "255"}}},
        {"6F", "0,0000D100", {"ShFsActive", "ShStealth", "ShShortToVssA"}, {{"LbsgResult", "256"}, {"LbCSAct", "0"}}},
        {"6F", "0,4a000003", {"ShOpenLoadB", "ShShortToGndA", "ShOverT"}, {{"LbsgResult", "3"}, {"LbCSAct", "3"}}},
        {"6F", "0,1", {}, {{"LbsgResult", "1"}, {"LbCSAct", "1"}}},
        // Only eight characters after the first two are the value.
        {"6F", "0,80000000" + QString(290, 'F'), {"ShStandStill"}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}},
        {"6F", "0,", {}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}},
        {"6F", "0,8000000G", {}, {{"LbsgResult", "0"}, {"LbCSAct", "0"}}, true},
        {"12", "0,000003E8", {}, {{"LbTStep", "1000"}}},
        {"12", "0,000FFFFF", {}, {{"LbTStep", "1048575"}}},
        {"12", "0,00100001", {}, {{"LbTStep", "524288"}}}, // 21 digits lose the last one
        {"12", "0,80000004", {}, {{"LbTStep", "1"}}},      // bits 21 down to 2
        {"12", "0,0", {}, {{"LbTStep", "0"}}},
        {"12", "0,", {}, {}},
        {"12", "0,xyz", {}, {}, true},
        {"01", "0,5", {"ShReset", "ShUvCp"}, {}},
        {"01", "0,2", {"ShDrvErr"}, {}},
        {"01", "0,FFFFFFF8", {}, {}},
        {"01", "0,?", {}, {}, true},
        {"35", "0,00040040", {"ShStatusSg"}, {}}, // 19 digits, the 13th from the left is bit 6
        {"35", "0,00041000", {}, {}},
        {"35", "0,00001FFF", {}, {}},             // 13 digits are not more than 13
        {"35", "0,00002002", {"ShStatusSg"}, {}},    // 14 digits, the 13th is bit 1
        {"71", "0,FFFF00FF", {}, {{"LbPwmScaleSum", "255"}, {"LbPwmScaleAuto", "65535"}}},
        {"71", "0,-1", {}, {{"LbPwmScaleSum", "0"}, {"LbPwmScaleAuto", "0"}}, true},
        {"72", "0,00230011", {}, {{"LbPwmOfsAuto", "17"}, {"LbPwmGradAuto", "35"}}},
        {"72", "0,12345678", {}, {{"LbPwmOfsAuto", "120"}, {"LbPwmGradAuto", "4660"}}},
    };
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
        EXPECT_EQ(lampsSet, lampsOf(QLatin1String(c.code)));
        EXPECT_EQ(lit, c.lit);
        QList<QPair<QString, QString>> figures;
        for (const auto &figure : change.figures)
            figures.append({figure.control, figure.text});
        EXPECT_EQ(figures, c.figures);
        EXPECT_EQ(boxes.texts(), c.notHexadecimal ? QStringList{"This is not hexadecimal number"} : QStringList{});
    }
}

TEST(DriverStatus, AnEmptyReplyChangesNothing)
{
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
    for (const StatusRow &row : StatusPanelRows)
        EXPECT_TRUE(polled.contains(QLatin1String(row.code))) << row.control;
}
