#pragma once

#include "storage/search/search_results.h"

#include <QAbstractListModel>

#include <vector>

namespace aurvane {

// The results of 全文搜索 as one flat list: a heading row per group other than the chapters, a row per
// chapter (its name and count) and a row per hit (its context). Rows are worked out from the results
// when asked for, so a search with tens of thousands of hits is listed at once. Hits of chapters and
// finished files carry a tick box for the replace (chapters ticked, finished files not); a chapter's
// box ticks all its hits.
class SearchResultModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class RowKind { Group, Item, Hit };
    enum Role {
        KindRole = Qt::UserRole + 1,
        BeforeRole, // a hit's context before it
        HitRole,    // the hit itself
        AfterRole,  // and after it
    };

    using QAbstractListModel::QAbstractListModel;

    void setResults(SearchResults results);
    const SearchResults &results() const { return m_results; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    RowKind kind(int row) const { return m_rows[size_t(row)].kind; }
    // The hit of a hit row, or the first hit of an item row; -1 for a heading.
    int hitAt(int row) const;
    int firstHitRow() const;
    bool isTicked(int hit) const { return m_ticked[size_t(hit)] != 0; }
    // The hits ticked and their items.
    int tickedHitCount() const;
    int tickedItemCount() const;

private:
    struct Row {
        RowKind kind;
        int index; // group, item or hit
    };
    static bool tickable(SearchGroup group) { return group != SearchGroup::RecycleBin; }
    Qt::CheckState itemState(const SearchItem &item) const;
    int rowOfItem(int item) const;

    SearchResults m_results;
    std::vector<Row> m_rows;
    std::vector<char> m_ticked; // per hit
};

} // namespace aurvane
