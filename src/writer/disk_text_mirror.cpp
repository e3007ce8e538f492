#include "writer/disk_text_mirror.h"

#include "platform/text_codec.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace aurvane {
namespace {
constexpr QByteArrayView kLineBreak("\r\n");

// A code unit of a text given to a QTextDocument as QTextDocument::toPlainText() gives it back: a CR
// (a paragraph break on the way in), line and paragraph separators and frame marks come back as line
// breaks, a non-breaking space as a plain space.
char16_t readBack(char16_t unit)
{
    switch (unit) {
    case u'\r':
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0xfdd0: // beginning of frame
    case 0xfdd1: // end of frame
        return u'\n';
    case 0x00a0:
        return u' ';
    default:
        return unit;
    }
}

// Whether the document, given `text` as a whole, gives the same text back.
bool readsBackUnchanged(const QString &text, const QTextDocument &document)
{
    if (text.isEmpty() || text.size() != document.characterCount() - 1)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return readBack(c.unicode()) == c.unicode(); });
}

// A paragraph's text as QTextDocument::toPlainText() gives it.
QString asPlainText(QString text)
{
    for (QChar &ch : text)
        ch = QChar(readBack(ch.unicode()));
    return text;
}
} // namespace

DiskTextMirror *DiskTextMirror::of(QPlainTextEdit *edit)
{
    if (auto *existing = edit->findChild<DiskTextMirror *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new DiskTextMirror(edit);
}

DiskTextMirror::DiskTextMirror(QPlainTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    attach(edit->document());
    // Catches a document swapped in by setDocument(); the ordinary path is contentsChange below.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_edit->document() != m_document) {
            attach(m_edit->document());
            Q_EMIT changed(0);
        }
    });
}

void DiskTextMirror::attach(QTextDocument *document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    connect(document, &QTextDocument::contentsChange, this, &DiskTextMirror::onContentsChange);
    takeWholeText();
    ++m_revision;
}

void DiskTextMirror::takeWholeText()
{
    m_knownBlock = 0;
    m_knownOffset = 0;
    // One conversion of the whole text, cut at its line breaks: far cheaper than a conversion per
    // paragraph. GB18030 has no multi-byte character with a CR or LF byte in it, so every CR LF is a
    // break; a paragraph holding a line separator has more of them, and is taken paragraph by paragraph.
    // (Giving a text as a whole empties the document first, with a change of its own: the expected
    // text stays until the caller withdraws it.)
    m_bytes = toDiskText(readsBackUnchanged(m_expectedText, *m_document) ? m_expectedText : m_document->toPlainText());
    m_blockSizes.clear();
    m_blockSizes.reserve(size_t(m_document->blockCount()));
    // The conversion writes LF only as the end of CR LF, so memchr finds the breaks (a search for the
    // two bytes went over the text byte by byte: a tenth of a chapter switch).
    const char *const begin = m_bytes.constData();
    const char *const end = begin + m_bytes.size();
    const char *start = begin;
    bool breaksAsExpected = true;
    while (const void *found = std::memchr(start, '\n', size_t(end - start))) {
        const char *lineFeed = static_cast<const char *>(found);
        breaksAsExpected = breaksAsExpected && lineFeed > start && lineFeed[-1] == '\r';
        m_blockSizes.push_back(lineFeed - 1 - start);
        start = lineFeed + 1;
    }
    m_blockSizes.push_back(end - start);
    if (!breaksAsExpected || m_blockSizes.size() != size_t(m_document->blockCount())) {
        m_bytes.clear();
        m_blockSizes.clear();
        replaceBlocks(0, 0, m_document->firstBlock(), m_document->lastBlock());
    }
}

QByteArrayView DiskTextMirror::bytesWithoutLeadingSpaces() const
{
    // Spaces are whole characters at the start: 0x20, or A1 A1 for U+3000; no other character's
    // bytes begin with either there.
    qsizetype start = 0;
    while (start < m_bytes.size()) {
        if (m_bytes.at(start) == ' ')
            start += 1;
        else if (start + 1 < m_bytes.size() && quint8(m_bytes.at(start)) == 0xa1 && quint8(m_bytes.at(start + 1)) == 0xa1)
            start += 2;
        else
            break;
    }
    return QByteArrayView(m_bytes).sliced(start);
}

void DiskTextMirror::onContentsChange(int position, int, int charsAdded)
{
    // Paragraphs before the one holding `position` and after the one holding the end of the
    // insertion are untouched; the difference in paragraph count says how many old ones the
    // touched new ones replace.
    const QTextBlock first = m_document->findBlock(position);
    QTextBlock last = m_document->findBlock(position + charsAdded);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int firstNumber = first.isValid() ? first.blockNumber() : 0;
    const int newCount = last.blockNumber() - firstNumber + 1;
    const int oldCount = newCount - (m_document->blockCount() - int(m_blockSizes.size()));
    qsizetype changedFrom = 0;
    if (!first.isValid() || oldCount < 1 || firstNumber + oldCount > int(m_blockSizes.size())) {
        // Not a change this mirror can follow piece by piece: take the whole text again.
        takeWholeText();
    } else if (firstNumber == 0 && oldCount == int(m_blockSizes.size()) && !last.next().isValid()) {
        takeWholeText(); // the whole text replaced (a chapter loaded)
    } else {
        changedFrom = replaceBlocks(firstNumber, oldCount, first, last);
    }
    ++m_revision;
    Q_EMIT changed(changedFrom);
}

qsizetype DiskTextMirror::blockOffset(int block)
{
    // Each paragraph but the last is followed by a line break.
    if (block < m_knownBlock) {
        m_knownBlock = 0;
        m_knownOffset = 0;
    }
    for (; m_knownBlock < block; ++m_knownBlock)
        m_knownOffset += m_blockSizes[size_t(m_knownBlock)] + kLineBreak.size();
    return m_knownOffset;
}

qsizetype DiskTextMirror::replaceBlocks(int firstBlock, int oldCount, const QTextBlock &first, const QTextBlock &last)
{
    // Paragraphs from firstBlock on change, so the offset of firstBlock itself stays known.
    const qsizetype offset = blockOffset(firstBlock);
    const auto sizes = m_blockSizes.begin();
    qsizetype oldLength = std::accumulate(sizes + firstBlock, sizes + firstBlock + oldCount, qsizetype(0));
    if (oldCount > 0)
        oldLength += (oldCount - 1) * kLineBreak.size();

    QByteArray replacement;
    std::vector<qsizetype> replacementSizes;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QByteArray encoded = toDiskText(asPlainText(block.text()));
        if (!replacementSizes.empty())
            replacement += kLineBreak;
        replacement += encoded;
        replacementSizes.push_back(encoded.size());
        if (block == last)
            break;
    }
    // Room to grow, so that a key at the end never moves the whole chapter to a new block.
    const qsizetype needed = m_bytes.size() - oldLength + replacement.size();
    if (m_bytes.capacity() < needed)
        m_bytes.reserve(needed + needed / 4 + 4096);
    m_bytes.replace(offset, oldLength, replacement);
    m_blockSizes.erase(sizes + firstBlock, sizes + firstBlock + oldCount);
    m_blockSizes.insert(m_blockSizes.begin() + firstBlock, replacementSizes.begin(), replacementSizes.end());
    return offset;
}

} // namespace aurvane
