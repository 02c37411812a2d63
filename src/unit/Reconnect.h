#pragma once

#include <QString>
#include <QStringList>

namespace kemrul {

// The unit as the identity edits show it: its answer to "Q" (ID) and to "?" (model).
struct UnitIdentity
{
    QString id;
    QString model;
    bool operator==(const UnitIdentity &o) const { return id == o.id && model == o.model; }
    bool operator!=(const UnitIdentity &o) const { return !(*this == o); }
};

// From the replies of a "check" transaction, as the identity edits would show them.
UnitIdentity identityOfReplies(const QStringList &replyList);

enum class ReconnectResult { NoAnswer, SameUnit, OtherUnit };

// After a vanished device came back and was opened again: what its "check" replies say.
// `commands` is how many commands the transaction had; fewer replies is no answer.
ReconnectResult judgeReconnect(const UnitIdentity &before, const QStringList &replyList, int commands);

// Status line and activity log once the link is back: the log keeps the Czech, the status line
// is in the window's language.
extern const QString ReconnectedText;
QString reconnectedShownText();
// What the log and the operator are told when another unit answers where the lost one was.
QString otherUnitText(const UnitIdentity &before, const UnitIdentity &now);
QString otherUnitShownText(const UnitIdentity &before, const UnitIdentity &now);

} // namespace kemrul
