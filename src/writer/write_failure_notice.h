#pragma once

#include <QLabel>

namespace aurvane {

// Tells the author, without a box, that the chapter update or the auto-save cannot write: a red band
// over the count area says what failed and why, its tooltip names the file. A box on every retry
// (each tick) would stop the author; the band goes as soon as that write succeeds again.
class WriteFailureNotice : public QLabel
{
    Q_OBJECT
public:
    enum class Write { ChapterUpdate, AutoSave };

    // `countArea` is the top left of the count area the band covers.
    WriteFailureNotice(QWidget *window, const QPoint &countArea);

    // Writing `bytes` bytes to `file` failed; `detail` is the fuller text for the tooltip (may be empty).
    // The band gives a short reason found on the disk (a missing folder, no room, no right).
    void setFailed(Write write, const QString &file, qint64 bytes, const QString &detail);
    void setSucceeded(Write write);

private:
    struct Failure {
        bool active = false;
        QString reason;
        QString file;
        QString detail;
        bool operator==(const Failure &) const = default;
    };
    void refresh();

    QPoint m_countArea;
    Failure m_failures[2]; // by Write
};

} // namespace aurvane
