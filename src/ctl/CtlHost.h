#pragma once

#include "protocol/Transaction.h"

#include <QString>
#include <QStringList>

namespace kemrul::ctl {

// The engine's host on the command line: one link, a fixed prefix, no windows.
class CtlHost : public TransactionHost
{
public:
    CtlHost(QString prefix, Link *link) : m_prefix(std::move(prefix)), m_link(link) {}

    QString commandPrefix() override { return m_prefix; }
    Link *linkInUse() override { return m_link; }

    // The read and write lists are built by the register map from a picture of the window's
    // controls. Once a stored or default picture can be had without windows, build them here
    // and drop the word from needsControls.
    QStringList readList() override { return {}; }
    QStringList writeList() override { return {}; }

    // Words whose command lists need the window's controls, which the command line lacks.
    static bool needsControls(const QString &word)
    {
        return word == QLatin1String("read") || word == QLatin1String("write");
    }

private:
    QString m_prefix;
    Link *m_link;
};

} // namespace kemrul::ctl
