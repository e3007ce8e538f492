#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace aurvane {

// The chapter text as the book formats (EPUB, DOCX) carry it, and XML that any reader accepts.

// The text's paragraphs: one per line, without the leading spaces (half- or full-width) and tabs that
// indent it in the text box, since the book's style sheet indents every paragraph; blank lines are
// left out, the book's spacing separates paragraphs.
QList<QStringView> bookParagraphs(QStringView text);

// What a heading shows: the chapter's name, or a stand-in when the name is blank (a reader's table
// of contents cannot show an empty entry).
QString headingOf(const QString &name);

// Appends `text` to `xml` with &, <, >, " and ' escaped, and without the characters XML 1.0 forbids
// (control characters other than tab and line breaks, unpaired surrogates, U+FFFE and U+FFFF).
// Characters beyond the basic plane are kept.
void appendXmlEscaped(QString &xml, QStringView text);
QString xmlEscaped(QStringView text);

} // namespace aurvane
