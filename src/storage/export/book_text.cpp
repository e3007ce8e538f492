/*
 * Prepares chapter text for the book formats: splits it into paragraphs, supplies headings and
 * escapes text for XML. Paragraphs come back as views into the caller's text, so that text must
 * outlive them; escaping happens later, when each view is appended to a document.
 */
#include "storage/export/book_text.h"

namespace aurvane {
namespace {

bool isIndent(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000) || c == QChar(0x00A0);
}

} // namespace

QList<QStringView> bookParagraphs(QStringView text)
{
    QList<QStringView> paragraphs;
    qsizetype start = 0;
    // A start equal to the size is still a valid, empty last line; end + 1 then passes the size
    // and ends the loop.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype from = start;
        while (from < end && isIndent(text[from]))
            ++from;
        // A line made only of indent characters has from equal to end and is dropped.
        if (from < end)
            paragraphs.append(text.sliced(from, end - from));
        start = end + 1;
    }
    return paragraphs;
}

QString headingOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("（无章名）") : trimmed;
}

void appendXmlEscaped(QString &xml, QStringView text)
{
    const qsizetype count = text.size();
    qsizetype plainFrom = 0; // a run of characters that need nothing is copied in one piece
    const auto flush = [&](qsizetype upTo) {
        if (upTo > plainFrom)
            xml.append(text.sliced(plainFrom, upTo - plainFrom));
    };
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'')
            continue;
        if (c >= 0xE000 && c <= 0xFFFD)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // a character beyond the basic plane, kept as it is
            continue;
        }
        // For "a&b" this copies "a" when i is 1, the switch adds the entity, and the final flush
        // copies "b".
        flush(i);
        plainFrom = i + 1;
        switch (c) {
        case u'&':
            xml.append(u"&amp;");
            break;
        case u'<':
            xml.append(u"&lt;");
            break;
        case u'>':
            xml.append(u"&gt;");
            break;
        case u'"':
            xml.append(u"&quot;");
            break;
        case u'\'':
            xml.append(u"&apos;");
            break;
        // Below 0x20, so they miss the quick path above, but XML allows them.
        case u'\t':
        case u'\n':
        case u'\r':
            xml.append(QChar(c));
            break;
        default:
            break; // forbidden in XML 1.0: left out
        }
    }
    flush(count);
}

QString xmlEscaped(QStringView text)
{
    QString xml;
    xml.reserve(text.size() + 16);
    appendXmlEscaped(xml, text);
    return xml;
}

} // namespace aurvane
