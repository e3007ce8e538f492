/*
 * Runs one compiled pattern over the live chapters, then the finished files, then the recycle bin,
 * and gathers the hits in a single result. Each source fills a SearchItem and hands it to
 * addItemHits(), which keeps it if something was found. A novel that cannot be read fails the
 * whole search, whereas an unreadable recycled text is passed over.
 */
#include "storage/search/novel_search.h"

#include "storage/novel/novel_reader.h"
#include "storage/recycle_bin.h"

namespace aurvane {

void addItemHits(const SearchPattern &pattern, SearchItem item, bool withName, SearchResults &results,
                 std::vector<TextMatch> &found)
{
    // The index is taken before the item is added, and holds because the item is added as soon as
    // it has a hit. With 3 items and 10 hits so far, one name hit and two text hits get item 3,
    // and the item gets firstHit 10 and hitCount 3.
    const int itemIndex = int(results.items.size());
    const size_t first = results.hits.size();
    const auto take = [&](const QString &field, SearchField which) {
        found.clear();
        pattern.findAll(field, found);
        for (const TextMatch &match : found)
            results.hits.push_back(SearchHit{itemIndex, which, match.offset, match.length});
    };
    if (withName)
        take(item.name, SearchField::Name);
    take(item.text, SearchField::Text);
    if (results.hits.size() == first)
        return;
    item.firstHit = int(first);
    item.hitCount = int(results.hits.size() - first);
    results.items.push_back(std::move(item));
}

NovelSearch::NovelSearch(NovelReader *reader)
    : m_reader(reader)
{
}

NovelSearch::~NovelSearch() = default;

void NovelSearch::setFinishedFolder(const QString &folder)
{
    // The new object starts with an empty cache, so the next search decodes the folder's files
    // afresh.
    m_files = std::make_unique<FinishedFiles>(folder);
}

Result<SearchResults> NovelSearch::search(const SearchPattern &pattern)
{
    const Result<QList<NovelChapter>> chapters = m_reader->chapters();
    if (!chapters)
        return Result<SearchResults>::failure(chapters.message());
    SearchResults results;
    std::vector<TextMatch> found; // reused for every field: no allocation per chapter
    for (const NovelChapter &chapter : chapters.value()) {
        addItemHits(pattern,
                    SearchItem{SearchGroup::Chapters, chapter.position, chapter.recno, {}, chapter.name, chapter.text},
                    true, results, found);
    }
    if (m_files) {
        int position = 0;
        for (const FinishedFile &file : m_files->files())
            addItemHits(pattern, SearchItem{SearchGroup::FinishedFiles, ++position, 0, file.path, file.name, file.text},
                        false, results, found);
    }
    if (m_bin)
        searchBin(pattern, results, found);
    return results;
}

void NovelSearch::searchBin(const SearchPattern &pattern, SearchResults &results, std::vector<TextMatch> &found)
{
    int position = 0;
    QHash<qint64, QString> kept;
    for (const RecycledChapter &entry : m_bin->entries()) {
        QString text = m_binTexts.value(entry.id);
        // A recycled text may be empty, so contains() decides whether it was read before, not the
        // value.
        if (!m_binTexts.contains(entry.id)) {
            bool ok = false;
            text = m_bin->text(entry.id, &ok);
            // A text that failed to load is left out of `kept`, so the next search tries it again;
            // it takes no position number either.
            if (!ok)
                continue;
        }
        kept.insert(entry.id, text);
        addItemHits(pattern, SearchItem{SearchGroup::RecycleBin, ++position, entry.id, {}, entry.name, text}, true,
                    results, found);
    }
    // Entries no longer in the bin drop out of the cache here.
    m_binTexts = std::move(kept);
}

} // namespace aurvane
