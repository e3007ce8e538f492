/*
 * Ties the recorder to the figure on screen and to one settings action. Signals bring only later
 * changes, so the constructor also reads the current error and figures once. The window owns this
 * object and the figure; the recorder is only borrowed.
 */
#include "writer/writing_day_figures.h"

#include "writer/chapter_text_edit.h"
#include "writer/day_recorder.h"
#include "writer/day_settings_dialog.h"
#include "writer/writing_keys.h"
#include "widgets/today_progress.h"

#include <QAction>
#include <QMenuBar>

namespace aurvane {

WritingDayFigures::WritingDayFigures(QWidget *window, ChapterTextEdit *content, ChapterParagraphs *paragraphs,
                                     QMenuBar *menu, DayRecorder *recorder)
    : QObject(window)
    , m_recorder(recorder)
    , m_progress(new TodayProgress(window))
{
    // Right of the count `透明标签2` (615..688), on the line above the text box.
    m_progress->setGeometry(700, 8, 260, 24);
    m_progress->setCursor(Qt::PointingHandCursor);
    m_progress->show();

    recorder->attach(content, paragraphs);
    connect(recorder, &DayRecorder::todayChanged, this, &WritingDayFigures::showToday);
    m_progress->setProblem(recorder->writeError());
    connect(recorder, &DayRecorder::writeErrorChanged, m_progress, &TodayProgress::setProblem);

    QAction *settings = menu->addAction(QStringLiteral("日更设置"));
    settings->setObjectName(QStringLiteral("日更设置"));
    // The key table has no row of the text box for this key, so the box does not claim it and the
    // action alone answers.
    settings->setShortcut(writingMenuShortcut(WritingCommand::DaySettings));
    window->addAction(settings); // the menu bar stays hidden; the shortcut works on the window
    connect(settings, &QAction::triggered, window, [window, recorder] { editDaySettings(window, recorder); });
    // A click goes through the action, so both ways open the dialog by one connection.
    connect(m_progress, &TodayProgress::clicked, settings, &QAction::trigger);
    m_progress->setHint(QStringLiteral("日更设置：F8 或单击这里"));
    showToday();
}

void WritingDayFigures::showToday()
{
    // Both numbers are read afresh at each signal; no copy is kept here.
    m_progress->setFigures(m_recorder->today().netChars, m_recorder->today().goal);
}

} // namespace aurvane
