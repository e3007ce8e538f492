#pragma once

#include "platform/result.h"
#include "writer/model/day_count.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace aurvane {

class CompanionDatabase;
class DayPanel;
class DayRecorder;
class NovelReader;

// Brings the daily figures up beside the windows: the companion database, the recorder, and the home
// page's panel with its settings and export buttons. Without the database the program writes on
// without daily figures.
class DayFiguresHookup : public QObject
{
    Q_OBJECT
public:
    explicit DayFiguresHookup(QObject *parent = nullptr);
    ~DayFiguresHookup() override;

    // Starts today's figures in the companion database the time machine has opened (one connection, so
    // a file set aside by either is left by both), on the chapter database's texts: `counted` when
    // they were counted already.
    Result<> start(CompanionDatabase *db, std::optional<DayCount> counted = std::nullopt);
    DayRecorder *recorder() const { return m_recorder.get(); }

    // The panel shows the figures; `window` is the main window it lives in (dialogs open over it, and
    // while it is disabled the panel is brought up to date only when it takes the input again).
    void showOn(DayPanel *panel, QWidget *window);
    // The 存稿 line again (chapter states changed, or the main window takes the input again).
    void refreshBank();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshPanel();
    void updatePanel();

    CompanionDatabase *m_db = nullptr;
    std::unique_ptr<NovelReader> m_novel; // the banked chapters' texts, kept decoded between reads
    std::unique_ptr<DayRecorder> m_recorder;
    QPointer<DayPanel> m_panel;
    QPointer<QWidget> m_window;
    bool m_panelStale = false;
    QTimer m_catchUp;
};

} // namespace aurvane
