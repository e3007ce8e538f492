#pragma once

#include "storage/sync/sync_transport.h"

#include <QString>
#include <QStringList>

namespace aurvane {

// A lease, not a lock: while a computer writes in the novel it refreshes lease-<its id>.json in the
// sync folder every minute. Another computer that starts sees a lease younger than three minutes (by
// the server's clock: the file's time against the answer's date) and tells the author; it goes on
// all the same, as merging keeps both sides' text.
class SyncLease
{
public:
    static constexpr int kRefreshSeconds = 60;
    static constexpr int kValidSeconds = 180;

    SyncLease(SyncTransport *transport, QString deviceId, QString deviceName);

    TransportResult<> refresh();
    // At the end of a writing session: the lease goes at once instead of lapsing.
    TransportResult<> release();
    // The names of the other computers whose lease holds now.
    TransportResult<QStringList> othersWriting();

    QString fileName() const;

private:
    SyncTransport *m_transport;
    QString m_deviceId;
    QString m_deviceName;
};

// "另一台电脑（名称）正在写这部小说"
QString otherComputerWritingText(const QString &deviceName);

} // namespace aurvane
