// kemrulctl --json: one document per run, keys in a stable order, the exit status of the text
// output, against the simulated unit in its own process.
#include "support/CtlRun.h"
#include "support/UnitProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kemrul::test::CtlRun;
using kemrul::test::kemrulctl;
using kemrul::test::UnitProcess;

// The one document of a run; null when stdout held anything else.
QJsonObject document(const CtlRun &r)
{
    // Anything other than exactly one stdout line yields an empty object, so every later lookup
    // finds no value and its comparison fails.
    if (r.out.size() != 1)
        return {};
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(r.out[0].toUtf8(), &error);
    // A parse error or a top-level array also yields the empty object.
    return error.error == QJsonParseError::NoError && d.isObject() ? d.object() : QJsonObject();
}

// Builds the expected exchanges array: one object per pair, with command and reply keys, in the
// order given.
QJsonArray exchanges(std::initializer_list<std::pair<const char *, QString>> list)
{
    QJsonArray a;
    for (const auto &[command, reply] : list)
        a.append(QJsonObject{{"command", QLatin1String(command)}, {"reply", reply}});
    return a;
}

TEST(KemrulctlJson, TransactGivesEveryExchangeInOneDocumentWithSortedKeys)
{
    // This unit answers Q with the id 87654321. For ? it reports ZO64MPG.
    UnitProcess unit({"--id", "87654321"});
    ASSERT_TRUE(unit.ready());
    // The global --json goes before the subcommand. 500 is the reply time-out given to the tool.
    const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "--json", "transact", "check"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 1) << r.out.join(QLatin1Char('\n')).toStdString();
    // The order a script diffing two runs sees, literally.
    EXPECT_TRUE(r.out[0].startsWith(QStringLiteral(
        R"({"complete":true,"exchanges":[{"command":"Q","reply":"0,87654321"},{"command":"?","reply":"0,ZO64MPG"}],"port":")")))
        << r.out[0].toStdString();
    const QJsonObject d = document(r);
    // Five keys and no more. keys() returns them sorted.
    EXPECT_EQ(d.keys(), (QStringList{"complete", "exchanges", "port", "timeUs", "word"}));
    EXPECT_EQ(d["word"], "check");
    EXPECT_EQ(d["port"], unit.link());
    EXPECT_GE(d["timeUs"].toDouble(-1), 0);
}

TEST(KemrulctlJson, AMissingReplyKeepsItsExitStatusAndEndsTheExchanges)
{
    // The unit never answers ?, so for both words the exchange after Q is lost.
    UnitProcess unit({"--silent", "?"});
    ASSERT_TRUE(unit.ready());
    for (const char *word : {"check", "read"}) {
        SCOPED_TRACE(word);
        const CtlRun text = kemrulctl({"--port", unit.link(), "--timeout", "300", "transact", word});
        const CtlRun json = kemrulctl({"--port", unit.link(), "--timeout", "300", "--json", "transact", word});
        EXPECT_EQ(text.exitCode, 1);
        // The JSON run must exit with the same status as the text run.
        EXPECT_EQ(json.exitCode, text.exitCode);
        const QJsonObject d = document(json);
        EXPECT_EQ(d["complete"], false);
        // Only the answered Q exchange is listed. The unanswered ? ends the list.
        EXPECT_EQ(d["exchanges"].toArray(), exchanges({{"Q", QStringLiteral("0,12345678")}}));
        // A run that did not complete carries no timing.
        EXPECT_FALSE(d.contains("timeUs"));
        EXPECT_FALSE(json.err.isEmpty());
    }
}

TEST(KemrulctlJson, RepliesKeepTheirBytesAsJsonStrings)
{
    // --garbage makes the unit send stray bytes before each reply.
    UnitProcess unit({"--garbage"});
    ASSERT_TRUE(unit.ready());
    const CtlRun r = kemrulctl({"--port", unit.link(), "--timeout", "500", "--json", "transact", "check"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each stray byte becomes the character with the same code: 0x00, 0x80, 0xA5 and 0xFF.
    const QString stray = QString(QChar(0)) + QChar(0x80) + QChar(0xA5) + QChar(0xFF);
    EXPECT_EQ(document(r)["exchanges"].toArray(),
              exchanges({{"Q", stray + QStringLiteral("0,12345678")}, {"?", stray + QStringLiteral("0,ZO64MPG")}}));
    // The NUL must appear in the output as the six-character JSON escape, not as a raw byte.
    EXPECT_TRUE(r.out.value(0).contains(QStringLiteral(R"(\u0000)"))) << r.out.value(0).toStdString();
}

// The document says what the text says, register by register and field by field.
TEST(KemrulctlJson, DriverReadAgreesWithTheText)
{
    // No options, with a unit that reports DU76, so driver registers exist.
    UnitProcess unit({}, QStringLiteral("DU76"));
    ASSERT_TRUE(unit.ready());
    const QStringList common{"--port", unit.link(), "--timeout", "500"};
    const CtlRun text = kemrulctl(common + QStringList{"driver", "read", "Y"});
    const CtlRun json = kemrulctl(common + QStringList{"--json", "driver", "read", "Y"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject d = document(json);
    EXPECT_EQ(d["axis"], "Y");
    EXPECT_EQ(d["complete"], true);
    ASSERT_EQ(text.out.value(0), QStringLiteral("CfgId=%1").arg(d["CfgId"].toInt(-1)));

    const QJsonArray registers = d["registers"].toArray();
    // The text has one line per register plus the CfgId line.
    ASSERT_EQ(registers.size() + 1, text.out.size());
    QStringList codes;
    for (int i = 0; i < registers.size(); ++i) {
        const QJsonObject reg = registers[i].toObject();
        codes << reg["code"].toString();
        // The first three space-separated words of a text line are code, name and hex.
        QString line = QStringLiteral("%1 %2 %3").arg(reg["code"].toString(), reg["name"].toString(), reg["hex"].toString());
        const QJsonObject fields = reg["fields"].toObject();
        // The text keeps the table's order of fields; compare as sets.
        QStringList fromJson;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            fromJson << it.key() + QLatin1Char('=')
                            + (it->isBool() ? (it->toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                            : QString::number(it->toInteger()));
        QStringList fromText = text.out[i + 1].split(QLatin1Char(' '));
        EXPECT_EQ(fromText.mid(0, 3).join(QLatin1Char(' ')), line);
        fromText = fromText.mid(3);
        // Sorting both lists compares the fields as sets, because the JSON object reorders them by
        // key.
        fromText.sort();
        fromJson.sort();
        EXPECT_EQ(fromJson, fromText) << line.toStdString();
    }
    // The register codes in the order the document lists them.
    EXPECT_EQ(codes, (QStringList{"00", "09", "10", "11", "13", "14", "15", "6C", "6D", "70"}));
}

TEST(KemrulctlJson, DiffListsEachDifferenceWithBothValues)
{
    UnitProcess unit({});
    ASSERT_TRUE(unit.ready());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.kset"));
    const QStringList common{"--port", unit.link(), "--timeout", "500"};
    // A backup of the unit as it stands is the baseline, so diffing against it must find nothing.
    ASSERT_EQ(kemrulctl(common + QStringList{"backup", path}).exitCode, 0);

    const CtlRun same = kemrulctl(common + QStringList{"--json", "diff", path});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_EQ(document(same)["same"], true);
    EXPECT_EQ(document(same)["differences"], QJsonArray());
    // A simulated unit started without options reports model ZO64MPG and id 12345678.
    EXPECT_EQ(document(same)["unit"], (QJsonObject{{"model", "ZO64MPG"}, {"id", "12345678"}}));

    const QString original = dir.filePath(QStringLiteral("original.kset"));
    ASSERT_TRUE(QFile::copy(path, original));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    file.close();
    // The search includes the newline, so only a key at the start of a line matches.
    const qsizetype at = content.indexOf("\nBreakDelay=");
    ASSERT_GE(at, 0);
    const qsizetype end = content.indexOf('\r', at);
    // The newline and key are 12 characters. So at + 12 is the first value character and end - at
    // - 12 is the value's length. For the line "\nBreakDelay=5\r", end is at + 13 and the value is
    // one character.
    const QByteArray unitValue = content.mid(at + 12, end - at - 12);
    // Replacing up to end, and not past it, keeps the line's CR.
    content.replace(at, end - at, "\nBreakDelay=44");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    const CtlRun text = kemrulctl(common + QStringList{"diff", path});
    const CtlRun differs = kemrulctl(common + QStringList{"--json", "diff", path});
    EXPECT_EQ(text.exitCode, 1);
    // The edited setting makes the text diff exit 1, and the JSON run must agree.
    EXPECT_EQ(differs.exitCode, text.exitCode);
    const QJsonObject d = document(differs);
    EXPECT_EQ(d["same"], false);
    EXPECT_EQ(d["file"], path);
    EXPECT_EQ(d["differences"].toArray(),
              (QJsonArray{QJsonObject{{"name", "BreakDelay"}, {"unit", QString::fromLatin1(unitValue)}, {"file", "44"}}}));

    // Two files, no unit.
    const CtlRun files = kemrulctl({"--json", "diff", original, path});
    EXPECT_EQ(files.exitCode, 1) << files.err.toStdString();
    // With two files the values sit under first and second, and both paths are listed under files.
    EXPECT_EQ(document(files),
              (QJsonObject{{"files", QJsonArray{original, path}},
                           {"same", false},
                           {"differences", QJsonArray{QJsonObject{{"name", "BreakDelay"},
                                                                  {"first", QString::fromLatin1(unitValue)},
                                                                  {"second", "44"}}}}}));
    // A file compared with itself gives same true and exit 0.
    const CtlRun sameFiles = kemrulctl({"--json", "diff", original, original});
    EXPECT_EQ(sameFiles.exitCode, 0) << sameFiles.err.toStdString();
    EXPECT_EQ(document(sameFiles)["same"], true);
}

TEST(KemrulctlJson, CommandsWithoutADocumentRefuseTheOption)
{
    QTemporaryDir dir;
    // backup, driver store and support-bundle produce no document. So --json is refused with exit
    // 2, nothing on stdout and an error on stderr.
    for (const QStringList &args : {QStringList{"--json", "backup", dir.filePath("x.kset")},
                                    QStringList{"--json", "driver", "store", "X", KEMRUL_SAMPLES_DIR "/NEMA23-3.0A.motdef"},
                                    QStringList{"--json", "support-bundle", dir.filePath("x.zip")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CtlRun r = kemrulctl(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("--json goes with"))) << r.err.toStdString();
    }
}

} // namespace
