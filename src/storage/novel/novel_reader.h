#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

struct sqlite3;

namespace aurvane {

// One live chapter of the novel, as the chapter list shows it.
struct NovelChapter {
    int position = 0; // 1 is the first row of the chapter list
    qint64 recno = 0; // its record in data.edb: the chapter's identity while the program runs
    QString name;
    QString text; // widget form: LF line breaks, as the text box holds it
};

// The chapter on screen as the writing window holds it: newer than its record by up to one tick.
struct ChapterOnScreen {
    qint64 recno = 0; // 0: no chapter on screen
    QString name;
    QString text;
};

// Read-only access to every live chapter of data.edb in list order, for search, export, the checks and
// the command line. It has a connection of its own opened read-only, so it never writes the novel and
// is safe beside a running program. Decoded chapters are kept between calls and decoded again only when
// their stored bytes changed; the chapter on screen is taken as it is on screen.
class NovelReader
{
public:
    explicit NovelReader(QString databasePath);
    ~NovelReader();
    NovelReader(const NovelReader &) = delete;
    NovelReader &operator=(const NovelReader &) = delete;

    // The writing window's chapter, asked at every read; without one the records are taken as stored.
    void setOnScreen(std::function<ChapterOnScreen()> provider) { m_onScreen = std::move(provider); }

    // Every live chapter in list order. A failure says in Chinese which file and why.
    Result<QList<NovelChapter>> chapters();

    QString databasePath() const { return m_path; }

private:
    Result<> open();
    Result<> reload();
    void close();

    struct Decoded {
        QByteArray stored; // the record's text as stored, to tell whether it changed
        QString text;
    };

    QString m_path;
    sqlite3 *m_db = nullptr;
    qint64 m_dataVersion = -1; // SQLite's count of other connections' commits, at the last reload
    QList<NovelChapter> m_stored; // the records as last read
    QHash<qint64, Decoded> m_decoded;
    std::function<ChapterOnScreen()> m_onScreen;
};

} // namespace aurvane
