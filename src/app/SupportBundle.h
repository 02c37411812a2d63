#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace kemrul {

// One file of the support bundle: its name inside the archive and its content.
struct BundleFile
{
    QString name;
    QByteArray content;
};

// What an operator sends when asking for help: the activity log, def/ports, def/lastport, the
// newest automatic backup, the versions of the utility, Qt and the system, and the serial and
// USB devices the utility sees. A file that is not there is named as missing in "about.txt".
// `program` names who made it ("kemrulconfig", "kemrulctl").
std::vector<BundleFile> GatherSupportBundle(const QString &program);

// Writes the files into a zip archive at `path`, replacing it atomically: a failure leaves an
// old file whole and throws Error naming the file and the reason.
void WriteZipArchive(const QString &path, const std::vector<BundleFile> &files, const QDateTime &time);

// Gathers and writes; returns the names of the archive's files.
QStringList WriteSupportBundle(const QString &path, const QString &program);

} // namespace kemrul
