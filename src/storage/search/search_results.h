#pragma once

#include "storage/search/search_pattern.h"

#include <QString>

#include <vector>

namespace aurvane {

// Where a text searched comes from; the results show each in a group of its own.
enum class SearchGroup {
    Chapters,      // the live chapters of data.edb, in list order
    FinishedFiles, // the finished chapter files of 小说文件
    RecycleBin,    // chapters deleted and kept in the recycle bin
};

enum class SearchField {
    Text, // 正文
    Name, // 章名
};
QString searchFieldText(SearchField field);

// One text searched: a chapter, a finished file or a recycled chapter.
struct SearchItem {
    SearchGroup group = SearchGroup::Chapters;
    int position = 0; // a chapter's row in the list counting from 1; the order in its group otherwise
    qint64 key = 0;   // a chapter's recno, a recycle-bin entry's id
    QString path;     // a finished file's path
    QString name;
    QString text; // widget form
    int firstHit = 0;
    int hitCount = 0;
};

// One hit: its item (index into SearchResults::items), field, offset and length in that field.
struct SearchHit {
    int item = 0;
    SearchField field = SearchField::Text;
    int offset = 0;
    int length = 0;
};

// What a search found: the items with hits, in group and list order, and all hits, an item's hits
// together (its name's first). Contexts are made only for the hits that are shown.
struct SearchResults {
    std::vector<SearchItem> items;
    std::vector<SearchHit> hits;

    int itemCount(SearchGroup group) const;
    int hitCount(SearchGroup group) const;
    // The field a hit lies in.
    const QString &fieldOf(const SearchHit &hit) const;
};

// A hit with about `around` characters on each side, line breaks shown as spaces, cut at the edges.
struct HitContext {
    QString before;
    QString hit;
    QString after;
};
HitContext contextOf(const QString &field, int offset, int length, int around = 20);

} // namespace aurvane
