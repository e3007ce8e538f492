#pragma once

#include "platform/result.h"
#include "storage/export/export_options.h"
#include "storage/novel/novel_reader.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QThread;

namespace aurvane {
class CompanionDatabase;
}

namespace aurvane {

// The window `导出作品`: the novel, a range of its chapters or the chapters selected in the list, as
// one EPUB, DOCX or TXT file. It reads the novel through its own reader with the writing window's
// chapter as it stands on screen, writes the file off the UI thread (the progress bar follows it),
// and remembers title, author and choices in the companion database.
class ExportWindow : public QDialog
{
    Q_OBJECT
public:
    // `onScreen` gives the writing window's chapter; `selected` the list positions (1 = first) to
    // offer as "所选章节", chosen from the start when there are any; `companion` may be null (nothing
    // is remembered then).
    ExportWindow(const QString &databasePath, std::function<ChapterOnScreen()> onScreen, QList<int> selected,
                 CompanionDatabase *companion, QWidget *parent = nullptr);
    ~ExportWindow() override;

    // "导出": writes the file with the window's choices; a save dialog first when no target is set.
    void startExport();
    bool isExporting() const { return m_worker != nullptr; }

Q_SIGNALS:
    // The export ended: the file is complete (`ok`), or `message` says why there is none.
    void exportFinished(bool ok, const QString &message);

protected:
    void reject() override;

private:
    void buildControls();
    void applyChoices();
    void updateEnabled();
    void chooseTarget();
    void chooseCover();
    void followFormat();
    void finishExport();
    void setWorking(bool working);
    ExportFormat format() const;
    Result<QList<NovelChapter>> pickedChapters();

    NovelReader m_reader;
    QList<int> m_selected;
    CompanionDatabase *m_companion; // its handle is asked for at each use: a fresh file may replace it
    int m_chapterCount = 0;
    QComboBox *m_format = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_range = nullptr;
    QRadioButton *m_chosen = nullptr;
    QSpinBox *m_first = nullptr;
    QSpinBox *m_last = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_author = nullptr;
    QComboBox *m_encoding = nullptr;
    QComboBox *m_lineEnds = nullptr;
    QCheckBox *m_layOut = nullptr;
    QLineEdit *m_cover = nullptr;
    QPushButton *m_coverButton = nullptr;
    QLineEdit *m_target = nullptr;
    QPushButton *m_browse = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_openFolder = nullptr;
    QPushButton *m_close = nullptr;
    QThread *m_worker = nullptr;
    std::shared_ptr<Result<>> m_outcome; // written by the worker, read once it has finished
    QString m_writtenFile;
};

} // namespace aurvane
