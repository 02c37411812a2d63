/*
 * These are the helpers behind --json. jsonOutput tests the option, printJson writes one compact
 * document per line and flushes it, and the other two build arrays of a transaction's exchanges
 * and of setting differences for the commands to embed.
 */
#include "ctl/CtlJson.h"

#include "ctl/Ctl.h"
#include "protocol/Transaction.h"
#include "unit/SettingsFile.h"

#include <QCommandLineParser>
#include <QJsonDocument>

namespace kemrul::ctl {

bool jsonOutput(const Invocation &call)
{
    return call.parser.isSet(QStringLiteral("json"));
}

void printJson(const QJsonObject &document)
{
    // Compact output keeps each document on one line, and the flush lets a reader of a running
    // status see each poll as soon as it is made.
    const QByteArray line = QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

QJsonArray exchangesJson(const TransactionEngine &engine)
{
    QJsonArray exchanges;
    // Commands are paired with replies by index and the loop stops at the last reply, so a command
    // that got no reply is not listed.
    for (int i = 0; i < engine.ReplyList.size(); ++i)
        exchanges.append(QJsonObject{{QStringLiteral("command"), engine.CommandList[i]},
                                     {QStringLiteral("reply"), engine.ReplyList[i]}});
    return exchanges;
}

QJsonArray differencesJson(const std::vector<SettingDifference> &differences, const QString &first,
                           const QString &second)
{
    QJsonArray list;
    for (const SettingDifference &d : differences)
        list.append(QJsonObject{{QStringLiteral("name"), d.key}, {first, d.unitValue}, {second, d.fileValue}});
    return list;
}

} // namespace kemrul::ctl
