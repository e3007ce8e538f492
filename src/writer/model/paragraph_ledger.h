#pragma once

#include "writer/model/day_count.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace aurvane {

// What the chapter knows about one paragraph, worked out once when the paragraph changes. Readers
// that need more of each paragraph (search keys, layout findings) add their fact here.
struct ParagraphFacts {
    DayCount count;            // the live count, its punctuation apart
    qsizetype storedBytes = 0; // its bytes as stored (GB18030), the line break after it not included
};

// The chapter as a list of paragraphs with their facts, their totals and the chapter's stored form
// (GB18030, CR LF, exactly toDiskText() of the whole text). A change replaces only the paragraphs it
// touched, so the cost of a key does not grow with the chapter. A chapter always has a paragraph.
//
// A paragraph's text is taken as the text box holds it: a line or paragraph separator, a frame mark
// or a CR inside it is stored as a line break, a no-break space as a space (what the box gives back
// as its plain text). The count is the live count of the text as given.
class ParagraphLedger
{
public:
    ParagraphLedger();

    // The whole chapter anew: every LF ends a paragraph. `stored`, when not empty, is the text's stored
    // form already at hand (exactly toDiskText(text)): taken as it is instead of encoding the text.
    void reset(QStringView text, const QByteArray &stored = QByteArray());
    // Paragraphs [first, first + oldCount) become `paragraphs` (at least one, none holding an LF).
    // Returns the offset in bytes() of the first byte that may differ; the bytes before it are as
    // they were.
    qsizetype replace(int first, int oldCount, const QStringList &paragraphs);

    int paragraphCount() const { return int(m_paragraphs.size()); }
    const ParagraphFacts &paragraph(int index) const { return m_paragraphs[size_t(index)]; }
    // The live count of the whole chapter, its punctuation apart.
    const DayCount &totals() const { return m_totals; }
    // The stored form of the whole chapter.
    const QByteArray &bytes() const { return m_bytes; }
    // The same without the text's leading spaces (ASCII and full-width), as the chapter record holds it.
    QByteArrayView bytesWithoutLeadingSpaces() const;
    // How many of those leading spaces are full-width (U+3000): they count as characters.
    qsizetype leadingFullWidthSpaces() const;
    // Where paragraph `index` starts in bytes().
    qsizetype byteOffset(int index) const;
    // Counts the changes: equal revisions, equal chapter.
    quint64 revision() const { return m_revision; }

private:
    // Takes the whole text in one conversion (or none, given its stored form); false when the text
    // needs the paragraph-wise path.
    bool resetInOnePass(QStringView text, const QByteArray &stored);
    void clear();

    std::vector<ParagraphFacts> m_paragraphs;
    DayCount m_totals;
    QByteArray m_bytes;
    quint64 m_revision = 0;
    // Where paragraph m_knownParagraph starts: typing goes on in one place, so the next offset is
    // found from there rather than by adding up every paragraph before it.
    mutable int m_knownParagraph = 0;
    mutable qsizetype m_knownOffset = 0;
};

} // namespace aurvane
