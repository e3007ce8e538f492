#pragma once

#include "staged_data.h"
#include "writer/writing_window.h"

#include <QPointer>

#include <memory>

class QListWidget;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace aurvane {
class ChapterBook;
class CompanionDatabase;
class DayRecorder;
}

namespace aurvane::bench {

// The real writing window on a staged chapter database, shown maximized and active, as start-up
// leaves it: with the daily figures following the typing, unless `withDayFigures` is false (their
// cost is measured against a window without them).
class WriterHarness
{
public:
    explicit WriterHarness(const QList<ChapterRecord> &chapters, bool withDayFigures = true);
    ~WriterHarness();

    bool isReady() const { return m_window != nullptr; }
    WritingWindow *window() const { return m_window; }
    ChapterBook *book() const { return m_book.get(); }
    QPlainTextEdit *content() const;
    QListWidget *list() const;
    // The auto-save timer `时钟2`, which a change arms for 1 ms later.
    QTimer *autoSaveTimer() const;

    // Selects a chapter as a click in the list would, then lets every handler run.
    void select(int row);
    // Makes the window active with the caret in the chapter text (the focus aid puts it at the end).
    void focusContent();

private:
    StagedProgramDir m_dir;
    std::unique_ptr<ChapterBook> m_book;
    std::unique_ptr<CompanionDatabase> m_dayDb;
    std::unique_ptr<DayRecorder> m_days;
    QPointer<WritingWindow> m_window;
};

// A bare QPlainTextEdit in a window of its own, with the font, palette, size and place of the writing
// window's chapter box: the reference the writing window is measured against.
class BareBox
{
public:
    explicit BareBox(const QPlainTextEdit *like);
    ~BareBox();

    QPlainTextEdit *edit() const { return m_edit; }
    // Makes its window active with the caret at the end of the text.
    void focusEnd();

private:
    QWidget *m_window;
    QPlainTextEdit *m_edit;
};

void activate(QWidget *window, QWidget *focus);

} // namespace aurvane::bench
