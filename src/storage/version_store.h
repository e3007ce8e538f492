#pragma once

#include "platform/result.h"
#include "storage/character_counter.h"
#include "storage/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace aurvane {

class ChapterIdentities;
class CompanionDatabase;

// Why a version was taken; shown beside it in the history.
enum class VersionReason {
    LeftChapter = 1,     // another chapter selected, 新增, 删除, the window closed or hidden
    StillChanging = 2,   // every five minutes while the chapter keeps changing
    BeforeHalfWidth = 3, // before F12 turns full-width punctuation into half-width
    BeforeRestore = 4,   // before a version or a recycled chapter replaces the text
    BeforeBigEdit = 5,   // before an edit that removes 200 characters or more at once
    Daily = 6,           // the first start of a day
    BeforeReplace = 7,   // before a replace across the novel changes the chapter
    BeforeLayout = 8,    // before 一键排版 lays the chapter out
    OtherComputer = 9,   // the text another computer wrote while this one changed the chapter too
};
QString versionReasonText(VersionReason reason);

struct VersionInfo {
    qint64 id = 0;
    QDateTime taken;
    VersionReason reason = VersionReason::LeftChapter;
    QString name;
    qint64 chars = 0;   // as the live count counts
    qint64 added = 0;   // characters added and removed against the version before
    qint64 removed = 0;
};

// The versions of every chapter: a chapter's name and text at one moment, the text stored once however
// many versions share it. Chapters are named by their record number in data.edb.
class VersionStore
{
public:
    VersionStore(CompanionDatabase *db, ChapterIdentities *identities, WallClock clock = systemNow,
                 CharacterCounter counter = countCharacters);

    // Takes a version unless the text equals the chapter's newest one. True when one was stored.
    bool take(qint64 recno, const QString &name, const QString &text, VersionReason reason);

    // The chapter's versions, newest first, without their texts.
    QList<VersionInfo> versions(qint64 recno);
    // The version's whole text, or why it cannot be read (a damaged file): how every reader gets one.
    Result<QString> read(qint64 versionId) const;
    QString text(qint64 versionId, bool *ok = nullptr) const;
    // Whether the text equals the newest version of the chapter (nothing to take).
    bool isNewest(qint64 recno, const QString &text);

    // Applies the keeping rule to every chapter's versions and frees the space of dropped texts.
    // Returns how many versions were dropped.
    int thin();

private:
    struct Newest {
        QByteArray hash;
        qint64 textId = 0; // 0 when its text cannot be read: the next one is then stored whole
        QString text;      // kept for the chapter last versioned only
    };
    Newest newestOf(qint64 chapterId);

    CompanionDatabase *m_db;
    ChapterIdentities *m_identities;
    WallClock m_clock;
    CharacterCounter m_counter;
    QHash<qint64, QByteArray> m_newestHash;
    qint64 m_lastChapter = 0;
    qint64 m_lastTextId = 0;
    QString m_lastText;
    int m_generation = -1;
};

} // namespace aurvane
