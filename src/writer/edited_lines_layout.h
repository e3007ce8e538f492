#pragma once

#include <QPlainTextDocumentLayout>
#include <QTextBlock>

#include <vector>

namespace aurvane {

// The chapter text box's layout. Qt repaints the whole paragraph after every edit in it; when one
// key changed a long paragraph only from its last line on, the lines above are drawn again for
// nothing. This layout remembers a paragraph's lines just before an edit inside it is laid out, so
// the box can tell which line is the first to look different.
class EditedLinesLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit EditedLinesLayout(QTextDocument *document);

    // Where in `block`, from its top, the lines that may look different since the last edit start:
    // 0 (the whole paragraph) unless the edit stayed inside this paragraph and its lines before that
    // point kept their text and place.
    qreal changedLinesTop(const QTextBlock &block) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Line
    {
        int start;
        int length;
        qreal y;
        qreal height;
        bool operator==(const Line &) const = default;
    };
    static Line lineOf(const QTextLine &line);

    int m_blockCount;        // paragraphs after the last edit
    int m_editedBlock = -1;  // the paragraph being laid out again after an edit inside it, or -1
    int m_editStart = 0;     // where in that paragraph the edit starts
    std::vector<Line> m_linesBefore;
};

} // namespace aurvane
