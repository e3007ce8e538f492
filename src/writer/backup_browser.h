#pragma once

#include "storage/backup_reader.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace aurvane {

// The window `备份`: the chapters of one backup of data.edb in 小说数据备份, read-only; "恢复此章"
// brings one of them back as a new chapter.
class BackupBrowser : public QDialog
{
    Q_OBJECT
public:
    explicit BackupBrowser(QWidget *parent = nullptr);

Q_SIGNALS:
    void chapterRestoreRequested(const QString &name, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSet(int index);
    void showChapter();
    void restoreChapter();

    QComboBox *m_sets = nullptr;
    QListWidget *m_chapters = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    QPushButton *m_restore = nullptr;
    QList<BackedUpChapter> m_loaded;
};

} // namespace aurvane
