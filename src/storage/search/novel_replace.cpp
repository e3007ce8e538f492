/*
 * Carries a replace from the hits in one text to the stored chapter records, and back again.
 * replaceMatches() builds a new text from hits. replaceAcrossNovel() compares the records with the
 * texts that were searched before it takes versions and writes, and returns the records from
 * before and after. The undo needs both lists: the later one shows which chapters have changed
 * since, the earlier one is what it writes back.
 */
#include "storage/search/novel_replace.h"

#include "platform/text_codec.h"
#include "storage/chapter_book.h"
#include "storage/version_store.h"

namespace aurvane {

// Copies the gaps between hits and puts a replacement in place of each hit. With hits at 0 and 3,
// both of length 1, "abcabc" and "xy" give "xy", then "bc" from 1 to 3, then "xy", then the tail
// from 4: "xybcxybc". An offset before `done` would break the gap length, hence the need for
// ordered hits.
QString replaceMatches(const SearchPattern &pattern, const QString &text, const std::vector<TextMatch> &matches,
                       const QString &replacement)
{
    QString result;
    result.reserve(text.size() + qsizetype(matches.size()) * (replacement.size() + 1));
    qsizetype done = 0;
    for (const TextMatch &match : matches) {
        result += QStringView(text).mid(done, match.offset - done);
        result += pattern.replacementFor(text, match, replacement);
        done = match.offset + match.length;
    }
    result += QStringView(text).mid(done);
    return result;
}

namespace {
QList<qint64> recnosOf(const QList<ChapterChange> &changes)
{
    QList<qint64> recnos;
    for (const ChapterChange &change : changes)
        recnos.append(change.recno);
    return recnos;
}

// The check against the record and the new record both go through this form, because ChapterChange
// holds widget text while the records hold disk text.
QByteArray storedForm(const QString &text)
{
    return toDiskText(withoutLeadingSpaces(text));
}
} // namespace

Result<NovelReplacement> replaceAcrossNovel(ChapterBook &book, VersionStore *versions, QList<ChapterChange> changes,
                                            const QString &query, const QString &replacement)
{
    using Outcome = Result<NovelReplacement>;
    NovelReplacement done;
    done.query = query;
    done.replacement = replacement;
    if (!book.storedChapters(recnosOf(changes), &done.before))
        return Outcome::failure(QStringLiteral("有章节已被删除，请重新搜索。"));
    // Changes and records are paired by index, so this relies on storedChapters() filling `before`
    // in the order of the recnos asked for.
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const ChapterChange &change = changes.at(i);
        const RecordDatabase::Fields &stored = done.before.at(i);
        // Replacing in a text that is no longer there would undo the author's later writing.
        if (stored.name != change.oldName || stored.text != storedForm(change.oldText)) {
            return Outcome::failure(
                QStringLiteral("章节“%1”在搜索之后已改动，请重新搜索后再替换。").arg(change.oldName));
        }
        done.after.append(RecordDatabase::Fields{change.recno, change.newName, storedForm(change.newText)});
        done.count += change.count;
    }
    // Comes after the loop above has passed every chapter, so a refused replace leaves no versions
    // behind.
    if (versions) {
        for (const ChapterChange &change : changes)
            versions->take(change.recno, change.oldName, change.oldText, VersionReason::BeforeReplace);
    }
    if (const Result<> written = book.replaceTexts(done.after); !written)
        return Outcome::failure(written.message());
    done.chapters = std::move(changes);
    return done;
}

QList<qint64> changedSinceReplacement(const ChapterBook &book, const NovelReplacement &done)
{
    QList<qint64> changed;
    QList<RecordDatabase::Fields> now;
    for (const RecordDatabase::Fields &after : done.after) {
        // Chapters are looked up one by one, so a deleted one fails just its own lookup and counts
        // as changed.
        if (!book.storedChapters({after.recno}, &now) || now.constFirst().text != after.text
            || now.constFirst().name != after.name)
            changed.append(after.recno);
    }
    return changed;
}

Result<> undoReplacement(ChapterBook &book, VersionStore *versions, const NovelReplacement &done)
{
    const QList<qint64> changed = changedSinceReplacement(book, done);
    QList<RecordDatabase::Fields> now;
    if (versions && !changed.isEmpty() && book.storedChapters(changed, &now)) {
        for (const RecordDatabase::Fields &chapter : now)
            versions->take(chapter.recno, chapter.name, fromDiskText(chapter.text), VersionReason::BeforeRestore);
    }
    QList<RecordDatabase::Fields> still;
    for (const RecordDatabase::Fields &before : done.before) {
        // A chapter deleted since has nothing to put back.
        if (book.storedChapters({before.recno}, &now))
            still.append(before);
    }
    // The old records go back as they were read, without another pass through storedForm().
    return book.replaceTexts(still);
}

} // namespace aurvane
