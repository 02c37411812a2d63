#pragma once

#include "link/UsbBackend.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace kemrul::test {

// What a fake device and backend do. Failures are keyed by the call's name ("count",
// "description", "open", "data", "flow", "baud", "reset", "purgeReceive", "purgeTransmit",
// "timeouts", "queue", "read", "write", "close") and give that status.
struct FakeUsbScript
{
    QStringList descriptions;
    QHash<QString, int> failures;
    // Pieces that become readable one per queue query; an empty piece is a quiet query.
    std::deque<QByteArray> incoming;
    bool goneOnQueue = false;          // the device vanishes at the first queue query
    QList<QByteArray> written;
    QList<std::uint32_t> readSizes;    // sizes asked of read()
    QStringList opened;                // descriptions opened
    QList<int> openedIndexes;          // their positions in the listing
    QList<std::uint32_t> baudRates;
    QStringList calls;                 // every device call by name, in order
};

class FakeUsbBackend : public UsbBackend
{
public:
    explicit FakeUsbBackend(FakeUsbScript &script) : m_script(script) {}
    int deviceCount(std::uint32_t &count) override;
    int description(std::uint32_t index, QString &text) override;
    int open(int index, const QString &description, std::unique_ptr<UsbDevice> &device) override;

private:
    FakeUsbScript &m_script;
};

} // namespace kemrul::test
