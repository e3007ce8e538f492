#pragma once

#include "storage/day_figures_store.h"
#include "writer/model/day_count.h"
#include "writer/model/day_tracker.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace aurvane {

class ChapterParagraphs;
class ChapterTextEdit;
class CompanionDatabase;

// Keeps the day's figures while the author writes: follows the chapter text box (typed and pasted
// characters, active time), works out the novel's total at every chapter update tick and writes the
// changed days into the companion database then. A failure to write is reported and tried again at the
// next tick; it never stops the typing.
class DayRecorder : public QObject
{
    Q_OBJECT
public:
    // `db`: the open companion database (its migrations made the day tables); `clock` defaults to the
    // system clock.
    explicit DayRecorder(CompanionDatabase *db, DayTracker::Clock clock = {}, QObject *parent = nullptr);

    // Reads the settings and the novel's total from the chapter database, and today's figures stored by
    // an earlier run; fails when the chapter texts cannot be read. `counted`: the novel's count already
    // taken from the same file (start-up counts it while the loading window runs).
    Result<> start(const QString &chapterDatabasePath, std::optional<DayCount> counted = std::nullopt);
    // The count of every live chapter as its record holds it. Any thread.
    static Result<DayCount> countLiveChapters(const QString &chapterDatabasePath);

    // Follows the writing window's chapter text box: its edits, and its paragraphs for the count.
    void attach(ChapterTextEdit *content, ChapterParagraphs *paragraphs);

    // The writing window's chapter changes, around the moment the box's text is replaced:
    void chapterLeaving(); // the chapter shown stays in the novel
    void chapterDropped(); // the chapter shown was deleted: its characters leave the novel
    void chapterShown();   // the box shows a chapter of the novel now (a new one is empty)
    // A chapter not on screen was changed by the program (a replace across the novel, its undo): the
    // novel's total follows; nothing of it was typed or pasted.
    void otherChapterChanged(QStringView before, QStringView after);
    // A chapter that was not in the novel joins it with this text (from the recycle bin, a backup):
    // before it is shown, so that its characters count as the novel's again.
    void chapterJoining(const QString &text);

    // The chapter update tick: settles the figures and writes the days that changed.
    void tick();
    // The novel and the stored days were replaced under the window (a sync merged another computer's
    // chapters and days in): the figures go on from what is stored now, as at start-up, with the chapter
    // on screen still counted as the box shows it. Call tick() before the replacement, so that nothing
    // of today is only in memory.
    Result<> novelReplaced(const QString &chapterDatabasePath);

    const DayFigures &today() const { return m_tracker.today(); }
    const DaySettings &settings() const { return m_settings; }
    // Stores and applies them; nothing changes when they could not be stored.
    Result<> setSettings(const DaySettings &settings);
    // The stored days from `from` to `to` with today's figures as they stand now.
    QList<DayFigures> days(QDate from = {}, QDate to = {}) const;
    // The last write's failure, and what the companion database told about its file; empty when the
    // figures are stored and all is well.
    QString writeError() const { return m_writeError; }
    // A sentence about the companion file to keep on show beside the figures (from its opening).
    void setNotice(const QString &notice);

Q_SIGNALS:
    // Today's figures changed (after a change of the chapter on screen or a tick), or a new day began.
    void todayChanged();
    void settingsChanged();
    void writeErrorChanged(const QString &error);

private:
    void onEditStarting();
    void onEdited(const QString &typed, const QString &pasted);
    DayCount boxCount() const;
    qint64 novelTotal();
    void rollOverIfDue();
    void beginDay(QDate day, qint64 total);
    void writeDays();
    void reportIfChanged();

    // The store on the database's handle of the moment: a damaged file set aside brings a fresh one.
    DayFiguresStore store() const;

    CompanionDatabase *m_db;
    DayTracker m_tracker;
    DaySettings m_settings;
    QPointer<ChapterTextEdit> m_content;
    QPointer<ChapterParagraphs> m_paragraphs;
    DayCount m_others; // every live chapter except the one in the box, as stored
    DayCount m_shown;  // the box's chapter at its last count
    bool m_hasShown = false;
    bool m_boxChanged = false;
    DayFigures m_lastReported;
    QString m_writeError;
    QString m_notice;
};

} // namespace aurvane
