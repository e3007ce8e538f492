/*
 * Shows the cards of a store grouped by category, with a form to edit one and the chapters that
 * mention it. recount() rereads the cards, counts their mentions and rebuilds the tree; showCard()
 * or newCard() fills the form. m_currentId ties these together: a positive id is the stored card
 * being edited, 0 a card not yet added. Saving and removing go to the store first, then through
 * reload(), and only then emit cardsChanged. A jump to a place in the text also leaves as a
 * signal.
 */
#include "writer/cards/card_book_window.h"

#include "platform/gui/message_box.h"
#include "storage/novel/novel_reader.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace aurvane {
namespace {
// Set on card items in the tree only. A category heading has no such data, so reading it gives 0,
// which is taken as "no card".
constexpr int kIdRole = Qt::UserRole;
// This role and the next two sit on the entries of m_places and hold what jumpTo() sends:
// zero-based chapter row, then start and length of the first mention in that chapter.
constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kStartRole = Qt::UserRole + 2;
constexpr int kLengthRole = Qt::UserRole + 3;

QString chapterCaption(const ChapterMentions &chapter)
{
    return QStringLiteral("%1. %2").arg(chapter.position).arg(chapter.name.trimmed());
}

// Returns the widget it names, so the constructor can create, name and store each one within its
// initializer list.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}
} // namespace

// The Qt::Window flag keeps this a window of its own even when it has a parent. The initializer
// list only creates the widgets; layouts and connections follow, and reload() comes last because
// it fills nearly all of them.
CardBookWindow::CardBookWindow(CardStore *store, ChapterSource chapters, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_store(store)
    , m_chapters(std::move(chapters))
    , m_filter(named(new QLineEdit(this), "筛选"))
    , m_tree(named(new QTreeWidget(this), "设定列表"))
    , m_name(named(new QLineEdit(this), "设定名称"))
    , m_category(named(new QComboBox(this), "分类"))
    , m_aliases(named(new QLineEdit(this), "别名"))
    , m_description(named(new QLineEdit(this), "简介"))
    , m_notes(named(new QPlainTextEdit(this), "备注"))
    , m_save(named(new QPushButton(QStringLiteral("保存"), this), "保存"))
    , m_new(named(new QPushButton(QStringLiteral("新建"), this), "新建"))
    , m_remove(named(new QPushButton(QStringLiteral("删除"), this), "删除设定"))
    , m_summary(named(new QLabel(this), "出现概况"))
    , m_places(named(new QListWidget(this), "出现"))
    , m_first(named(new QPushButton(QStringLiteral("首次出现"), this), "首次出现"))
    , m_last(named(new QPushButton(QStringLiteral("最后出现"), this), "最后出现"))
{
    setObjectName(QStringLiteral("设定"));
    setWindowTitle(QStringLiteral("设定"));
    resize(760, 520);

    m_filter->setPlaceholderText(QStringLiteral("筛选：名称、别名或简介"));
    m_filter->setClearButtonEnabled(true);
    m_tree->setHeaderHidden(true);
    m_category->setEditable(true); // the author's own categories too
    m_aliases->setPlaceholderText(QStringLiteral("用“、”分隔"));
    m_summary->setWordWrap(true);

    auto *left = new QVBoxLayout;
    left->addWidget(m_filter);
    left->addWidget(m_tree, 1);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("名称"), m_name);
    fields->addRow(QStringLiteral("分类"), m_category);
    fields->addRow(QStringLiteral("别名"), m_aliases);
    fields->addRow(QStringLiteral("简介"), m_description);
    fields->addRow(QStringLiteral("备注"), m_notes);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    auto *jumps = new QHBoxLayout;
    jumps->addWidget(m_first);
    jumps->addWidget(m_last);
    jumps->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    right->addWidget(m_summary);
    right->addLayout(jumps);
    right->addWidget(m_places, 1);
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 2);
    all->addLayout(right, 3);

    connect(m_filter, &QLineEdit::textChanged, this, &CardBookWindow::applyFilter);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree loses its current item, and a heading yields 0; in both
        // cases the form stays as it is.
        const qint64 id = item ? item->data(0, kIdRole).toLongLong() : 0;
        if (id > 0)
            showCard(id);
    });
    connect(m_save, &QPushButton::clicked, this, &CardBookWindow::saveCard);
    connect(m_name, &QLineEdit::returnPressed, this, &CardBookWindow::saveCard);
    connect(m_new, &QPushButton::clicked, this, &CardBookWindow::newCard);
    connect(m_remove, &QPushButton::clicked, this, &CardBookWindow::removeCard);
    connect(m_places, &QListWidget::itemActivated, this, &CardBookWindow::jumpTo);
    connect(m_first, &QPushButton::clicked, this, [this] { jumpTo(m_places->item(0)); });
    // With an empty list the index is -1 and item() returns null, which jumpTo() ignores.
    connect(m_last, &QPushButton::clicked, this, [this] { jumpTo(m_places->item(m_places->count() - 1)); });
    reload();
}

bool CardBookWindow::event(QEvent *event)
{
    // Back from the writing window: the counts follow what was written meanwhile.
    if (event->type() == QEvent::WindowDeactivate)
        m_textChanged = true;
    // Calls recount() and not reload(), because the form may hold edits not yet saved: recount()
    // renews the tree and the mentions but leaves the text fields alone.
    if (event->type() == QEvent::WindowActivate && m_textChanged) {
        m_textChanged = false;
        recount();
    }
    return QWidget::event(event);
}

// m_currentId must be set before recount(), which uses it to mark the current tree item and to
// choose whose mentions to show. The form is filled afterwards, from the cards just read.
void CardBookWindow::reload(qint64 select)
{
    m_currentId = select;
    recount();
    if (select > 0)
        showCard(select);
    else
        newCard();
}

// If the chapters cannot be read, m_mentions stays empty, the cards are still listed, and the
// reason becomes the summary's tooltip.
void CardBookWindow::recount()
{
    m_cards = m_store->all();
    m_mentions.clear();
    const Result<QList<NovelChapter>> chapters = m_chapters();
    if (chapters) {
        const QList<CardMentions> counts = countMentions(m_cards, chapters.value());
        // countMentions() has to return one entry per card in the order of m_cards, as the two
        // lists are matched by index.
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            m_mentions.insert(m_cards[i].id, counts[i]);
    }
    m_summary->setToolTip(chapters ? QString() : chapters.message());
    fillTree();
    for (const Card &card : std::as_const(m_cards)) {
        if (card.id == m_currentId)
            showMentions(card);
    }
}

void CardBookWindow::fillTree()
{
    // Clearing the tree and setting its current item would emit currentItemChanged, and showCard()
    // would then overwrite unsaved text in the form.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    const QStringList categories = cardCategories(m_cards);
    // Clearing the combo box also clears its edit field, so the text is kept aside and put back.
    // An empty field takes the first category, which requires cardCategories() to return at least
    // one name.
    const QString typed = m_category->currentText();
    m_category->clear();
    m_category->addItems(categories);
    m_category->setCurrentText(typed.isEmpty() ? categories.first() : typed);
    for (const QString &category : categories) {
        auto *group = new QTreeWidgetItem(m_tree, {category});
        // Without the selectable flag a heading cannot be selected as a card can.
        group->setFlags(Qt::ItemIsEnabled);
        for (const Card &card : std::as_const(m_cards)) {
            if (card.category != category)
                continue;
            const qint64 total = m_mentions.value(card.id).total;
            auto *item = new QTreeWidgetItem(group, {QStringLiteral("%1（%2）").arg(card.name).arg(total)});
            item->setData(0, kIdRole, card.id);
            item->setToolTip(0, card.description);
            if (card.id == m_currentId)
                m_tree->setCurrentItem(item);
        }
    }
    m_tree->expandAll();
    // The items are new and start out visible, so the filter has to be applied again.
    applyFilter();
}

// Hides cards of which no term nor the description contains the filter text, ignoring case. An
// empty filter matches each card.
void CardBookWindow::applyFilter()
{
    const QString filter = m_filter->text().trimmed();
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_tree->topLevelItem(g);
        int shown = 0;
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem *item = group->child(c);
            const qint64 id = item->data(0, kIdRole).toLongLong();
            bool match = filter.isEmpty();
            for (const Card &card : std::as_const(m_cards)) {
                if (card.id == id && !match) {
                    for (const QString &term : card.terms() + QStringList{card.description})
                        match = match || term.contains(filter, Qt::CaseInsensitive);
                }
            }
            item->setHidden(!match);
            shown += match ? 1 : 0;
        }
        // A heading goes only when a filter leaves none of its cards: with the filter empty, a
        // category without cards still shows.
        group->setHidden(!filter.isEmpty() && shown == 0);
    }
}

// Looks the card up in m_cards as last read by recount(); an unknown id changes nothing,
// m_currentId included.
void CardBookWindow::showCard(qint64 id)
{
    for (const Card &card : std::as_const(m_cards)) {
        if (card.id != id)
            continue;
        m_currentId = id;
        m_name->setText(card.name);
        m_category->setCurrentText(card.category);
        m_aliases->setText(card.aliases.join(u'、'));
        m_description->setText(card.description);
        m_notes->setPlainText(card.notes);
        m_remove->setEnabled(true);
        showMentions(card);
        return;
    }
}

void CardBookWindow::showMentions(const Card &card)
{
    m_places->clear();
    const CardMentions mentions = m_mentions.value(card.id);
    for (const ChapterMentions &chapter : mentions.chapters) {
        auto *item = new QListWidgetItem(QStringLiteral("%1 · %2 处").arg(chapterCaption(chapter)).arg(chapter.count), m_places);
        // Positions count from 1 and rows from 0: the chapter captioned "3." is row 2.
        item->setData(kRowRole, chapter.position - 1);
        item->setData(kStartRole, chapter.firstStart);
        item->setData(kLengthRole, chapter.firstLength);
    }
    if (mentions.chapters.isEmpty()) {
        m_summary->setText(QStringLiteral("正文中还没有出现“%1”。").arg(card.name));
    } else {
        // The two captions go in through one arg() call, which replaces both markers in a single
        // pass; chained calls would take a "%4" inside a chapter name for a marker. First and last
        // follow the order of mentions.chapters.
        m_summary->setText(QStringLiteral("共 %1 处，见于 %2 章；首次：%3；最后：%4")
                               .arg(mentions.total)
                               .arg(mentions.chapters.size())
                               .arg(chapterCaption(mentions.chapters.first()), chapterCaption(mentions.chapters.last())));
    }
    m_first->setEnabled(!mentions.chapters.isEmpty());
    m_last->setEnabled(!mentions.chapters.isEmpty());
}

// Empties the form and sets the id to 0, so the next save adds a card. The category is left as it
// was, so several cards can be entered in a row under the same one.
void CardBookWindow::newCard()
{
    m_currentId = 0;
    {
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(nullptr);
    }
    m_name->clear();
    m_aliases->clear();
    m_description->clear();
    m_notes->clear();
    m_places->clear();
    m_summary->clear();
    m_remove->setEnabled(false);
    m_first->setEnabled(false);
    m_last->setEnabled(false);
    m_name->setFocus();
}

void CardBookWindow::saveCard()
{
    Card card;
    card.id = m_currentId;
    card.name = m_name->text().trimmed();
    card.category = m_category->currentText().trimmed();
    card.aliases = splitAliases(m_aliases->text());
    card.description = m_description->text();
    card.notes = m_notes->toPlainText();
    qint64 id = card.id;
    Result<> saved;
    // An existing card keeps its id; a new one gets its id from the store, and reload() needs that
    // to select it.
    if (id > 0) {
        saved = m_store->update(card);
    } else {
        const Result<qint64> added = m_store->add(card);
        saved = added ? Result<>() : Result<>::failure(added.message());
        id = added ? added.value() : 0;
    }
    if (!saved) {
        showMessage(this, saved.message(), MessageStyle::Exclamation, QStringLiteral("设定"));
        // Returning before reload() keeps what was typed, so it can be corrected and saved again.
        return;
    }
    reload(id);
    Q_EMIT cardsChanged();
}

void CardBookWindow::removeCard()
{
    if (m_currentId <= 0)
        return;
    if (!showMessage(this, QStringLiteral("确认删除设定“%1”吗？").arg(m_name->text()), MessageStyle::ConfirmExclamation,
                     QStringLiteral("设定")))
        return;
    if (const Result<> removed = m_store->remove(m_currentId); !removed) {
        showMessage(this, removed.message(), MessageStyle::Exclamation, QStringLiteral("设定"));
        return;
    }
    // The window drops the removed card before others hear of the change.
    reload();
    Q_EMIT cardsChanged();
}

void CardBookWindow::jumpTo(const QListWidgetItem *item)
{
    if (!item)
        return;
    Q_EMIT jumpRequested(item->data(kRowRole).toInt(), item->data(kStartRole).toInt(), item->data(kLengthRole).toInt());
}

} // namespace aurvane
