#pragma once

#include "platform/result.h"
#include "storage/novel/novel_reader.h"
#include "storage/shape/novel_shape.h"
#include "storage/sync/local_merge.h"
#include "storage/version_store.h"
#include "writer/model/writer_layout.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace aurvane {

class CardBookWindow;
class CountLabel;
class CardMarks;
class CardStore;
class ConflictList;
class ChapterBook;
class ChapterList;
class ChapterParagraphs;
class ChapterSession;
class DayRecorder;
class FindBar;
class NovelEditor;
class NovelReader;
class NovelSearch;
class NovelSearchWindow;
class ExportWindow;
class PublishTools;
class SplitterBar;
class SyncWindow;
class WriteFailureNotice;
class TimeMachine;
class ToolsMenu;
class VersionKeeper;

// The full-screen writing window `码字窗口`: name box, text box, chapter list on the chapter database,
// and the layout rules that keep them in place. Its owner frees it; before that, finishWriting()
// makes its last write (the destructor writes nothing).
class WritingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WritingWindow(ChapterBook *book, QWidget *parent = nullptr);
    ~WritingWindow() override;

    // The time machine that keeps this window's versions and deleted chapters; set before
    // loadChapters(). Without one the window keeps no history.
    void setTimeMachine(TimeMachine *machine);

    // Fills the chapter list and loads the first chapter. False when the database gave no chapter
    // (the fatal lookup message has been shown and the program told to end).
    bool loadChapters();

    // Writes the boxes into the record of the chapter on screen when they changed since the last write.
    void updateChapter();
    // The last write, when the window closes or the program ends: the chapter on screen and its
    // version, the deleted chapters removed for good, the daily figures of that last typing. After it
    // the window writes nothing more; a second call does nothing.
    void finishWriting();

    void newChapter();
    void deleteChapter();
    void applyWideList();
    // Esc: hide and give the input back to the main window.
    void leaveForMainWindow();

    // Follows the text box and the chapter changes for the daily figures, and shows today's figure;
    // call before loadChapters().
    void setDayRecorder(DayRecorder *recorder);
    // A version of the chapter on screen, unless its text equals its newest one (on leaving: only when
    // it changed since it was shown); true when stored.
    bool takeVersion(VersionReason reason);
    // F9: the window 历史版本 on the selected chapter.
    void openHistory();
    // Puts a version's text into the chapter on screen; the current text becomes a version first.
    void restoreVersion(const QString &text);
    // Appends a chapter at the end of the list with this name and text and selects it; a chapter from
    // the recycle bin (`recycleEntry` > 0) keeps its versions.
    void restoreChapter(const QString &name, const QString &text, qint64 recycleEntry);
    int selectedRow() const;
    // Shows the chapter in list row `row` (selected as a click on the list selects it) with the range
    // from `start` of `length` characters selected in `内容`, in the middle of the view, and gives
    // `内容` the focus with that selection (no focus aid).
    void showChapterAt(int row, int start, int length);
    // Ctrl+Shift+F: the window 全文搜索, opened or brought forward.
    void openNovelSearch();

    // The chapters in these list rows (counted from 0) get `state`; false when it could not be kept
    // (the author has been told why).
    bool setChapterStates(const QList<int> &rows, ChapterState state);
    // The list row of the chapter on this record; -1 when it is not in the list.
    int rowOfRecord(qint64 recno) const;
    // The list rows' marks (states, volumes) as the companion database holds them.
    void refreshShape();

    // Moves the chapter in list row `from` to row `to` (上移, 下移, a drag); the chapter on screen
    // stays on screen. False when it could not (the author has been told why).
    bool moveChapter(int from, int to);

    // F6: the window 设定, opened or brought forward.
    void openCards();
    // Ctrl+K: a card named by the selection in `内容`, through the small dialog 新建设定.
    void newCardFromSelection();
    // The cards of the 设定 book; null without a usable companion database.
    CardStore *cardStore();
    // 设定 once it has been opened.
    CardBookWindow *cardWindow() const;
    // The cards' names marked in `内容`.
    CardMarks *cardMarks() const { return m_cardMarks; }

    WriterLayout layout() const { return m_layout; }

    // The controls, for the drivers that type into the window (tests, benchmarks, the test typist).
    QPlainTextEdit *contentBox() const { return m_content; }
    QLineEdit *nameBox() const { return m_name; }
    QListWidget *chapterList() const;
    // `时钟1`: writes the chapter after each change.
    QTimer *updateTimer() const { return m_updateTimer; }
    // Where the novel-wide tools (search, layout, export …) add their commands.
    ToolsMenu *tools() const { return m_tools; }
    // The chapter text's paragraphs, with their counts and stored bytes.
    ChapterParagraphs *paragraphs() const { return m_paragraphs; }
    // The chapter on screen and the one way to show another (or a place in it).
    ChapterSession *session() const { return m_session; }
    // The find bar under `内容` (Ctrl+F, Ctrl+H).
    FindBar *findBar() const { return m_findBar; }
    // 全文搜索 once it has been opened.
    NovelSearchWindow *novelSearchWindow() const;
    // 一键排版, 发布前检查, 复制发布稿 and 排版设置.
    PublishTools *publishTools() const { return m_publish; }
    TimeMachine *timeMachine() const { return m_machine; }

    // The chapter on screen as the boxes hold it, for the readers of the whole novel.
    ChapterOnScreen chapterOnScreen() const;
    // Replaces the text on screen as one undoable edit, neither typed nor pasted, after a version of
    // what it replaces; the record follows at once.
    void replaceTextAsOneEdit(const QString &text, VersionReason reason);
    // A chapter not on screen, as read and as it is to become.
    struct TextChange {
        NovelChapter before;
        QString after;
    };
    // Rewrites chapters not on screen: each one's version first, then all records in one transaction.
    Result<> replaceOtherTexts(const QList<TextChange> &changes, VersionReason reason);
    // A command of the chapter list's right-click menu, below 历史版本.
    void addChapterMenuAction(QAction *action);

    // 云同步: the window on where the novel syncs to, opened or brought forward (also from the home page).
    void openSync();
    // The other computer's novel merged into the databases this window writes, on this window's thread:
    // the chapter on screen is written first, so the merge sees exactly what is on screen, and the
    // window shows the merged novel afterwards.
    Result<LocalMergeOutcome> mergeFromOtherComputer(const IncomingNovel &incoming);
    // mergeFromOtherComputer() for a sync's worker while this window lives; a closed window merges nothing.
    std::function<Result<LocalMergeOutcome>(const IncomingNovel &)> mergeStep();
    // The sync's state line beside the figures: "同步中", "已同步", "未同步：why"; empty without a target.
    QLabel *syncStateLine() const { return m_syncState; }

Q_SIGNALS:
    // The author left the window for the main window (Esc): the main window takes input again.
    void leftForMainWindow();
    // The window was closed (its close box): its owner makes the last write and frees it.
    void closed();
    // A card of the 设定 book was added, changed or removed.
    void cardsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void selectChapter(int row);
    void onUpdateTick();
    bool carryOnIfFound(bool found);
    void onSplitterProposed(int left);
    void applyLayout();
    void showChapterMenu(const QPoint &position);
    // The chapter list menu's items for states, volumes and moves.
    void addShapeItems(QMenu *menu, int row);
    // 导出作品: the window on the whole novel, or with the chapters at these list positions preset.
    void openExport(const QList<int> &selected);
    // 云同步: the tools entry, the idle sync, the lease and the state line.
    void buildSync();
    void showSyncState(const QString &state);
    // After a merge: the list, the marks and the chapter on screen as the files hold them now.
    void showMergedNovel(const LocalMergeOutcome &merged, int shownRow);
    // Chapters both computers changed: a small non-modal list, each name a jump to its chapter.
    void showConflicts(const ChapterMerge &merge);
    // Shows the chapter with this identity (from the list of conflicts).
    void showChapterOfIdentity(const QString &uid);
    void tellCompanionTrouble(const QString &message);
    void buildSearch();
    void buildCards();
    // The novel as the tools read it, the chapter on screen as it is on screen.
    NovelReader *novelReader();
    int outerWidth() const;
    int outerHeight() const;

    ChapterBook *m_book;
    WriterLayout m_layout;
    ChapterList *m_list = nullptr;
    QPushButton *m_newButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPlainTextEdit *m_content = nullptr;
    ChapterParagraphs *m_paragraphs = nullptr; // the one reader of the text's changes
    ChapterSession *m_session = nullptr;
    QLineEdit *m_name = nullptr;
    SplitterBar *m_splitter = nullptr;
    CountLabel *m_countLabel = nullptr;
    WriteFailureNotice *m_writeNotice = nullptr;
    QTimer *m_updateTimer = nullptr;
    TimeMachine *m_machine = nullptr;
    QPointer<SyncWindow> m_syncWindow;
    QLabel *m_syncState = nullptr;
    QPointer<ConflictList> m_conflicts;
    VersionKeeper *m_keeper = nullptr;
    int m_quietTicks = 0; // quiet update ticks since the last change or checkpoint
    QPointer<DayRecorder> m_days;
    ToolsMenu *m_tools = nullptr;
    FindBar *m_findBar = nullptr;
    std::unique_ptr<NovelReader> m_reader; // the novel as 全文搜索 reads it
    std::unique_ptr<NovelSearch> m_search;
    std::unique_ptr<NovelEditor> m_novelEditor;
    QPointer<NovelSearchWindow> m_searchWindow;
    QPointer<ExportWindow> m_exportWindow;
    PublishTools *m_publish = nullptr;
    QList<QAction *> m_chapterMenuActions;
    std::unique_ptr<CardStore> m_cards;
    QPointer<CardBookWindow> m_cardWindow;
    CardMarks *m_cardMarks = nullptr;
};

} // namespace aurvane
