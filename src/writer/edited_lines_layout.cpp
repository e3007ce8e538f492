#include "writer/edited_lines_layout.h"

#include <QTextDocument>
#include <QTextLayout>

namespace aurvane {

EditedLinesLayout::EditedLinesLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

EditedLinesLayout::Line EditedLinesLayout::lineOf(const QTextLine &line)
{
    return {line.textStart(), line.textLength(), line.y(), line.height()};
}

void EditedLinesLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // The document keeps a paragraph's old lines until it is laid out again, which happens below.
    const QTextBlock block = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    // Only an edit that stayed inside one paragraph: a paragraph split or joined moves lines to or
    // from its neighbour.
    if (block.isValid() && block == last && document()->blockCount() == m_blockCount) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            m_linesBefore.push_back(lineOf(layout->lineAt(i)));
        m_editedBlock = block.blockNumber();
        m_editStart = from - block.position();
    }
    m_blockCount = document()->blockCount();
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    m_editedBlock = -1;
    m_linesBefore.clear();
}

qreal EditedLinesLayout::changedLinesTop(const QTextBlock &block) const
{
    if (block.blockNumber() != m_editedBlock || m_linesBefore.empty())
        return 0;
    const QTextLayout *layout = block.layout();
    const QTextLine editLine = layout->lineForTextPosition(m_editStart);
    if (!editLine.isValid())
        return 0;
    int first = editLine.lineNumber();
    // An edit at the start of a line may have moved the break before it (a closing mark may not
    // begin a line), and the caret may have stood at the end of the line above.
    if (first > 0 && editLine.textStart() == m_editStart)
        --first;
    for (int i = 0; i < first; ++i) {
        if (size_t(i) >= m_linesBefore.size() || !(lineOf(layout->lineAt(i)) == m_linesBefore[size_t(i)])) {
            first = i;
            break;
        }
    }
    return first > 0 ? layout->lineAt(first).y() : 0;
}

} // namespace aurvane
