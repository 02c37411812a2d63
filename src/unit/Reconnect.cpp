/*
 * Checks whether a reopened device answers as the same unit and builds the texts for both
 * outcomes. The identity is taken from the replies of a "check" transaction and compared with the
 * one kept from before the loss. Each message comes in two forms from one source string marked
 * with QT_TRANSLATE_NOOP: the untranslated text for the log, and a translation under the
 * "kemrul::Reconnect" context for the status line.
 */
#include "unit/Reconnect.h"

#include <QCoreApplication>

namespace kemrul {

namespace {

const char *const Reconnected = QT_TRANSLATE_NOOP("kemrul::Reconnect", "Spojení obnoveno");
const char *const OtherUnit =
    QT_TRANSLATE_NOOP("kemrul::Reconnect",
                      "Spojení obnoveno, ale odpovídá jiná jednotka: %1, ID %2 (předtím %3, ID %4). "
                      "Okno ukazuje dál nastavení předchozí jednotky; tlačítko „Načíst z QDX“ načte "
                      "nastavení této.");

} // namespace

const QString ReconnectedText = QString::fromUtf8(Reconnected);

QString reconnectedShownText()
{
    return QCoreApplication::translate("kemrul::Reconnect", Reconnected);
}

// QStringList::value gives an empty string for a missing reply, so a short list yields empty
// fields rather than failing; the first two characters of each reply are dropped, and the ID keeps
// at most eight.
UnitIdentity identityOfReplies(const QStringList &replyList)
{
    // The same characters the identity edits take.
    return {replyList.value(0).mid(2, 8), replyList.value(1).mid(2)};
}

ReconnectResult judgeReconnect(const UnitIdentity &before, const QStringList &replyList, int commands)
{
    // Zero commands means nothing was asked, and fewer replies than commands means the unit did
    // not answer them all; extra replies are still judged.
    if (commands == 0 || replyList.size() < commands)
        return ReconnectResult::NoAnswer;
    return identityOfReplies(replyList) == before ? ReconnectResult::SameUnit : ReconnectResult::OtherUnit;
}

QString otherUnitText(const UnitIdentity &before, const UnitIdentity &now)
{
    // The placeholders take the new unit's model and ID first, then the previous unit's.
    return QString::fromUtf8(OtherUnit).arg(now.model, now.id, before.model, before.id);
}

QString otherUnitShownText(const UnitIdentity &before, const UnitIdentity &now)
{
    return QCoreApplication::translate("kemrul::Reconnect", OtherUnit).arg(now.model, now.id, before.model, before.id);
}

} // namespace kemrul
