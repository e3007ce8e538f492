#include "writer/live_counter.h"

#include "writer/model/day_count.h"
#include "writer/model/live_count.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace aurvane {

namespace {
// The count of one paragraph. The document deletes it together with its paragraph, which takes the
// paragraph's share off the total: a deletion across lines needs no look at the removed text.
class BlockCount : public QTextBlockUserData
{
public:
    BlockCount(std::shared_ptr<DayCount> total, DayCount count)
        : m_total(std::move(total))
        , m_count(count)
    {
        *m_total += m_count;
    }
    ~BlockCount() override { *m_total -= m_count; }

    bool belongsTo(const DayCount *total) const { return m_total.get() == total; }
    void set(DayCount count)
    {
        *m_total -= m_count;
        *m_total += count;
        m_count = count;
    }

private:
    std::shared_ptr<DayCount> m_total;
    DayCount m_count;
};
} // namespace

LiveCounter::LiveCounter(QPlainTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
    , m_total(std::make_shared<DayCount>())
{
    attach(edit->document());
    // Catches a document swapped in by setDocument(); the ordinary path is contentsChange below.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_edit->document() != m_document) {
            attach(m_edit->document());
            Q_EMIT countChanged(count());
        }
    });
}

LiveCounter::~LiveCounter()
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
}

qint64 LiveCounter::count() const
{
    return m_total->characters;
}

DayCount LiveCounter::dayCount() const
{
    return *m_total;
}

void LiveCounter::attach(QTextDocument *document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    // Counts left on an old document go on updating a total nobody reads.
    m_total = std::make_shared<DayCount>();
    m_document = document;
    connect(document, &QTextDocument::contentsChange, this, &LiveCounter::onContentsChange);
    recountBlocks(0, document->characterCount());
}

void LiveCounter::onContentsChange(int position, int, int charsAdded)
{
    recountBlocks(position, position + charsAdded);
    Q_EMIT countChanged(count());
}

void LiveCounter::recountBlocks(int from, int to)
{
    const QTextBlock last = m_document->findBlock(to);
    for (QTextBlock block = m_document->findBlock(from); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const DayCount blockCount{liveCount(text), punctuationCount(text)};
        auto *data = dynamic_cast<BlockCount *>(block.userData());
        if (data && data->belongsTo(m_total.get()))
            data->set(blockCount);
        else
            block.setUserData(new BlockCount(m_total, blockCount)); // replaces (and deletes) a stale one
        if (block == last)
            break;
    }
}

} // namespace aurvane
