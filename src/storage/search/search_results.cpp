/*
 * Answers questions about a finished search: counts per group, the text a hit lies in, and the
 * excerpt shown around it. The counts walk the items and need no look at the hits, since items
 * carry their own totals.
 */
#include "storage/search/search_results.h"

namespace aurvane {

QString searchFieldText(SearchField field)
{
    return field == SearchField::Name ? QStringLiteral("章名") : QStringLiteral("正文");
}

int SearchResults::itemCount(SearchGroup group) const
{
    int count = 0;
    for (const SearchItem &item : items)
        count += item.group == group ? 1 : 0;
    return count;
}

int SearchResults::hitCount(SearchGroup group) const
{
    int count = 0;
    for (const SearchItem &item : items)
        count += item.group == group ? item.hitCount : 0;
    return count;
}

// The reference points into `items` and lasts until that vector changes.
const QString &SearchResults::fieldOf(const SearchHit &hit) const
{
    const SearchItem &item = items[size_t(hit.item)];
    return hit.field == SearchField::Name ? item.name : item.text;
}

namespace {
QString oneLine(QStringView text)
{
    QString line = text.toString();
    for (QChar &c : line) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return line;
}
} // namespace

// The hit must lie inside the field. In a text of 10 characters, offset 5, length 2 and around 20
// give from 0 and to 10, so 5 characters stand before the hit and 3 after it.
HitContext contextOf(const QString &field, int offset, int length, int around)
{
    const QStringView text(field);
    qsizetype from = qMax<qsizetype>(0, offset - around);
    qsizetype to = qMin<qsizetype>(text.size(), offset + length + around);
    // Never cut a surrogate pair in two.
    if (from > 0 && text.at(from).isLowSurrogate())
        --from;
    if (to < text.size() && to > 0 && text.at(to - 1).isHighSurrogate())
        ++to;
    return HitContext{oneLine(text.mid(from, offset - from)), oneLine(text.mid(offset, length)),
                      oneLine(text.mid(offset + length, to - offset - length))};
}

} // namespace aurvane
