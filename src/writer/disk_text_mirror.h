#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

namespace aurvane {

// The text of a text box as it is stored on disk (GB18030, CR LF), kept up to date paragraph by
// paragraph as the text changes: a key re-encodes its own paragraph, and a save hands these bytes
// over without reading, comparing or converting the whole chapter.
class DiskTextMirror : public QObject
{
    Q_OBJECT
public:
    // The mirror of the text box, made on first request; the box owns it.
    static DiskTextMirror *of(QPlainTextEdit *edit);

    // Exactly toDiskText(edit->toPlainText()).
    const QByteArray &bytes() const { return m_bytes; }
    // The same without the text's leading spaces (ASCII and full-width), as the chapter record holds it.
    QByteArrayView bytesWithoutLeadingSpaces() const;
    // Counts the changes of the text: equal revisions, equal bytes.
    quint64 revision() const { return m_revision; }

    // Tells the mirror the text the box is about to be given as a whole (a chapter being loaded), so
    // that it need not read the document back; call again with no text once it is given. Ignored
    // where the document would not hold the text unchanged.
    void expectWholeText(const QString &text = QString()) { m_expectedText = text; }

Q_SIGNALS:
    // After every change of the text, once the bytes follow it; the bytes before `firstChangedByte`
    // are as they were.
    void changed(qsizetype firstChangedByte);

private:
    explicit DiskTextMirror(QPlainTextEdit *edit);
    void attach(QTextDocument *document);
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void takeWholeText();
    // Returns the byte offset of the first replaced paragraph.
    qsizetype replaceBlocks(int firstBlock, int oldCount, const QTextBlock &first, const QTextBlock &last);
    qsizetype blockOffset(int block);

    QPlainTextEdit *m_edit;
    QPointer<QTextDocument> m_document;
    QByteArray m_bytes;
    std::vector<qsizetype> m_blockSizes; // encoded bytes of each paragraph, its line break not included
    quint64 m_revision = 0;
    // Where paragraph m_knownBlock starts: typing goes on in one place, so the next offset is found
    // from there rather than by adding up every paragraph before it.
    int m_knownBlock = 0;
    qsizetype m_knownOffset = 0;
    QString m_expectedText;
};

} // namespace aurvane
