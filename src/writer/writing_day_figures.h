#pragma once

#include <QObject>

class QMenuBar;
class QWidget;

namespace aurvane {

class ChapterParagraphs;
class ChapterTextEdit;
class DayRecorder;
class TodayProgress;

// The writing window's part of the daily figures: today's figure beside the chapter count, the menu
// item "日更设置" (F8; a click on the figure does the same), and the recorder following the text box.
// The window's chapter update tick has the recorder write the figures.
class WritingDayFigures : public QObject
{
    Q_OBJECT
public:
    WritingDayFigures(QWidget *window, ChapterTextEdit *content, ChapterParagraphs *paragraphs, QMenuBar *menu,
                      DayRecorder *recorder);

    TodayProgress *progress() const { return m_progress; }
    DayRecorder *recorder() const { return m_recorder; }

private:
    void showToday();

    DayRecorder *m_recorder;
    TodayProgress *m_progress;
};

} // namespace aurvane
