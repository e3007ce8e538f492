/*
 * Serves a list of findings to views as a flat table. The list is either replaced whole or loses
 * single rows, and both changes are wrapped in the model's begin and end calls so that views and
 * proxies follow. data() gives both the shown text and, under another role, the value to sort by.
 */
#include "writer/publish/check_findings_model.h"

namespace aurvane {

void CheckFindingsModel::setFindings(QList<CheckFinding> findings)
{
    beginResetModel();
    m_findings = std::move(findings);
    endResetModel();
}

int CheckFindingsModel::removeAll(qint64 recno, const QString &key)
{
    int removed = 0;
    // Runs backwards, so a removal shifts only rows already looked at: with matches at 2 and 3,
    // row 3 goes first and row 2 keeps its number.
    for (int row = int(m_findings.size()) - 1; row >= 0; --row) {
        if (m_findings[row].recno == recno && m_findings[row].key == key) {
            beginRemoveRows({}, row, row);
            m_findings.removeAt(row);
            endRemoveRows();
            ++removed;
        }
    }
    return removed;
}

int CheckFindingsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_findings.size());
}

int CheckFindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CheckFindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_findings.size())
        return {};
    const CheckFinding &finding = m_findings.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        // The name goes in last, so a "%1" inside it is not taken for a place marker.
        case ChapterColumn: return QStringLiteral("%1 %2").arg(finding.position).arg(finding.chapterName);
        case OffsetColumn: return finding.offset;
        case CategoryColumn: return checkCategoryName(finding.category);
        case ExcerptColumn: return finding.excerpt;
        default: return {};
        }
    }
    // As text, "10 ..." would sort before "2 ...".
    if (role == Qt::UserRole) // sorts chapters by their place in the list
        return index.column() == ChapterColumn ? QVariant(finding.position) : data(index, Qt::DisplayRole);
    return {};
}

QVariant CheckFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ChapterColumn: return QStringLiteral("章节");
    case OffsetColumn: return QStringLiteral("位置");
    case CategoryColumn: return QStringLiteral("类别");
    case ExcerptColumn: return QStringLiteral("内容");
    default: return {};
    }
}

} // namespace aurvane
