#pragma once

#include "storage/publish/publish_check.h"

#include <QAbstractTableModel>

namespace aurvane {

// The findings of 发布前检查 as a table: chapter, place, category, excerpt.
class CheckFindingsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ChapterColumn, OffsetColumn, CategoryColumn, ExcerptColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setFindings(QList<CheckFinding> findings);
    const CheckFinding &finding(int row) const { return m_findings.at(row); }
    // Removes every finding of this chapter with this key ("忽略"); returns how many went.
    int removeAll(qint64 recno, const QString &key);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<CheckFinding> m_findings;
};

} // namespace aurvane
