#pragma once

#include "base/RunState.h"
#include "driver/DriverHost.h"
#include "driver/DriverTransfer.h"
#include "protocol/Transaction.h"
#include "unit/RegisterMap.h"

#include <QString>
#include <QStringList>

namespace kemrul::ctl {

// The engine's host on the command line: one link, a fixed prefix, no windows.
class CtlHost : public TransactionHost
{
public:
    CtlHost(QString prefix, Link *link, const RunState &state)
        : m_prefix(std::move(prefix)), m_link(link), m_state(state)
    {
    }

    QString commandPrefix() override { return m_prefix; }
    Link *linkInUse() override { return m_link; }

    // The read list depends only on the flags the identification left in the state.
    QStringList readList() override { return BuildReadList(m_state); }
    // Built from the controls a settings file filled (restore); empty without them.
    QStringList writeList() override
    {
        if (!m_controls)
            return {};
        RunState state = m_state;
        return BuildWriteList(*m_controls, state, m_rows);
    }
    void setWriteControls(const ControlSnapshot *controls) { m_controls = controls; }
    // Only the commands of these rows (restore --only); null for every row.
    void setWriteRows(const std::vector<const StoredParameter *> *rows) { m_rows = rows; }
    // Axes whose driver records the write stores, bit 0 for X.
    unsigned driverAxes = 0xF;

    // A unit with integrated drivers: the engine stores the driver records before the write list.
    void setDriverHost(DriverHost *host) { m_driverHost = host; }
    DriverStoreOutcome storeDriversInUnit() override
    {
        return m_driverHost ? SaveDriverConfigsToUnit(*m_driverHost, driverAxes) : DriverStoreOutcome{};
    }

    // The write list is built from parameter values: only a settings file gives them (restore).
    static bool needsSettingsFile(const QString &word) { return word == QLatin1String("write"); }

    // The read list follows from the model, so the unit has to say what it is first.
    static bool identifiesFirst(const QString &word) { return word == QLatin1String("read"); }

private:
    QString m_prefix;
    Link *m_link;
    const RunState &m_state;
    const ControlSnapshot *m_controls = nullptr;
    const std::vector<const StoredParameter *> *m_rows = nullptr;
    DriverHost *m_driverHost = nullptr;
};

// The driver transfers' host on the command line: the link, always open.
class CtlDriverHost : public DriverHost
{
public:
    explicit CtlDriverHost(Link *link) : m_link(link) {}
    Link *driverLink() override { return m_link; }
    bool portOpen() override { return true; }

private:
    Link *m_link;
};

} // namespace kemrul::ctl
