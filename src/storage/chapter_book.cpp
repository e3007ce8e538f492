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

QStringList ChapterBook::names()
{
    QStringList result;
    result.reserve(m_db.recordCount());
    for (m_db.goTop(); !m_db.eof(); m_db.skip(1))
        result.append(m_db.readName());
    return result;
}

bool ChapterBook::lookupLive(int n)
{
    int count = 0;
    for (m_db.goTop(); !m_db.eof(); m_db.skip(1)) {
        if (!m_db.isDeleted())
            ++count;
        if (count == n && n > 0)
            return true;
    }
    return false;
}

QString ChapterBook::currentName() const
{
    return m_db.readName();
}

QString ChapterBook::currentText() const
{
    return fromDiskText(m_db.readText());
}

void ChapterBook::appendBlank()
{
    m_db.appendBlank();
}

void ChapterBook::markCurrentDeleted()
{
    m_db.markDeleted();
}

bool ChapterBook::writeCurrent(const QString &name, const QString &text)
{
    return m_db.writeFields(toDiskText(withoutLeadingSpaces(text)), name);
}

bool ChapterBook::compact()
{
    return m_db.removeDeleted();
}

} // namespace aurvane
