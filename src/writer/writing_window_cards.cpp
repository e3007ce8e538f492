// The writing window's part of the 设定 book: the window `设定` (F6), a card from the selection
// (Ctrl+K), and the jumps from a card's mentions.
#include "writer/writing_window.h"

#include "platform/gui/message_box.h"
#include "storage/cards/card_store.h"
#include "storage/chapter_book.h"
#include "storage/novel/novel_reader.h"
#include "storage/time_machine.h"
#include "writer/cards/card_book_window.h"
#include "writer/cards/card_marks.h"
#include "writer/cards/new_card_dialog.h"
#include "writer/tools_menu.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace aurvane {
namespace {
// A selection longer than this is not a name.
constexpr int kLongestCardName = 40;
} // namespace

// Needs `m_tools`, `m_content` and `m_paragraphs` built beforehand. Every card change ends in
// cardsChanged(), which hands the marks the full set of cards again.
void WritingWindow::buildCards()
{
    connect(m_tools->addTool(QStringLiteral("设定"), QKeySequence(Qt::Key_F6)), &QAction::triggered, this,
            &WritingWindow::openCards);
    connect(m_tools->addTool(QStringLiteral("新建设定"), QKeySequence(Qt::CTRL | Qt::Key_K)), &QAction::triggered, this,
            &WritingWindow::newCardFromSelection);
    m_cardMarks = new CardMarks(m_content, m_paragraphs, this);
    connect(this, &WritingWindow::cardsChanged, this, [this] {
        if (CardStore *store = cardStore())
            m_cardMarks->setCards(store->all());
    });
}

// Made on first use over the time machine's database and owned by this window, so callers must not
// delete it.
CardStore *WritingWindow::cardStore()
{
    // Checked on each call, even once the store exists: callers must expect null whenever the
    // machine is not open.
    if (!m_machine || !m_machine->isOpen())
        return nullptr;
    if (!m_cards)
        m_cards = std::make_unique<CardStore>(&m_machine->database());
    return m_cards.get();
}

// Null before the first openCards(), and again once that window has been destroyed.
CardBookWindow *WritingWindow::cardWindow() const
{
    return m_cardWindow;
}

void WritingWindow::openCards()
{
    CardStore *store = cardStore();
    if (!m_book || !store) {
        showMessage(this, QStringLiteral("记录文件无法使用，本次运行没有设定。"), MessageStyle::Exclamation,
                    QStringLiteral("设定"));
        return;
    }
    if (!m_cardWindow) {
        // The chapters come through a callback, so each request reads them anew through
        // novelReader().
        m_cardWindow = new CardBookWindow(store, [this] { return novelReader()->chapters(); }, this);
        connect(m_cardWindow, &CardBookWindow::jumpRequested, this, &WritingWindow::showChapterAt);
        connect(m_cardWindow, &CardBookWindow::cardsChanged, this, &WritingWindow::cardsChanged);
    }
    m_cardWindow->show();
    m_cardWindow->raise();
    m_cardWindow->activateWindow();
}

void WritingWindow::newCardFromSelection()
{
    CardStore *store = cardStore();
    if (!m_book || !store)
        return;
    // simplified() turns line breaks into single spaces: a name selected across two paragraphs
    // becomes one line.
    QString name = m_content->textCursor().selectedText().simplified();
    // Counts UTF-16 units: 40 still fill in the name, 41 open the dialog with an empty one.
    if (name.size() > kLongestCardName)
        name.clear();
    NewCardDialog dialog(name, cardCategories(store->all()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Result<qint64> added = store->add(dialog.card());
    if (!added) {
        showMessage(this, added.message(), MessageStyle::Exclamation, QStringLiteral("设定"));
        return;
    }
    if (m_cardWindow)
        m_cardWindow->reload(added.value());
    // Reached only after a successful add; it refreshes the marks even when the card window was
    // never opened.
    Q_EMIT cardsChanged();
}

} // namespace aurvane
