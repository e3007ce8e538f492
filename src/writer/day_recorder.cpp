#include "writer/day_recorder.h"

#include "storage/chapter_book.h"
#include "storage/companion_database.h"
#include "storage/live_chapter_texts.h"
#include "writer/chapter_paragraphs.h"
#include "writer/chapter_text_edit.h"

#include <QDateTime>

namespace aurvane {

DayRecorder::DayRecorder(CompanionDatabase *db, DayTracker::Clock clock, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_tracker(clock ? std::move(clock) : DayTracker::Clock(&QDateTime::currentMSecsSinceEpoch))
{
}

DayFiguresStore DayRecorder::store() const
{
    return DayFiguresStore(m_db);
}

Result<DayCount> DayRecorder::countLiveChapters(const QString &chapterDatabasePath)
{
    DayCount all;
    const Result<> read = readLiveChapterTexts(chapterDatabasePath, [&all](const QString &text) { all += dayCount(text); });
    if (!read)
        return Result<DayCount>::failure(read.message());
    return all;
}

Result<> DayRecorder::start(const QString &chapterDatabasePath, std::optional<DayCount> counted)
{
    m_settings = store().settings();
    const Result<DayCount> all = counted ? Result<DayCount>(*counted) : countLiveChapters(chapterDatabasePath);
    m_others = all ? all.value() : DayCount{};
    beginDay(m_tracker.dayNow(m_settings.dayStartHour), novelTotal());
    m_lastReported = today();
    return all ? Result<>() : Result<>::failure(all.message());
}

Result<> DayRecorder::novelReplaced(const QString &chapterDatabasePath)
{
    m_settings = store().settings();
    const Result<DayCount> all = countLiveChapters(chapterDatabasePath);
    if (!all)
        return Result<>::failure(all.message()); // the figures keep counting from what they knew
    // The records hold the chapter on screen as of the write before the merge; the box holds it still.
    m_others = all.value();
    if (m_hasShown) {
        m_shown = boxCount();
        m_others -= m_shown;
        m_boxChanged = false;
    }
    beginDay(m_tracker.dayNow(m_settings.dayStartHour), novelTotal());
    m_lastReported = today();
    Q_EMIT todayChanged();
    return {};
}

void DayRecorder::attach(ChapterTextEdit *content, ChapterParagraphs *paragraphs)
{
    m_content = content;
    m_paragraphs = paragraphs;
    connect(content, &ChapterTextEdit::authorEditStarting, this, &DayRecorder::onEditStarting);
    connect(content, &ChapterTextEdit::authorEdited, this, &DayRecorder::onEdited);
    // Today's figure follows the change at once, so that it is drawn with the key that changed it
    // (a repaint of its own at the tick costs more than the key on a real display); the tick writes it.
    connect(paragraphs, &ChapterParagraphs::changed, this, [this] {
        m_boxChanged = true;
        m_tracker.setNovelTotal(novelTotal());
        reportIfChanged();
    });
}

DayCount DayRecorder::boxCount() const
{
    if (!m_content || !m_paragraphs)
        return {};
    // As the chapter update stores the text: without its leading spaces, of which the full-width ones
    // count (and are no punctuation).
    DayCount count = m_paragraphs->totals();
    count.characters -= m_paragraphs->leadingFullWidthSpaces();
    return count;
}

qint64 DayRecorder::novelTotal()
{
    if (m_hasShown && m_boxChanged) {
        m_shown = boxCount();
        m_boxChanged = false;
    }
    DayCount total = m_others;
    if (m_hasShown)
        total += m_shown;
    return total.value(m_settings.countPunctuation);
}

void DayRecorder::chapterLeaving()
{
    if (m_hasShown)
        m_others += boxCount();
    m_hasShown = false;
}

void DayRecorder::chapterDropped()
{
    m_hasShown = false;
}

void DayRecorder::otherChapterChanged(QStringView before, QStringView after)
{
    m_others -= dayCount(withoutLeadingSpaces(before));
    m_others += dayCount(withoutLeadingSpaces(after));
}

void DayRecorder::chapterJoining(const QString &text)
{
    // As the chapter record stores it, like the others: without its leading spaces.
    m_others += dayCount(withoutLeadingSpaces(text));
}

void DayRecorder::chapterShown()
{
    m_shown = boxCount();
    m_others -= m_shown;
    m_hasShown = true;
    m_boxChanged = false;
}

void DayRecorder::beginDay(QDate day, qint64 total)
{
    m_tracker.begin(day, m_settings.dayStartHour, total, store().day(day), m_settings.goal);
}

void DayRecorder::rollOverIfDue()
{
    if (!m_tracker.dayIsOver())
        return;
    // The day that ends keeps everything written up to now; the new one starts from the same total.
    const qint64 total = novelTotal();
    m_tracker.setNovelTotal(total);
    beginDay(m_tracker.dayNow(m_settings.dayStartHour), total);
    writeDays();
    Q_EMIT todayChanged();
}

void DayRecorder::onEditStarting()
{
    rollOverIfDue();
}

void DayRecorder::onEdited(const QString &typed, const QString &pasted)
{
    const bool split = !m_settings.countPunctuation;
    if (!typed.isEmpty())
        m_tracker.addTyped(dayCount(typed, split).value(m_settings.countPunctuation));
    if (!pasted.isEmpty())
        m_tracker.addPasted(dayCount(pasted, split).value(m_settings.countPunctuation));
    m_tracker.noteActivity();
}

void DayRecorder::tick()
{
    rollOverIfDue();
    m_tracker.setNovelTotal(novelTotal());
    writeDays();
    reportIfChanged();
}

void DayRecorder::reportIfChanged()
{
    if (!(today() == m_lastReported)) {
        m_lastReported = today();
        Q_EMIT todayChanged();
    }
}

void DayRecorder::writeDays()
{
    const QList<DayFigures> days = m_tracker.unwritten();
    if (days.isEmpty())
        return;
    DayFiguresStore target = store();
    Result<> written = target.writeDays(days);
    // A damaged or read-only file is set aside for a fresh one: today's figures go there at once.
    if (!written && m_db->recoverFromWriteFailure(target.failedCode()))
        written = store().writeDays(days);
    if (written)
        m_tracker.markWritten(); // otherwise they stay unwritten: the next tick tries again
    if (const QString told = m_db->takeMessage(); !told.isEmpty())
        m_notice = told; // what happened to the file stays on show for the run
    QString error = m_notice;
    if (!written)
        error += (error.isEmpty() ? QString() : QStringLiteral("\n")) + written.message();
    if (error != m_writeError) {
        m_writeError = error;
        Q_EMIT writeErrorChanged(error);
    }
}

void DayRecorder::setNotice(const QString &notice)
{
    m_notice = notice;
    if (notice != m_writeError) {
        m_writeError = notice;
        Q_EMIT writeErrorChanged(notice);
    }
}

Result<> DayRecorder::setSettings(const DaySettings &settings)
{
    const DaySettings before = m_settings;
    if (const Result<> saved = store().saveSettings(settings); !saved)
        return saved;
    const qint64 totalBefore = novelTotal();
    m_tracker.setNovelTotal(totalBefore);
    m_settings = settings;
    // The counts keep their punctuation apart whatever the setting: only the total changes.
    if (settings.countPunctuation != before.countPunctuation)
        m_tracker.rebase(novelTotal());
    if (settings.dayStartHour != before.dayStartHour) {
        // The boundary moved: the current day may have ended already, or only its end changed.
        const QDate day = m_tracker.dayNow(settings.dayStartHour);
        if (day == today().day)
            m_tracker.begin(day, settings.dayStartHour, novelTotal(), today(), settings.goal);
        else
            beginDay(day, novelTotal());
    }
    m_tracker.setGoal(settings.goal);
    writeDays();
    m_lastReported = today();
    Q_EMIT settingsChanged();
    Q_EMIT todayChanged();
    return {};
}

QList<DayFigures> DayRecorder::days(QDate from, QDate to) const
{
    QList<DayFigures> result = store().days(from, to);
    const DayFigures &now = today();
    if (from.isValid() && (now.day < from || now.day > to))
        return result;
    for (DayFigures &day : result) {
        if (day.day == now.day) {
            day = now;
            return result;
        }
    }
    result.append(now);
    std::sort(result.begin(), result.end(), [](const DayFigures &a, const DayFigures &b) { return a.day < b.day; });
    return result;
}

} // namespace aurvane
