#include "shell/day_figures_hookup.h"

#include "pages/day_panel.h"
#include "shell/day_record_export.h"
#include "storage/companion_database.h"
#include "storage/data_paths.h"
#include "storage/day_history.h"
#include "storage/novel/novel_reader.h"
#include "storage/shape/banked_chapters.h"
#include "widgets/today_progress.h"
#include "writer/model/live_count.h"
#include "writer/day_recorder.h"
#include "writer/day_settings_dialog.h"

#include <QDir>
#include <QEvent>


namespace aurvane {
namespace {
// While the panel is out of sight it catches up at most this often.
constexpr int kCatchUpDelayMs = 2'000;
} // namespace

DayFiguresHookup::DayFiguresHookup(QObject *parent)
    : QObject(parent)
{
    m_catchUp.setSingleShot(true);
    m_catchUp.setInterval(kCatchUpDelayMs);
    connect(&m_catchUp, &QTimer::timeout, this, &DayFiguresHookup::updatePanel);
}

DayFiguresHookup::~DayFiguresHookup() = default;

Result<> DayFiguresHookup::start(CompanionDatabase *db, std::optional<DayCount> counted)
{
    if (!db->isOpen())
        return Result<>::failure(QStringLiteral("无法使用“%1”。").arg(QDir::toNativeSeparators(db->path())));
    m_db = db;
    m_recorder = std::make_unique<DayRecorder>(db);
    return m_recorder->start(paths::chapterDatabase(), counted);
}

void DayFiguresHookup::showOn(DayPanel *panel, QWidget *window)
{
    m_panel = panel;
    m_window = window;
    window->installEventFilter(this);
    connect(m_recorder.get(), &DayRecorder::todayChanged, this, &DayFiguresHookup::refreshPanel);
    connect(m_recorder.get(), &DayRecorder::settingsChanged, this, &DayFiguresHookup::refreshPanel);
    connect(m_recorder.get(), &DayRecorder::settingsChanged, this, &DayFiguresHookup::refreshBank);
    connect(panel, &DayPanel::settingsRequested, this, [this] { editDaySettings(m_window, m_recorder.get()); });
    connect(panel, &DayPanel::exportRequested, this, [this] { exportDayRecord(m_window, m_recorder->days()); });
    panel->progress()->setProblem(m_recorder->writeError());
    connect(m_recorder.get(), &DayRecorder::writeErrorChanged, panel->progress(), &TodayProgress::setProblem);
    panel->show();
    m_panelStale = true;
    refreshPanel();
    refreshBank();
}

void DayFiguresHookup::refreshBank()
{
    if (!m_panel || !m_db || !m_db->isOpen())
        return;
    if (!m_novel)
        m_novel = std::make_unique<NovelReader>(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = m_novel->chapters();
    if (!chapters)
        return; // the line keeps what it said; the writing window reports a chapter database that fails
    const BankedChapters bank = bankedChapters(chapters.value(), readNovelShape(m_db->handle()),
                                               liveCount);
    m_panel->setBank(bank.chapters, bank.characters, bank.daysAt(m_recorder->settings().goal));
}

void DayFiguresHookup::refreshPanel()
{
    if (!m_panel || !m_window)
        return;
    // While the author types in the writing window the panel is out of sight: it catches up every few
    // seconds and at once when the main window takes the input again, not at every tick.
    if (!m_window->isEnabled() || !m_window->isActiveWindow()) {
        m_panelStale = true;
        if (!m_catchUp.isActive())
            m_catchUp.start();
        return;
    }
    m_catchUp.stop();
    updatePanel();
}

void DayFiguresHookup::updatePanel()
{
    if (!m_panel)
        return;
    m_panelStale = false;
    m_panel->setFigures(DayHistory(m_recorder->days(), m_recorder->today().day), m_recorder->settings());
}

bool DayFiguresHookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::EnabledChange || event->type() == QEvent::WindowActivate)) {
        if (m_panelStale)
            refreshPanel();
        // The states change in the writing window, while the main window waits behind it.
        if (m_window->isEnabled() && m_window->isActiveWindow())
            refreshBank();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace aurvane
