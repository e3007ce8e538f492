#pragma once

#include "platform/result.h"
#include "storage/search/finished_files.h"
#include "storage/search/search_results.h"

#include <QHash>

#include <memory>

namespace aurvane {

class NovelReader;
class RecycleBin;

// The search of the whole novel: every live chapter's name and text through the NovelReader (the
// chapter on screen as it is on screen), and, in groups of their own, the finished chapter files and
// the recycle bin when they are given. A plain scan of the texts in memory: a novel of five million
// characters is searched in a few milliseconds, for queries of any length.
class NovelSearch
{
public:
    explicit NovelSearch(NovelReader *reader);
    ~NovelSearch();

    void setFinishedFolder(const QString &folder);
    void setRecycleBin(RecycleBin *bin) { m_bin = bin; }

    // A failure says in Chinese why the novel could not be read.
    Result<SearchResults> search(const SearchPattern &pattern);

private:
    void searchBin(const SearchPattern &pattern, SearchResults &results, std::vector<TextMatch> &found);

    NovelReader *m_reader;
    std::unique_ptr<FinishedFiles> m_files;
    RecycleBin *m_bin = nullptr;
    QHash<qint64, QString> m_binTexts; // recycled texts never change: read once
};

// Adds the item with the hits of `pattern` in its name (when `withName`) and text; nothing when none.
void addItemHits(const SearchPattern &pattern, SearchItem item, bool withName, SearchResults &results,
                 std::vector<TextMatch> &found);

} // namespace aurvane
