#pragma once

#include "platform/result.h"
#include "storage/cards/card_store.h"
#include "storage/cards/mention_counts.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace aurvane {

struct NovelChapter;

// The window `设定` (F6): the cards by category with a filter box, the chosen card's fields, and its
// mentions in the novel (how many, in which chapters, the first and the last) with a jump to each.
class CardBookWindow : public QWidget
{
    Q_OBJECT
public:
    using ChapterSource = std::function<Result<QList<NovelChapter>>()>;

    CardBookWindow(CardStore *store, ChapterSource chapters, QWidget *parent);

    // The cards and their mentions again (the text changed, a card came from elsewhere); `select`
    // chooses that card.
    void reload(qint64 select = 0);
    // Cards came from elsewhere (a sync): the list and the counts follow, and the fields being
    // filled in stay as they are.
    void cardsArrived() { recount(); }
    // The card chosen in the list; 0 for none (a new one being filled in).
    qint64 currentCardId() const { return m_currentId; }

Q_SIGNALS:
    // Show the chapter in list row `row` with [start, start + length) selected.
    void jumpRequested(int row, int start, int length);
    // A card was added, changed or removed.
    void cardsChanged();

protected:
    bool event(QEvent *event) override;

private:
    // The cards and their counts read again; the fields being edited stay as they are.
    void recount();
    void fillTree();
    void applyFilter();
    void showCard(qint64 id);
    void showMentions(const Card &card);
    void saveCard();
    void newCard();
    void removeCard();
    void jumpTo(const QListWidgetItem *item);

    CardStore *m_store;
    ChapterSource m_chapters;
    QList<Card> m_cards;
    QHash<qint64, CardMentions> m_mentions;
    qint64 m_currentId = 0;
    bool m_textChanged = false; // the novel may have changed while the window was in the background

    QLineEdit *m_filter;
    QTreeWidget *m_tree;
    QLineEdit *m_name;
    QComboBox *m_category;
    QLineEdit *m_aliases;
    QLineEdit *m_description;
    QPlainTextEdit *m_notes;
    QPushButton *m_save;
    QPushButton *m_new;
    QPushButton *m_remove;
    QLabel *m_summary;
    QListWidget *m_places;
    QPushButton *m_first;
    QPushButton *m_last;
};

} // namespace aurvane
