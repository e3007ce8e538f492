#include "storage/chapter_book.h"

#include "platform/text_codec.h"

namespace aurvane {

QStringView withoutLeadingSpaces(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text.at(start) == u' ' || text.at(start) == QChar(0x3000)))
        ++start;
    return text.mid(start);
}

bool ChapterBook::open(const QString &path, QString *error)
{
    if (!m_db.open(path, error))
        return false;
    if (m_db.hasDeletedRecords() && !m_db.removeDeleted()) {
        if (error)
            *error = QStringLiteral("无法整理章节数据库：%1").arg(m_db.lastError());
        m_db.close();
        return false;
    }
    m_db.goTop();
    return true;
}

QStringList ChapterBook::fill()
{
    QStringList result = m_db.readAllNames();
    // The walk leaves the cursor past the last record, as a record-by-record fill would.
    m_db.goTop();
    m_db.skip(m_db.recordCount());
    if (result.size() == m_db.recordCount())
        return result;
    // The file changed under us or could not be read in one pass: read record by record.
    result.clear();
    for (m_db.goTop(); !m_db.eof(); m_db.skip(1))
        result.append(m_db.readName());
    return result;
}

bool ChapterBook::seekLive(int row)
{
    if (row < 0) {
        m_db.goTop();
        m_db.skip(m_db.recordCount());
        return false;
    }
    int live = 0;
    for (m_db.goTop(); !m_db.eof(); m_db.skip(1)) {
        if (!m_db.isDeleted() && live++ == row)
            return true;
    }
    return false;
}

bool ChapterBook::select(int row)
{
    return seekLive(row);
}

Chapter ChapterBook::selected() const
{
    return Chapter{m_db.readName(), fromDiskText(m_db.readText())};
}

bool ChapterBook::update(const QString &name, const QString &text)
{
    return m_db.writeFields(toDiskText(withoutLeadingSpaces(text)), name);
}

void ChapterBook::append()
{
    m_db.appendBlank();
}

bool ChapterBook::removeAndSelect(int row, int nextRow)
{
    if (!seekLive(row))
        return false;
    m_db.markDeleted();
    return seekLive(nextRow);
}

bool ChapterBook::compact()
{
    return m_db.removeDeleted();
}

} // namespace aurvane
