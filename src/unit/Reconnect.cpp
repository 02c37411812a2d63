#include "unit/Reconnect.h"

namespace kemrul {

const QString ReconnectedText = QStringLiteral("Spojení obnoveno");

UnitIdentity identityOfReplies(const QStringList &replyList)
{
    // The same characters the identity edits take.
    return {replyList.value(0).mid(2, 8), replyList.value(1).mid(2)};
}

ReconnectResult judgeReconnect(const UnitIdentity &before, const QStringList &replyList, int commands)
{
    if (commands == 0 || replyList.size() < commands)
        return ReconnectResult::NoAnswer;
    return identityOfReplies(replyList) == before ? ReconnectResult::SameUnit : ReconnectResult::OtherUnit;
}

QString otherUnitText(const UnitIdentity &before, const UnitIdentity &now)
{
    return QString::fromUtf8("Spojení obnoveno, ale odpovídá jiná jednotka: %1, ID %2 (předtím %3, ID %4). "
                             "Okno ukazuje dál nastavení předchozí jednotky; tlačítko „Načíst z QDX“ načte "
                             "nastavení této.")
        .arg(now.model, now.id, before.model, before.id);
}

} // namespace kemrul
