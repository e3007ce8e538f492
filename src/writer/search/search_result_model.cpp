/*
 * Turns the flat search results into list rows and keeps one tick per hit. A row holds only its
 * kind and an index into the groups, items or hits, so the rows and ticks are valid just for the
 * results they were built with and are rebuilt together in setResults(). An item's hit rows follow
 * its own row directly, and setData() relies on that. An item has no tick of its own: its state is
 * worked out from its hits.
 */
#include "writer/search/search_result_model.h"

#include "widgets/day_texts.h"

#include <QFont>

#include <algorithm>

namespace aurvane {

namespace {
QString groupTitle(SearchGroup group)
{
    switch (group) {
    case SearchGroup::Chapters:
        return QStringLiteral("章节");
    case SearchGroup::FinishedFiles:
        return QStringLiteral("小说文件（已完成的章节文件，替换时默认不勾选）");
    case SearchGroup::RecycleBin:
        return QStringLiteral("回收站（只查找，不替换）");
    }
    return {};
}
} // namespace

void SearchResultModel::setResults(SearchResults results)
{
    beginResetModel();
    m_results = std::move(results);
    m_rows.clear();
    // Room for a row per item and per hit, plus one title for each of the three groups at most.
    m_rows.reserve(m_results.items.size() + m_results.hits.size() + 3);
    m_ticked.assign(m_results.hits.size(), 0);
    bool groupShown[3] = {false, false, false};
    for (int i = 0; i < int(m_results.items.size()); ++i) {
        const SearchItem &item = m_results.items[size_t(i)];
        const int group = int(item.group);
        // Chapters get no title. Another group's title goes above its first item only, so the
        // items of a group must come together in the results.
        if (item.group != SearchGroup::Chapters && !groupShown[group]) {
            groupShown[group] = true;
            m_rows.push_back(Row{RowKind::Group, group});
        }
        m_rows.push_back(Row{RowKind::Item, i});
        // Chapters start ticked; a finished file is replaced in only if the author ticks it.
        const char ticked = item.group == SearchGroup::Chapters ? 1 : 0;
        for (int h = item.firstHit; h < item.firstHit + item.hitCount; ++h) {
            m_rows.push_back(Row{RowKind::Hit, h});
            m_ticked[size_t(h)] = ticked;
        }
    }
    endResetModel();
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SearchResultModel::hitAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return -1;
    const Row &r = m_rows[size_t(row)];
    if (r.kind == RowKind::Hit)
        return r.index;
    // An item's row stands for its first hit, so activating a chapter or file acts on that hit.
    if (r.kind == RowKind::Item)
        return m_results.items[size_t(r.index)].firstHit;
    return -1;
}

int SearchResultModel::firstHitRow() const
{
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows[size_t(row)].kind == RowKind::Hit)
            return row;
    }
    return -1;
}

// Gives the number of rows, one past the last, when the item has no row.
int SearchResultModel::rowOfItem(int item) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [item](const Row &r) { return r.kind == RowKind::Item && r.index == item; });
    return int(found - m_rows.begin());
}

Qt::CheckState SearchResultModel::itemState(const SearchItem &item) const
{
    int ticked = 0;
    for (int h = item.firstHit; h < item.firstHit + item.hitCount; ++h)
        ticked += m_ticked[size_t(h)];
    // Of 3 hits, 0 ticked gives unchecked, 3 checked, and 1 or 2 partially checked. Testing for 0
    // first makes an item without hits unchecked.
    return ticked == 0 ? Qt::Unchecked : ticked == item.hitCount ? Qt::Checked : Qt::PartiallyChecked;
}

int SearchResultModel::tickedHitCount() const
{
    return int(std::count(m_ticked.begin(), m_ticked.end(), 1));
}

int SearchResultModel::tickedItemCount() const
{
    int count = 0;
    // A partly ticked item counts as one, the same as a fully ticked one.
    for (const SearchItem &item : m_results.items)
        count += tickable(item.group) && itemState(item) != Qt::Unchecked ? 1 : 0;
    return count;
}

QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    if (role == KindRole)
        return int(row.kind);
    switch (row.kind) {
    case RowKind::Group:
        if (role == Qt::DisplayRole)
            return groupTitle(SearchGroup(row.index));
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case RowKind::Item: {
        const SearchItem &item = m_results.items[size_t(row.index)];
        if (role == Qt::DisplayRole) {
            // Only chapters show a position: “12. name（3 处）”, against “name（3 处）” for a file.
            const QString where = item.group == SearchGroup::Chapters ? QStringLiteral("%1. ").arg(item.position) : QString();
            return QStringLiteral("%1%2（%3 处）").arg(where, item.name, groupedNumber(item.hitCount));
        }
        if (role == Qt::CheckStateRole && tickable(item.group))
            return itemState(item);
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    case RowKind::Hit: {
        const SearchHit &hit = m_results.hits[size_t(row.index)];
        const SearchItem &item = m_results.items[size_t(hit.item)];
        if (role == Qt::CheckStateRole && tickable(item.group))
            return m_ticked[size_t(row.index)] ? Qt::Checked : Qt::Unchecked;
        // Other roles leave before the context is cut out of the text, since views ask for many
        // roles per row.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != BeforeRole && role != HitRole
            && role != AfterRole)
            return {};
        const HitContext context = contextOf(m_results.fieldOf(hit), hit.offset, hit.length);
        const QString field = hit.field == SearchField::Name ? QStringLiteral("【章名】") : QString();
        // The mark for a hit in a chapter's name goes in front of the context, so the delegate
        // paints it as plain text, outside the coloured box.
        if (role == BeforeRole)
            return QString(field + context.before);
        if (role == HitRole)
            return context.hit;
        if (role == AfterRole)
            return context.after;
        return QString(field + context.before + context.hit + context.after);
    }
    }
    return {};
}

bool SearchResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    const Row &row = m_rows[size_t(index.row())];
    // Anything but unchecked counts as a tick, partially checked included.
    const char tick = Qt::CheckState(value.toInt()) == Qt::Unchecked ? 0 : 1;
    if (row.kind == RowKind::Hit) {
        m_ticked[size_t(row.index)] = tick;
        // The item's state depends on this hit, so its row must be repainted too, or its check box
        // would show the old state.
        const int itemRow = rowOfItem(m_results.hits[size_t(row.index)].item);
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
        Q_EMIT dataChanged(this->index(itemRow), this->index(itemRow), {Qt::CheckStateRole});
        return true;
    }
    if (row.kind == RowKind::Item) {
        const SearchItem &item = m_results.items[size_t(row.index)];
        std::fill(m_ticked.begin() + item.firstHit, m_ticked.begin() + item.firstHit + item.hitCount, tick);
        // Ticking an item sets all its hits, and their rows come right after it: an item at row 5
        // with 3 hits refreshes rows 5 to 8.
        Q_EMIT dataChanged(index, this->index(index.row() + item.hitCount), {Qt::CheckStateRole});
        return true;
    }
    return false;
}

Qt::ItemFlags SearchResultModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Row &row = m_rows[size_t(index.row())];
    // A title can be neither selected nor ticked.
    if (row.kind == RowKind::Group)
        return Qt::ItemIsEnabled;
    const SearchItem &item = row.kind == RowKind::Item ? m_results.items[size_t(row.index)]
                                                        : m_results.items[size_t(m_results.hits[size_t(row.index)].item)];
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the standard delegate does not toggle a check box, so the ticks of other
    // groups stay as setResults() set them.
    if (tickable(item.group))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace aurvane
