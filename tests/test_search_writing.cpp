// Find and replace in the writing window: the find bar in the chapter, 全文搜索 over the novel, the jump
// to a hit and the replace across the novel with its undo, through real keys on the real windows.
#include "database_checks.h"
#include "message_box_watcher.h"
#include "program_dir_fixture.h"
#include "typing.h"

#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/time_machine.h"
#include "writer/day_recorder.h"
#include "writer/search/find_bar.h"
#include "writer/search/novel_search_window.h"
#include "writer/search/search_result_model.h"
#include "writer/writing_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

using namespace aurvane;

namespace {

const QString kFirst = QStringLiteral("玄德曰：“我本汉室宗亲。”\n玄德拜谢。\n张飞大喜，玄德亦喜。");
const QString kSecond = QStringLiteral("云长提刀上马。\n玄德在后。");
const QString kThird = QStringLiteral("孔明笑曰：“玄德公来矣。”\n众皆惊。");

QString disk(const QString &text)
{
    return QString(text).replace(u'\n', QStringLiteral("\r\n"));
}

// The real writing window with its time machine and daily figures over a novel of three chapters.
struct Writer {
    test::ProgramDirFixture dir;
    ChapterBook book;
    TimeMachine machine;
    std::unique_ptr<DayRecorder> days;
    std::unique_ptr<WritingWindow> window;
    QPlainTextEdit *content = nullptr;
    QLineEdit *name = nullptr;
    QListWidget *list = nullptr;
    std::unique_ptr<QSignalSpy> hidden;

    Writer()
    {
        dir.createDatabase({{QStringLiteral("第一章 桃园"), disk(kFirst)},
                            {QStringLiteral("第二章 玄德出山"), disk(kSecond)},
                            {QStringLiteral("第三章 隆中"), disk(kThird)}});
        dir.createFolders();
        if (!book.open(paths::chapterDatabase()) || !machine.open())
            qFatal("the test's databases do not open");
        days = std::make_unique<DayRecorder>(&machine.database());
        if (!days->start(paths::chapterDatabase()))
            qFatal("the daily figures do not start");
        window = std::make_unique<WritingWindow>(&book);
        window->setTimeMachine(&machine);
        window->setDayRecorder(days.get());
        if (!window->loadChapters())
            qFatal("no chapter");
        content = window->contentBox();
        name = window->nameBox();
        list = window->chapterList();
        hidden = std::make_unique<QSignalSpy>(window.get(), &WritingWindow::leftForMainWindow);
        window->resize(1000, 600);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the window does not come up");
        content->setFocus(Qt::OtherFocusReason);
    }
    ~Writer()
    {
        window.reset();
        days.reset();
    }

    FindBar *bar() const { return window->findBar(); }
    QLineEdit *barBox(const QString &objectName) const { return bar()->findChild<QLineEdit *>(objectName); }
    QString status() const { return bar()->findChild<QLabel *>(QStringLiteral("查找状态"))->text(); }
    QString selected() const { return content->textCursor().selectedText(); }
    int selectionStart() const { return content->textCursor().selectionStart(); }

    QByteArray records()
    {
        window->updateChapter();
        return test::allRecordsAsStored(paths::chapterDatabase());
    }

    NovelSearchWindow *openNovelSearch()
    {
        QTest::keyClick(content, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        NovelSearchWindow *search = window->novelSearchWindow();
        // A window with a parent counts as active for QWindow while its parent is: ask the widget.
        if (search && !QTest::qWaitFor([search] { return search->isActiveWindow(); }))
            return nullptr;
        return search;
    }
};

QLineEdit *boxOf(QWidget *window, const QString &objectName)
{
    return window->findChild<QLineEdit *>(objectName);
}

} // namespace

class SearchWritingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findBarWalksTheHits();
    void findBarStartsAtTheCaretAndTakesTheSelection();
    void escClosesOnlyTheBar();
    void badPatternIsShownInTheBar();
    void replaceInTheChapter();
    void novelSearchListsAndJumps();
    void novelReplaceAndUndo();
    void undoAfterLaterWritingAsks();
};

void SearchWritingTest::findBarWalksTheHits()
{
    Writer w;
    w.content->moveCursor(QTextCursor::Start);
    QTest::keyClick(w.content, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *query = w.barBox(QStringLiteral("查找内容"));
    QVERIFY(w.bar()->isVisible());
    QVERIFY(query->hasFocus());
    test::typeText(query, QStringLiteral("玄德"));
    QCOMPARE(w.status(), QStringLiteral("第 1 / 3 处"));
    QCOMPARE(w.selectionStart(), 0);
    QCOMPARE(w.selected(), QStringLiteral("玄德"));
    // Every hit in sight is marked, the current one in a colour of its own.
    const QList<QTextEdit::ExtraSelection> marks = w.content->extraSelections();
    QCOMPARE(marks.size(), 3);
    QVERIFY(marks[0].format.background() != marks[1].format.background());

    QTest::keyClick(query, Qt::Key_Return);
    QCOMPARE(w.status(), QStringLiteral("第 2 / 3 处"));
    QCOMPARE(w.selectionStart(), int(kFirst.indexOf(QStringLiteral("玄德拜"))));
    QTest::keyClick(query, Qt::Key_F3);
    QCOMPARE(w.status(), QStringLiteral("第 3 / 3 处"));
    QTest::keyClick(query, Qt::Key_F3);
    QCOMPARE(w.status(), QStringLiteral("第 1 / 3 处（已到末尾，从头开始）"));
    QCOMPARE(w.selectionStart(), 0);
    QTest::keyClick(query, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(w.status(), QStringLiteral("第 3 / 3 处（已到开头，从末尾开始）"));
    QTest::keyClick(query, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.status(), QStringLiteral("第 2 / 3 处"));
    // Typing updates the hits.
    test::typeText(query, QStringLiteral("拜"));
    QCOMPARE(w.status(), QStringLiteral("第 1 / 1 处"));
    QTest::keyClick(query, Qt::Key_Backspace);
    QTest::keyClick(query, Qt::Key_Backspace);
    QTest::keyClick(query, Qt::Key_Backspace);
    QCOMPARE(w.status(), QString());
    QVERIFY(w.content->extraSelections().isEmpty());
    test::typeText(query, QStringLiteral("关羽"));
    QCOMPARE(w.status(), QStringLiteral("无结果"));
}

void SearchWritingTest::findBarStartsAtTheCaretAndTakesTheSelection()
{
    Writer w;
    QTextCursor cursor = w.content->textCursor();
    const int second = int(kFirst.indexOf(QStringLiteral("拜谢")));
    cursor.setPosition(second);
    cursor.setPosition(second + 2, QTextCursor::KeepAnchor);
    w.content->setTextCursor(cursor);
    QTest::keyClick(w.content, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *query = w.barBox(QStringLiteral("查找内容"));
    QCOMPARE(query->text(), QStringLiteral("拜谢"));
    QCOMPARE(query->selectedText(), QStringLiteral("拜谢"));
    QCOMPARE(w.status(), QStringLiteral("第 1 / 1 处"));
    // A new query counts from the caret: the first hit at or after it.
    test::typeText(query, QStringLiteral("玄德"));
    QCOMPARE(w.status(), QStringLiteral("第 3 / 3 处"));
    // Ctrl+F works from the name box too.
    QTest::keyClick(query, Qt::Key_Escape);
    w.name->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.name, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(query->hasFocus());
}

void SearchWritingTest::escClosesOnlyTheBar()
{
    Writer w;
    w.content->moveCursor(QTextCursor::Start);
    QTest::keyClick(w.content, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *query = w.barBox(QStringLiteral("查找内容"));
    test::typeText(query, QStringLiteral("玄德"));
    QTest::keyClick(query, Qt::Key_Return);
    const int hit = w.selectionStart();
    QTest::keyClick(query, Qt::Key_Escape);
    QVERIFY(!w.bar()->isVisible());
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.hidden->count(), 0);
    QVERIFY(w.content->hasFocus());
    // The focus came back with the hit selected: the focus aid did not move the caret to the end.
    QCOMPARE(w.selectionStart(), hit);
    QCOMPARE(w.selected(), QStringLiteral("玄德"));
    QVERIFY(w.content->extraSelections().isEmpty());
    // Typing goes over the hit.
    test::typeText(w.content, QStringLiteral("刘备"));
    QVERIFY(w.content->toPlainText().contains(QStringLiteral("刘备拜谢")));
    // And Esc in the chapter still leaves for the main window.
    QTest::keyClick(w.content, Qt::Key_Escape);
    QCOMPARE(w.hidden->count(), 1);
}

void SearchWritingTest::badPatternIsShownInTheBar()
{
    Writer w;
    QTest::keyClick(w.content, Qt::Key_F, Qt::ControlModifier);
    w.bar()->findChild<QCheckBox *>(QStringLiteral("正则表达式"))->setChecked(true);
    QLineEdit *query = w.barBox(QStringLiteral("查找内容"));
    test::typeText(query, QStringLiteral("玄德(曰"));
    QVERIFY2(w.status().startsWith(QStringLiteral("正则表达式有误")), qPrintable(w.status()));
    QTest::keyClick(query, Qt::Key_Return); // nothing to move to, no crash
    QTest::keyClick(query, Qt::Key_Backspace);
    QTest::keyClick(query, Qt::Key_Backspace);
    test::typeText(query, QStringLiteral("[曰拜]"));
    QCOMPARE(w.status(), QStringLiteral("第 1 / 2 处"));
}

void SearchWritingTest::replaceInTheChapter()
{
    Writer w;
    w.content->moveCursor(QTextCursor::Start);
    const QByteArray before = w.records();
    const qint64 typedBefore = w.days->today().typedChars;
    QTest::keyClick(w.content, Qt::Key_H, Qt::ControlModifier);
    QLineEdit *query = w.barBox(QStringLiteral("查找内容"));
    QLineEdit *replacement = w.barBox(QStringLiteral("替换为"));
    QVERIFY(replacement->isVisible());
    test::typeText(query, QStringLiteral("玄德"));
    QTest::keyClick(query, Qt::Key_Tab);
    QVERIFY(replacement->hasFocus());
    test::typeText(replacement, QStringLiteral("刘备"));
    QTest::keyClick(replacement, Qt::Key_Return); // the current hit, then on to the next
    QVERIFY(w.content->toPlainText().startsWith(QStringLiteral("刘备曰")));
    QCOMPARE(w.status(), QStringLiteral("第 1 / 2 处"));
    QCOMPARE(w.selectionStart(), int(kFirst.indexOf(QStringLiteral("玄德拜"))));
    QTest::keyClick(replacement, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(w.content->toPlainText(), QString(kFirst).replace(QStringLiteral("玄德"), QStringLiteral("刘备")));
    QVERIFY2(w.status().contains(QStringLiteral("已替换 2 处")), qPrintable(w.status()));
    // A version of the chapter before "全部替换".
    const QList<VersionInfo> versions = w.machine.versions().versions(w.book.selectedRecordId());
    QVERIFY(!versions.isEmpty());
    QCOMPARE(versions.first().reason, VersionReason::BeforeReplace);
    QVERIFY(w.machine.versions().text(versions.first().id).startsWith(QStringLiteral("刘备曰")));
    // "全部替换" is one undo step; the single replace another.
    QTest::keyClick(replacement, Qt::Key_Escape);
    QVERIFY(w.content->hasFocus());
    QTest::keyClick(w.content, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w.content->toPlainText().startsWith(QStringLiteral("刘备曰")));
    QVERIFY(w.content->toPlainText().contains(QStringLiteral("玄德拜谢")));
    QTest::keyClick(w.content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.content->toPlainText(), kFirst);
    QCOMPARE(w.records(), before);
    // Replacements are neither typed nor pasted.
    w.days->tick();
    QCOMPARE(w.days->today().typedChars, typedBefore);
    QCOMPARE(w.days->today().pastedChars, 0);
}

void SearchWritingTest::novelSearchListsAndJumps()
{
    Writer w;
    // The chapter on screen is searched as it is on screen, not yet written.
    w.content->moveCursor(QTextCursor::End);
    test::typeText(w.content, QStringLiteral("玄德"));
    NovelSearchWindow *search = w.openNovelSearch();
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QStringLiteral("全文搜索"));
    QLineEdit *query = boxOf(search, QStringLiteral("查找内容"));
    QVERIFY(query->hasFocus());
    test::typeText(query, QStringLiteral("玄德"));
    QTRY_COMPARE(search->findChild<QLabel *>(QStringLiteral("搜索结果统计"))->text(),
                 QStringLiteral("共 7 处，分布在 3 章"));
    // Down goes into the results; the hit of chapter three is the last row.
    QTest::keyClick(query, Qt::Key_Down);
    QListView *view = search->resultView();
    QVERIFY(view->hasFocus());
    SearchResultModel *model = search->model();
    QCOMPARE(model->kind(view->currentIndex().row()), SearchResultModel::RowKind::Hit);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("孔明笑曰：“玄德公来矣。” 众皆惊。"));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(w.window->isActiveWindow());
    QCOMPARE(w.list->currentRow(), 2);
    QCOMPARE(w.name->text(), QStringLiteral("第三章 隆中"));
    QCOMPARE(w.selected(), QStringLiteral("玄德"));
    QCOMPARE(w.selectionStart(), int(kThird.indexOf(QStringLiteral("玄德"))));
    QVERIFY(w.content->hasFocus());
    // The author types over the hit.
    test::typeText(w.content, QStringLiteral("皇叔"));
    QCOMPARE(w.content->toPlainText(), QString(kThird).replace(QStringLiteral("玄德"), QStringLiteral("皇叔")));
    // A name hit selects it in the name box.
    search->bringForward();
    QTRY_VERIFY(search->isActiveWindow());
    query->setText(QStringLiteral("出山"));
    search->search();
    const int nameRow = model->firstHitRow();
    QVERIFY(nameRow >= 0);
    search->jumpToRow(nameRow);
    QCOMPARE(w.list->currentRow(), 1);
    QCOMPARE(w.name->selectedText(), QStringLiteral("出山"));
    QTRY_VERIFY(w.name->hasFocus());
    QCOMPARE(w.name->selectedText(), QStringLiteral("出山"));
    // Ctrl+Shift+F again brings the same window forward with its query selected.
    QTest::keyClick(w.name, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(search->isActiveWindow());
    QCOMPARE(w.window->novelSearchWindow(), search);
    QVERIFY(query->hasFocus());
    QCOMPARE(query->selectedText(), QStringLiteral("出山"));
}

void SearchWritingTest::novelReplaceAndUndo()
{
    Writer w;
    const QByteArray before = w.records();
    const DayFigures dayBefore = w.days->today();
    test::MessageBoxWatcher boxes;
    boxes.answerWithKeys(true);
    NovelSearchWindow *search = w.openNovelSearch();
    QLineEdit *query = boxOf(search, QStringLiteral("查找内容"));
    test::typeText(query, QStringLiteral("玄德"));
    QTest::keyClick(query, Qt::Key_Tab);
    QLineEdit *replacement = boxOf(search, QStringLiteral("替换为"));
    QVERIFY(replacement->hasFocus());
    test::typeText(replacement, QStringLiteral("刘玄德"));
    search->search();
    // One hit of chapter one left out.
    SearchResultModel *model = search->model();
    const int firstHit = model->firstHitRow();
    QVERIFY(model->setData(model->index(firstHit + 1), Qt::Unchecked, Qt::CheckStateRole));
    QTest::keyClick(replacement, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(boxes.waitForBoxes(1));
    QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("将在 3 章替换 5 处")), qPrintable(boxes.texts().first()));
    const QLabel *status = search->findChild<QLabel *>(QStringLiteral("替换状态"));
    QCOMPARE(status->text(), QStringLiteral("已在 3 章替换 5 处"));
    // Chapter one is on screen: changed through its undo stack, and one hit kept as it was.
    const QString firstAfter = QStringLiteral("刘玄德曰：“我本汉室宗亲。”\n玄德拜谢。\n张飞大喜，刘玄德亦喜。");
    QCOMPARE(w.content->toPlainText(), firstAfter);
    QVERIFY(w.content->document()->isUndoAvailable());
    QCOMPARE(w.list->item(1)->text(), QStringLiteral("第二章 刘玄德出山"));
    // Versions of every touched chapter, from before.
    for (const qint64 recno : w.book.recordIds()) {
        const QList<VersionInfo> versions = w.machine.versions().versions(recno);
        QVERIFY(!versions.isEmpty());
        QCOMPARE(versions.first().reason, VersionReason::BeforeReplace);
    }
    // Replacements count neither as typed nor pasted; the net figure follows the texts (one character
    // more for each of the four hits in them; names do not count).
    w.days->tick();
    QCOMPARE(w.days->today().typedChars, dayBefore.typedChars);
    QCOMPARE(w.days->today().pastedChars, dayBefore.pastedChars);
    QCOMPARE(w.days->today().netChars, dayBefore.netChars + 4);

    // Ctrl+Z in 全文搜索 puts it all back, byte for byte.
    QTRY_VERIFY(search->resultView()->hasFocus());
    QTest::keyClick(search->resultView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(status->text(), QStringLiteral("已撤销这次替换"));
    QCOMPARE(w.content->toPlainText(), kFirst);
    QCOMPARE(w.list->item(1)->text(), QStringLiteral("第二章 玄德出山"));
    QCOMPARE(w.records(), before);
    w.days->tick();
    QCOMPARE(w.days->today().netChars, dayBefore.netChars);
}

void SearchWritingTest::undoAfterLaterWritingAsks()
{
    Writer w;
    test::MessageBoxWatcher boxes;
    NovelSearchWindow *search = w.openNovelSearch();
    boxOf(search, QStringLiteral("查找内容"))->setText(QStringLiteral("玄德"));
    boxOf(search, QStringLiteral("替换为"))->setText(QStringLiteral("刘备"));
    search->search();
    search->replaceTicked();
    QVERIFY(boxes.waitForBoxes(1));
    // The author writes on in chapter one after the replace.
    w.window->activateWindow();
    w.content->setFocus(Qt::OtherFocusReason);
    w.content->moveCursor(QTextCursor::End);
    test::typeText(w.content, QStringLiteral("又写"));
    boxes.queueAnswer(false); // the first time the author thinks better of it
    search->undoReplacement();
    QVERIFY(boxes.waitForBoxes(2));
    QVERIFY2(boxes.texts().at(1).contains(QStringLiteral("第一章 桃园")), qPrintable(boxes.texts().at(1)));
    QVERIFY(!boxes.texts().at(1).contains(QStringLiteral("第三章")));
    QVERIFY(w.content->toPlainText().endsWith(QStringLiteral("又写")));
    search->undoReplacement();
    QVERIFY(boxes.waitForBoxes(3));
    QCOMPARE(w.content->toPlainText(), kFirst);
    QVERIFY(search->findChild<QLabel *>(QStringLiteral("替换状态"))->text().contains(QStringLiteral("第一章 桃园")));
    // What was written after the replace is kept as a version.
    const QList<VersionInfo> versions = w.machine.versions().versions(w.book.selectedRecordId());
    QCOMPARE(versions.first().reason, VersionReason::BeforeRestore);
    QVERIFY(w.machine.versions().text(versions.first().id).endsWith(QStringLiteral("又写")));
}

QTEST_MAIN(SearchWritingTest)
#include "test_search_writing.moc"
