#pragma once
// --json: one JSON document per run on stdout (one per poll, one per line, for a running
// status), written by Qt's JSON classes. QJsonObject keeps its keys sorted, so two runs diff line
// by line. The exit status is the text output's; what goes to stderr stays text.
#include <QJsonArray>
#include <QJsonObject>

#include <vector>

namespace kemrul {
class TransactionEngine;
struct SettingDifference;
} // namespace kemrul

namespace kemrul::ctl {

struct Invocation;

// The option is set; the command has checked that it takes it.
bool jsonOutput(const Invocation &call);

// The document on one line.
void printJson(const QJsonObject &document);

// Each exchange of the engine's last transaction as {"command", "reply"}; the reply as it came.
QJsonArray exchangesJson(const TransactionEngine &engine);

// Each difference as {"name", <first>: the value there, <second>: the value there}: "unit" and
// "file" for a unit against a file, "first" and "second" for two files.
QJsonArray differencesJson(const std::vector<SettingDifference> &differences, const QString &first,
                           const QString &second);

} // namespace kemrul::ctl
