#include "storage/text_diff.h"

#include <QSet>

#include <dtl/dtl.hpp>

#include <vector>

namespace aurvane {
namespace {
// Above this product of the two changed stretches' lengths a character comparison could take long
// (its cost grows with length times the number of edits): paragraphs are compared instead.
constexpr qsizetype kCharacterCompareLimit = 4'000'000;

void append(QList<DiffPiece> &pieces, DiffPiece::Kind kind, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == kind)
        pieces.last().text += text;
    else
        pieces.append({kind, text.toString()});
}

// Removed runs before the added runs between two unchanged stretches, so the reader sees old, then new.
void appendChange(QList<DiffPiece> &pieces, QString &removed, QString &added)
{
    append(pieces, DiffPiece::Removed, removed);
    append(pieces, DiffPiece::Added, added);
    removed.clear();
    added.clear();
}

void diffCharacters(QList<DiffPiece> &pieces, QStringView before, QStringView after)
{
    // Code points, not UTF-16 units: an emoji is never cut in half.
    const QList<uint> a = before.toUcs4();
    const QList<uint> b = after.toUcs4();
    dtl::Diff<uint, std::vector<uint>> diff(std::vector<uint>(a.begin(), a.end()),
                                            std::vector<uint>(b.begin(), b.end()));
    diff.onHuge();
    diff.compose();
    QString removed, added, same;
    for (const auto &[element, info] : diff.getSes().getSequence()) {
        const char32_t code = char32_t(element);
        const QString character = QString::fromUcs4(&code, 1);
        if (info.type == dtl::SES_COMMON) {
            if (!removed.isEmpty() || !added.isEmpty()) {
                append(pieces, DiffPiece::Same, same);
                same.clear();
                appendChange(pieces, removed, added);
            }
            same += character;
        } else {
            (info.type == dtl::SES_ADD ? added : removed) += character;
        }
    }
    append(pieces, DiffPiece::Same, same);
    appendChange(pieces, removed, added);
}

QList<QStringView> paragraphs(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            lines.append(text.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

void diffParagraphs(QList<DiffPiece> &pieces, QStringView before, QStringView after)
{
    const QList<QStringView> a = paragraphs(before);
    const QList<QStringView> b = paragraphs(after);
    // A paragraph found on one side only is removed or added whatever the rest does, so only those
    // found on both sides are compared. The comparison's cost grows with the number of edits, and a
    // chapter laid out again (new indents throughout) shares almost no paragraph with what it was.
    const QSet<QStringView> inA(a.begin(), a.end());
    const QSet<QStringView> inB(b.begin(), b.end());
    std::vector<qsizetype> keptA, keptB; // positions in a and b of the paragraphs compared
    std::vector<QStringView> sharedA, sharedB;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (inB.contains(a[i])) {
            keptA.push_back(i);
            sharedA.push_back(a[i]);
        }
    }
    for (qsizetype j = 0; j < b.size(); ++j) {
        if (inA.contains(b[j])) {
            keptB.push_back(j);
            sharedB.push_back(b[j]);
        }
    }
    QString removed, added;
    qsizetype nextA = 0, nextB = 0; // the first paragraph of each side not yet in a piece
    const auto removeUpTo = [&](qsizetype end) {
        for (; nextA < end; ++nextA)
            removed += a[nextA];
    };
    const auto addUpTo = [&](qsizetype end) {
        for (; nextB < end; ++nextB)
            added += b[nextB];
    };
    if (!sharedA.empty() && !sharedB.empty()) {
        dtl::Diff<QStringView, std::vector<QStringView>> diff(sharedA, sharedB);
        diff.onHuge();
        diff.compose();
        size_t k = 0, l = 0; // positions in sharedA and sharedB
        for (const auto &[line, info] : diff.getSes().getSequence()) {
            if (info.type != dtl::SES_ADD) {
                removeUpTo(keptA[k]);
                ++k;
            }
            if (info.type != dtl::SES_DELETE) {
                addUpTo(keptB[l]);
                ++l;
            }
            if (info.type == dtl::SES_COMMON) {
                appendChange(pieces, removed, added);
                append(pieces, DiffPiece::Same, line);
            } else {
                (info.type == dtl::SES_ADD ? added : removed) += line;
            }
            nextA = k > 0 ? keptA[k - 1] + 1 : 0;
            nextB = l > 0 ? keptB[l - 1] + 1 : 0;
        }
    }
    removeUpTo(a.size());
    addUpTo(b.size());
    appendChange(pieces, removed, added);
}

} // namespace

QList<DiffPiece> diffTexts(QStringView before, QStringView after)
{
    // What both share at the start and the end needs no comparison: most edits touch one place.
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(before.size(), after.size());
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    if (prefix > 0 && prefix < shorter && before.at(prefix - 1).isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && before.at(before.size() - suffix).isLowSurrogate())
        --suffix;

    QList<DiffPiece> pieces;
    append(pieces, DiffPiece::Same, before.left(prefix));
    const QStringView oldMiddle = before.mid(prefix, before.size() - prefix - suffix);
    const QStringView newMiddle = after.mid(prefix, after.size() - prefix - suffix);
    if (oldMiddle.isEmpty() || newMiddle.isEmpty()) {
        append(pieces, DiffPiece::Removed, oldMiddle);
        append(pieces, DiffPiece::Added, newMiddle);
    } else if (oldMiddle.size() * newMiddle.size() <= kCharacterCompareLimit) {
        diffCharacters(pieces, oldMiddle, newMiddle);
    } else {
        diffParagraphs(pieces, oldMiddle, newMiddle);
    }
    append(pieces, DiffPiece::Same, before.right(suffix));
    return pieces;
}

DiffCounts diffCounts(QStringView before, QStringView after, const CharacterCounter &count)
{
    DiffCounts counts;
    for (const DiffPiece &piece : diffTexts(before, after)) {
        if (piece.kind == DiffPiece::Added)
            counts.added += count(piece.text);
        else if (piece.kind == DiffPiece::Removed)
            counts.removed += count(piece.text);
    }
    return counts;
}

} // namespace aurvane
