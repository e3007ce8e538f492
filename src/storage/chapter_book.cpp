/*
 * Presents the record database as a list of chapters. Rows count only records not marked deleted,
 * whereas record numbers address a record directly, and the row methods work by moving the
 * database's single cursor. Removing a chapter only marks its record; compacting, which opening
 * also does when needed, takes the marked ones out. Texts are decoded on reading, and on writing
 * they are either encoded here or passed through as stored bytes.
 */
#include "storage/chapter_book.h"

#include "platform/text_codec.h"

#include <QDir>

namespace aurvane {

// Strips ordinary and ideographic (U+3000) spaces only; tabs and line breaks stay. The result is a
// view into the caller's text, which must outlive it, and is empty if the text is nothing but
// spaces.
QStringView withoutLeadingSpaces(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text.at(start) == u' ' || text.at(start) == QChar(0x3000)))
        ++start;
    return text.mid(start);
}

namespace {
// Why the chapter database could not be opened, in the author's words.
QString openFaultReason(const RecordDatabase::OpenFailure &failure)
{
    using Fault = RecordDatabase::OpenFault;
    switch (failure.fault) {
    case Fault::Missing:
        return QStringLiteral("文件不存在。");
    case Fault::NotAFile:
        return QStringLiteral("这不是一个文件。");
    case Fault::Unreadable:
        return QStringLiteral("文件无法读取。");
    case Fault::ReadOnly:
        return QStringLiteral("文件或它所在的文件夹是只读的，无法保存章节。");
    case Fault::CannotOpen:
        return QStringLiteral("文件无法打开（%1）。").arg(failure.detail);
    case Fault::NotADatabase:
        return QStringLiteral("文件已损坏或不是章节数据库。");
    case Fault::NoRecordTable:
        return QStringLiteral("文件中没有可用的章节表（%1）。").arg(failure.detail);
    case Fault::Damaged:
        return QStringLiteral("文件已损坏。");
    case Fault::RowsUnreadable:
        return QStringLiteral("读取章节记录失败（%1）。").arg(failure.detail);
    case Fault::LogUnwritable:
        return QStringLiteral("无法写入数据库日志（%1）。").arg(failure.detail);
    case Fault::TableUnusable:
        return QStringLiteral("章节表无法使用（%1）。").arg(failure.detail);
    }
    // Reached only by a fault value without a case above.
    return failure.detail;
}
} // namespace

Result<> ChapterBook::open(const QString &path)
{
    const auto opened = m_db.open(path);
    if (!opened)
        return Result<>::failure(QStringLiteral("无法打开章节数据库“%1”：%2")
                                     .arg(QDir::toNativeSeparators(path), openFaultReason(opened.error())));
    // fill() does not filter out marked records, so leftovers are removed here to let its list
    // positions match the live rows. If that fails the database is closed again, so a failed
    // open() leaves nothing open.
    if (m_db.hasDeletedRecords()) {
        const Result<> compacted = m_db.removeDeleted();
        if (!compacted) {
            m_db.close();
            return Result<>::failure(QStringLiteral("无法整理章节数据库：%1").arg(compacted.message()));
        }
    }
    m_db.goTop();
    return {};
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
    // This loop also ends past the last record, so both ways of filling leave the cursor in the
    // same place.
    for (m_db.goTop(); !m_db.eof(); m_db.skip(1))
        result.append(m_db.readName());
    return result;
}

QStringList ChapterBook::reloadLiveNames()
{
    if (!m_db.reloadRows())
        return {};
    const QStringList all = fill();
    const QList<qint64> ids = m_db.recordIds();
    const QList<qint64> live = m_db.liveRecordIds();
    // With unequal sizes, names and ids cannot be paired by index; with as many live ids as ids,
    // there is nothing to filter out.
    if (all.size() != ids.size() || live.size() == ids.size())
        return all;
    QStringList names;
    names.reserve(live.size());
    // Walks both id lists together, which relies on the live ids having the same order as all ids.
    // Ids 4, 7, 9 with live 4, 9 keep the first and third names.
    for (qsizetype i = 0, next = 0; i < ids.size() && next < live.size(); ++i) {
        if (ids[i] == live[next]) {
            names.append(all[i]);
            ++next;
        }
    }
    return names;
}

// Moves the cursor to the live record at `row`, counted from 0. With records A, B (deleted) and C,
// row 1 is C. A negative or too large row leaves the cursor past the end and returns false.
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

namespace {
// The original bytes are kept only when decoding reports them reversible; otherwise `stored` stays
// empty. They are moved after decoding, which still needs them.
Chapter chapterOf(QString name, QByteArray stored)
{
    bool reversible = false;
    Chapter chapter{std::move(name), fromDiskText(stored, &reversible), {}};
    if (reversible)
        chapter.stored = std::move(stored);
    return chapter;
}
} // namespace

// Reads at the cursor, so it depends on the last select() or other move; chapter() takes a record
// number instead.
Chapter ChapterBook::selected() const
{
    return chapterOf(m_db.readName(), m_db.readText());
}

Chapter ChapterBook::chapter(qint64 recno) const
{
    return chapterOf(m_db.readName(recno), m_db.readText(recno));
}

bool ChapterBook::update(qint64 recno, const QString &name, QByteArrayView storedText)
{
    return m_db.writeFields(recno, storedText, name);
}

bool ChapterBook::update(const QString &name, QByteArrayView storedText)
{
    return m_db.writeFields(storedText, name);
}

bool ChapterBook::update(const QString &name, const QString &text)
{
    const QByteArray stored = toDiskText(withoutLeadingSpaces(text));
    // The explicit view picks the overload that writes bytes as given. That overload strips
    // nothing, so leading spaces have to go before encoding.
    return update(name, QByteArrayView(stored));
}

// Stops at the first record that cannot be read and returns false; the list then holds only those
// before it.
bool ChapterBook::storedChapters(const QList<qint64> &recnos, QList<RecordDatabase::Fields> *chapters) const
{
    chapters->clear();
    for (const qint64 recno : recnos) {
        RecordDatabase::Fields fields;
        if (!m_db.readFieldsOf(recno, &fields))
            return false;
        chapters->append(std::move(fields));
    }
    return true;
}

Result<> ChapterBook::replaceTexts(const QList<RecordDatabase::Fields> &chapters)
{
    const Result<> written = m_db.writeMany(chapters);
    if (!written)
        return Result<>::failure(QStringLiteral("无法写入章节数据库：%1").arg(written.message()));
    return {};
}

// A record that cannot be read ends the call before anything is written: if the second of three is
// missing, the first stays unchanged too.
Result<> ChapterBook::updateTexts(const QList<std::pair<qint64, QString>> &texts)
{
    // The names stay as they are: each record is read first, then all are written in one transaction.
    QList<RecordDatabase::Fields> chapters;
    chapters.reserve(texts.size());
    for (const auto &[recno, text] : texts) {
        RecordDatabase::Fields fields;
        if (!m_db.readFieldsOf(recno, &fields))
            return Result<>::failure(QStringLiteral("无法读取章节数据库：记录 %1 不存在").arg(recno));
        fields.text = toDiskText(withoutLeadingSpaces(text));
        chapters.append(std::move(fields));
    }
    return replaceTexts(chapters);
}

void ChapterBook::append()
{
    m_db.appendBlank();
}

// `nextRow` counts rows as they are after the removal: with A, B, C, removing row 1 and selecting
// row 1 lands on C. False can mean that `row` was not found and nothing was marked, or that the
// removal worked but `nextRow` does not exist.
bool ChapterBook::removeAndSelect(int row, int nextRow)
{
    if (!seekLive(row))
        return false;
    m_db.markDeleted();
    return seekLive(nextRow);
}

bool ChapterBook::compact()
{
    return m_db.removeDeleted().ok();
}

} // namespace aurvane
