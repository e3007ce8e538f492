#include "writer/model/paragraph_ledger.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <cstring>

namespace aurvane {
namespace {
constexpr QByteArrayView kLineBreak("\r\n");

// Whether the text holds a character the box stores differently from how it holds it: a CR, a line
// or paragraph separator, a frame mark (all stored as a line break) or a no-break space.
bool hasStoredDifferently(QStringView text)
{
    // Branch-free, so that a whole chapter is looked at in one vectorized pass.
    unsigned found = 0;
    for (const QChar ch : text) {
        const unsigned unit = ch.unicode();
        // (unit | 1) takes U+2028 with U+2029 and U+FDD0 with U+FDD1.
        found |= unsigned(unit == 0x0Du) | unsigned(unit == 0xA0u) | unsigned((unit | 1u) == 0x2029u)
                 | unsigned((unit | 1u) == 0xFDD1u);
    }
    return found != 0;
}

QString storedForm(QStringView text)
{
    QString result = text.toString();
    for (QChar &ch : result) {
        switch (ch.unicode()) {
        case u'\r':
        case 0x2028:
        case 0x2029:
        case 0xfdd0:
        case 0xfdd1:
            ch = u'\n';
            break;
        case 0x00a0:
            ch = u' ';
            break;
        default:
            break;
        }
    }
    return result;
}

QByteArray storedBytes(QStringView paragraph)
{
    return hasStoredDifferently(paragraph) ? toDiskText(storedForm(paragraph)) : toDiskText(paragraph);
}
} // namespace

ParagraphLedger::ParagraphLedger()
    : m_paragraphs(1)
{
}

void ParagraphLedger::clear()
{
    m_paragraphs.clear();
    m_totals = {};
    m_bytes.clear();
    m_knownParagraph = 0;
    m_knownOffset = 0;
}

void ParagraphLedger::reset(QStringView text, const QByteArray &stored)
{
    ++m_revision;
    if (resetInOnePass(text, stored))
        return;
    clear();
    QStringList paragraphs;
    for (const QStringView paragraph : text.split(u'\n'))
        paragraphs.append(paragraph.toString());
    m_paragraphs.resize(1);
    replace(0, 1, paragraphs);
    --m_revision; // one change, not two
}

bool ParagraphLedger::resetInOnePass(QStringView text, const QByteArray &stored)
{
    if (hasStoredDifferently(text))
        return false;
    clear();
    // One conversion of the whole text, cut at its line breaks: far cheaper than one per paragraph.
    // GB18030 has no multi-byte character with an LF byte in it, and the conversion writes LF only as
    // the end of CR LF, so memchr finds the breaks.
    if (stored.isEmpty()) {
        m_bytes = toDiskText(text);
    } else {
        // A copy of our own with room to grow: the first key would otherwise copy the chapter.
        m_bytes.reserve(stored.size() + stored.size() / 4 + 4096);
        m_bytes.append(stored);
    }
    const char *const begin = m_bytes.constData();
    const char *const end = begin + m_bytes.size();
    const char *start = begin;
    qsizetype textStart = 0;
    while (true) {
        const void *found = std::memchr(start, '\n', size_t(end - start));
        const char *stop = found ? static_cast<const char *>(found) - 1 : end;
        const qsizetype lineFeed = found ? text.indexOf(u'\n', textStart) : text.size();
        const QStringView paragraph = text.sliced(textStart, lineFeed - textStart);
        m_paragraphs.push_back(ParagraphFacts{dayCount(paragraph), stop - start});
        m_totals += m_paragraphs.back().count;
        if (!found)
            break;
        start = stop + kLineBreak.size();
        textStart = lineFeed + 1;
    }
    return true;
}

qsizetype ParagraphLedger::byteOffset(int index) const
{
    // Each paragraph but the last is followed by a line break.
    if (index < m_knownParagraph) {
        m_knownParagraph = 0;
        m_knownOffset = 0;
    }
    for (; m_knownParagraph < index; ++m_knownParagraph)
        m_knownOffset += m_paragraphs[size_t(m_knownParagraph)].storedBytes + kLineBreak.size();
    return m_knownOffset;
}

qsizetype ParagraphLedger::replace(int first, int oldCount, const QStringList &paragraphs)
{
    Q_ASSERT(first >= 0 && oldCount >= 0 && first + oldCount <= paragraphCount() && !paragraphs.isEmpty());
    ++m_revision;
    const auto facts = m_paragraphs.begin() + first;
    // Appended after the last paragraph, the new ones need a line break before them; anywhere else,
    // inserted ones need one after them.
    const bool appended = oldCount == 0 && first == paragraphCount();
    qsizetype offset = appended ? m_bytes.size() : byteOffset(first);
    qsizetype oldLength = 0;
    for (auto it = facts; it != facts + oldCount; ++it) {
        oldLength += it->storedBytes;
        m_totals -= it->count;
    }
    if (oldCount > 0)
        oldLength += (oldCount - 1) * kLineBreak.size();

    QByteArray replacement;
    std::vector<ParagraphFacts> added;
    added.reserve(size_t(paragraphs.size()));
    for (const QString &paragraph : paragraphs) {
        const QByteArray encoded = storedBytes(paragraph);
        if (!added.empty() || appended)
            replacement += kLineBreak;
        replacement += encoded;
        added.push_back(ParagraphFacts{dayCount(paragraph), encoded.size()});
        m_totals += added.back().count;
    }
    if (oldCount == 0 && !appended)
        replacement += kLineBreak;

    // Only what really differs counts as changed: the text before the caret in its paragraph is not.
    const qsizetype common = qMin(oldLength, replacement.size());
    const char *old = m_bytes.constData() + offset;
    const qsizetype same = std::mismatch(old, old + common, replacement.constData()).first - old;

    // Room to grow, so that a key at the end never moves the whole chapter to a new block.
    const qsizetype needed = m_bytes.size() - oldLength + replacement.size();
    if (m_bytes.capacity() < needed)
        m_bytes.reserve(needed + needed / 4 + 4096);
    m_bytes.replace(offset, oldLength, replacement);
    // In place where the number of paragraphs stays (typing): the facts after them do not move.
    const qsizetype kept = qMin(qsizetype(oldCount), qsizetype(added.size()));
    std::copy(added.begin(), added.begin() + kept, facts);
    if (oldCount > kept)
        m_paragraphs.erase(facts + kept, facts + oldCount);
    else
        m_paragraphs.insert(facts + kept, added.begin() + kept, added.end());
    // Paragraphs from `first` on changed; where `first` starts did not.
    if (m_knownParagraph > first) {
        m_knownParagraph = 0;
        m_knownOffset = 0;
    }
    return offset + same;
}

namespace {
// Walks the spaces at the start of the stored text: 0x20, or A1 A1 for U+3000; no other character's
// bytes begin with either there. Gives where they end and how many were full-width.
std::pair<qsizetype, qsizetype> leadingSpaces(const QByteArray &bytes)
{
    qsizetype start = 0;
    qsizetype fullWidth = 0;
    while (start < bytes.size()) {
        if (bytes.at(start) == ' ') {
            start += 1;
        } else if (start + 1 < bytes.size() && quint8(bytes.at(start)) == 0xa1 && quint8(bytes.at(start + 1)) == 0xa1) {
            start += 2;
            ++fullWidth;
        } else {
            break;
        }
    }
    return {start, fullWidth};
}
} // namespace

QByteArrayView ParagraphLedger::bytesWithoutLeadingSpaces() const
{
    return QByteArrayView(m_bytes).sliced(leadingSpaces(m_bytes).first);
}

qsizetype ParagraphLedger::leadingFullWidthSpaces() const
{
    return leadingSpaces(m_bytes).second;
}

} // namespace aurvane
