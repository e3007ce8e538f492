// The keyboard of the writing window: the hidden menu and its shortcuts, the keys of `内容` and `名称`,
// and the paragraph indent after Enter.
#include "message_box_watcher.h"
#include "writer/writing_aids.h"
#include "writing_host.h"

#include <QAction>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

using namespace aurvane;

namespace {
// Drives the writing window by keys and menu actions and checks which command runs, whether the
// window asks to be hidden and what the text box then holds. Each test builds its own WritingHost
// and sets the focus before sending a key, since one key can act differently from widget to
// widget. Spies, the message box watcher and the document show the result. Press and release are
// sent apart where it matters which widget saw which half. This helper reads block by block,
// because toPlainText would turn a line separator into a plain newline and hide the difference.
QStringList blockTexts(const QPlainTextEdit *edit)
{
    QStringList texts;
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

// Turns a name from a test table into a widget. Three come straight from the host; any other is
// looked up by object name and gives null if there is none.
QWidget *target(test::WritingHost &host, const QString &name)
{
    if (name == u"内容")
        return host.content;
    if (name == u"名称")
        return host.name;
    if (name == u"列表框")
        return host.list;
    return host.findChild<QWidget *>(name);
}
} // namespace

class WritingKeysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hiddenMenu();
    void commandKeys_data();
    void commandKeys();
    void menuItemsRunCommands();
    void selectAll_data();
    void selectAll();
    void escape_data();
    void escape();
    void escapeReleasedWithoutPress();
    void paragraphAid_data();
    void paragraphAid();
    void enterTakenByInputMethod();
};

void WritingKeysTest::hiddenMenu()
{
    test::WritingHost host;
    QVERIFY(host.showAndFocus(host.content));
    auto *menu = host.findChild<QMenuBar *>(QStringLiteral("菜单"));
    QVERIFY(menu);
    // The bar stays out of sight, yet its actions carry the shortcuts, so it has to exist and hold
    // them all the same.
    QVERIFY(!menu->isVisible());
    const QList<QAction *> items = menu->actions();
    // The window's own items, then the tools and the find bar's items in the order the window adds them.
    const QStringList captions = {QStringLiteral("本章完成"), QStringLiteral("字数详细统计"),
                                  QStringLiteral("章节目录查看"), QStringLiteral("F9历史版本"),
                                  QStringLiteral("自动保存内容"), QStringLiteral("导出作品…"),
                                  QStringLiteral("一键排版"), QStringLiteral("发布前检查"),
                                  QStringLiteral("复制发布稿"), QStringLiteral("排版设置"),
                                  QStringLiteral("云同步…"), QStringLiteral("查找"), QStringLiteral("替换"),
                                  QStringLiteral("查找下一个"), QStringLiteral("查找上一个"), QStringLiteral("全文搜索"),
                                  QStringLiteral("设定"), QStringLiteral("新建设定")};
    // Runs parallel to the captions, entry by entry. A new menu item needs a line in both lists at
    // the same place, with an empty sequence if it has no shortcut.
    const QList<QKeySequence> keys = {QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_F12),
                                      QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_F9), QKeySequence(),
                                      QKeySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                                      QKeySequence(Qt::Key_F7), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                                      QKeySequence(), QKeySequence(), QKeySequence(Qt::CTRL | Qt::Key_F),
                                      QKeySequence(Qt::CTRL | Qt::Key_H),
                                      QKeySequence(Qt::Key_F3), QKeySequence(Qt::SHIFT | Qt::Key_F3),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), QKeySequence(Qt::Key_F6),
                                      QKeySequence(Qt::CTRL | Qt::Key_K)};
    QCOMPARE(items.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->shortcut(), keys[i]);
        // An action's object name equals its caption. The other tests here find their actions that
        // way, so renaming one breaks them too.
        QCOMPARE(host.findChild<QAction *>(captions[i]), items[i]);
    }
    // Item 4 is 自动保存内容, the automatic saving, which must be switched on from the start.
    QVERIFY(items[4]->isCheckable());
    QVERIFY(items[4]->isChecked());
    QVERIFY(!items[0]->isCheckable());
}

// Which command a key press runs, and that it runs exactly once, whoever sees the key.
void WritingKeysTest::commandKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("command"); // empty: none

    // Qt Test wants each value to have exactly the type of its column, so the modifiers are passed
    // as int here and through casts below.
    const int none = Qt::NoModifier;
    QTest::newRow("F10 in 内容") << u"内容"_qs << int(Qt::Key_F10) << none << u"本章完成"_qs;
    QTest::newRow("F11 in 内容") << u"内容"_qs << int(Qt::Key_F11) << none << u"章节目录查看"_qs;
    QTest::newRow("F12 in 内容") << u"内容"_qs << int(Qt::Key_F12) << none << u"字数详细统计"_qs;
    // Inside 内容 the modifiers do not matter for these function keys: Ctrl+F11 runs the same
    // command as F11.
    QTest::newRow("Ctrl+F11 in 内容") << u"内容"_qs << int(Qt::Key_F11) << int(Qt::ControlModifier) << u"章节目录查看"_qs;
    QTest::newRow("Shift+F12 in 内容") << u"内容"_qs << int(Qt::Key_F12) << int(Qt::ShiftModifier) << u"字数详细统计"_qs;
    QTest::newRow("Ctrl+Alt+F10 in 内容")
        << u"内容"_qs << int(Qt::Key_F10) << int(Qt::ControlModifier | Qt::AltModifier) << u"本章完成"_qs;
    QTest::newRow("F10 in 名称") << u"名称"_qs << int(Qt::Key_F10) << none << u"本章完成"_qs;
    QTest::newRow("F11 in 列表框") << u"列表框"_qs << int(Qt::Key_F11) << none << u"章节目录查看"_qs;
    QTest::newRow("F12 in 编辑框2") << u"编辑框2"_qs << int(Qt::Key_F12) << none << u"字数详细统计"_qs;
    // Outside `内容` only the plain shortcut acts.
    QTest::newRow("Ctrl+F11 in 名称") << u"名称"_qs << int(Qt::Key_F11) << int(Qt::ControlModifier) << QString();
    QTest::newRow("F9 in 内容") << u"内容"_qs << int(Qt::Key_F9) << none << u"F9历史版本"_qs;
    QTest::newRow("Ctrl+F9 in 内容") << u"内容"_qs << int(Qt::Key_F9) << int(Qt::ControlModifier) << u"F9历史版本"_qs;
    QTest::newRow("F9 in 列表框") << u"列表框"_qs << int(Qt::Key_F9) << none << u"F9历史版本"_qs;
    // F8 belongs to no command, which checks that the text box does not react to just any function
    // key.
    QTest::newRow("F8 in 内容") << u"内容"_qs << int(Qt::Key_F8) << none << QString();
}

void WritingKeysTest::commandKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, command);

    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("正文"));
    // 编辑框2 sits in the group that this command opens, and a widget in a closed group could not
    // take the focus.
    if (focus == u"编辑框2")
        host.findChild<QAction *>(QStringLiteral("本章完成"))->trigger();
    QWidget *widget = target(host, focus);
    QVERIFY(widget);
    QVERIFY(host.showAndFocus(widget));

    QMap<QString, int> runs;
    for (const QString &name : {u"本章完成"_qs, u"字数详细统计"_qs, u"章节目录查看"_qs, u"F9历史版本"_qs}) {
        // Connected after the trigger above, so opening the group is not counted as a run. The
        // name is captured by value because the loop's reference ends with each pass.
        connect(host.findChild<QAction *>(name), &QAction::triggered, this, [&runs, name] { ++runs[name]; });
    }
    test::MessageBoxWatcher watcher;
    auto *group = host.findChild<QGroupBox *>(QStringLiteral("分组框1"));
    // Already true in the 编辑框2 row, where the group was opened beforehand; the check at the end
    // allows for that.
    const bool groupShownBefore = group->isVisible();

    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::qWait(20); // let a stray second run show itself

    // The map only has entries for commands that ran, so any entry other than the expected one has
    // a count of at least 1 and fails against 0.
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        QCOMPARE(it.value(), it.key() == command ? 1 : 0);
    // An empty map would slip through the loop, so the case that something should have run is
    // checked separately: value() gives 0 for a missing name.
    if (command.isEmpty())
        QVERIFY(runs.isEmpty());
    else
        QCOMPARE(runs.value(command), 1);
    // And the command's visible effect.
    QCOMPARE(host.wideListSpy->count(), command == u"章节目录查看" ? 1 : 0);
    QCOMPARE(watcher.seen().size(), command == u"字数详细统计" ? 1 : 0);
    QCOMPARE(group->isVisible(), groupShownBefore || command == u"本章完成");
    // None of these keys may hide the window, whichever widget has the focus.
    QCOMPARE(host.hideSpy->count(), 0);
}

void WritingKeysTest::menuItemsRunCommands()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("ＡＢ"));
    // The focus is put in the name box on purpose: the actions must work on the text box without
    // it having the keyboard.
    QVERIFY(host.showAndFocus(host.name));
    test::MessageBoxWatcher watcher;
    host.findChild<QAction *>(QStringLiteral("本章完成"))->trigger();
    QVERIFY(host.findChild<QGroupBox *>(QStringLiteral("分组框1"))->isVisible());
    host.findChild<QAction *>(QStringLiteral("章节目录查看"))->trigger();
    QCOMPARE(host.wideListSpy->count(), 1);
    host.findChild<QAction *>(QStringLiteral("字数详细统计"))->trigger();
    QVERIFY(watcher.waitForBoxes(1));
    // F12's command converts the text as well as reporting on it, and it does so when started from
    // the menu too.
    QCOMPARE(host.content->toPlainText(), QStringLiteral("AB"));
}

void WritingKeysTest::selectAll_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("selectsAll");
    QTest::newRow("Ctrl+A") << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+A") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Alt+A") << int(Qt::ControlModifier | Qt::AltModifier) << false;
}

void WritingKeysTest::selectAll()
{
    QFETCH(int, modifiers);
    QFETCH(bool, selectsAll);
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("第一行\n第二行"));
    QVERIFY(host.showAndFocus(host.content));
    QTextCursor caret = host.content->textCursor();
    // The caret starts inside the text, so a selection from 0 to the end can only come from the
    // key.
    caret.setPosition(2);
    host.content->setTextCursor(caret);

    QTest::keyClick(host.content, Qt::Key_A, Qt::KeyboardModifiers(modifiers));
    const QTextCursor after = host.content->textCursor();
    // characterCount includes the final paragraph separator. The text has 3 + 1 + 3 = 7
    // characters, the count is 8 and the last caret position is 7.
    const int end = host.content->document()->characterCount() - 1;
    const bool all = after.selectionStart() == 0 && after.selectionEnd() == end;
    QCOMPARE(all, selectsAll);
    if (selectsAll)
        QCOMPARE(after.position(), end);
}

// Esc hides the window: on key down in `名称` and `列表框` (the key help says "ESC关闭窗口"), on key up in
// `内容`; in the chapter-complete group it closes the group and the keyboard goes back to `内容`.
void WritingKeysTest::escape_data()
{
    QTest::addColumn<QString>("focus");
    // The two numbers are totals of hide requests, so 1 and 1 means that the press asked and the
    // release did not ask again.
    QTest::addColumn<int>("afterPress");
    QTest::addColumn<int>("afterRelease");
    QTest::addColumn<bool>("groupClosed");
    QTest::newRow("名称") << u"名称"_qs << 1 << 1 << false;
    QTest::newRow("内容") << u"内容"_qs << 0 << 1 << false;
    QTest::newRow("编辑框2") << u"编辑框2"_qs << 0 << 0 << true;
    QTest::newRow("取消") << u"超级按钮2"_qs << 0 << 0 << true;
    QTest::newRow("列表框") << u"列表框"_qs << 1 << 1 << false;
}

void WritingKeysTest::escape()
{
    QFETCH(QString, focus);
    QFETCH(int, afterPress);
    QFETCH(int, afterRelease);
    QFETCH(bool, groupClosed);
    test::WritingHost host;
    // The group is open in each row. Esc in 名称, 内容 or 列表框 must leave it open, and only Esc inside
    // the group closes it.
    host.findChild<QAction *>(QStringLiteral("本章完成"))->trigger();
    QWidget *widget = target(host, focus);
    QVERIFY(host.showAndFocus(widget));
    QTest::keyPress(widget, Qt::Key_Escape);
    QCOMPARE(host.hideSpy->count(), afterPress);
    // isHidden looks at the group's own state; isVisible would also be false if merely a parent
    // were hidden.
    QCOMPARE(host.findChild<QGroupBox *>(QStringLiteral("分组框1"))->isHidden(), groupClosed);
    if (groupClosed) {
        // The release reaches the text box, which did not see the press: the window stays.
        QVERIFY(host.content->hasFocus());
        // Closing the group moved the focus, so the release goes where a real keyboard would send
        // it.
        widget = host.content;
    }
    QTest::keyRelease(widget, Qt::Key_Escape);
    QCOMPARE(host.hideSpy->count(), afterRelease);
}

void WritingKeysTest::escapeReleasedWithoutPress()
{
    // An Esc that closed a message box: the box took the press, the text box gets only the release.
    test::WritingHost host;
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    QTest::keyClick(host.content, Qt::Key_F12);
    QVERIFY(watcher.waitForBoxes(1));
    // The focus is restored first, so that the lone release below really reaches the text box.
    QVERIFY(host.showAndFocus(host.content));
    QTest::keyRelease(host.content, Qt::Key_Escape);
    QCOMPARE(host.hideSpy->count(), 0);

    // Pressed elsewhere, released in the text box.
    QVERIFY(host.showAndFocus(host.findChild<QWidget *>(QStringLiteral("新增章节"))));
    // Press and release go to different widgets. The text box acts on a release only after seeing
    // the press itself, so the window must stay.
    QTest::keyPress(host.findChild<QWidget *>(QStringLiteral("新增章节")), Qt::Key_Escape);
    QVERIFY(host.showAndFocus(host.content));
    QTest::keyRelease(host.content, Qt::Key_Escape);
    QCOMPARE(host.hideSpy->count(), 0);
}

void WritingKeysTest::paragraphAid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<int>("caretAfter"); // -1: at the end of the text

    const int enter = Qt::Key_Return;
    // Enter adds two breaks and four spaces, so even an empty box ends up with three paragraphs:
    // two empty ones and the indent.
    QTest::newRow("empty box") << QString() << 0 << enter << 0 << QStringList{QString(), QString(), u"    "_qs} << -1;
    QTest::newRow("at the end") << u"    第一段"_qs << 7 << enter << 0
                                << QStringList{u"    第一段"_qs, QString(), u"    "_qs} << -1;
    // In the middle the aid works at the caret and the author stays in the passage.
    QTest::newRow("in the middle") << u"前半后半"_qs << 2 << enter << 0
                                   << QStringList{u"前半"_qs, QString(), u"    后半"_qs} << 8;
    QTest::newRow("at the start") << u"正文"_qs << 0 << enter << 0 << QStringList{QString(), QString(), u"    正文"_qs} << 6;
    // The new paragraphs go in before the existing break, and the caret lands at 5 + 6 = 11, in
    // front of it.
    QTest::newRow("between paragraphs") << u"    一\n    二"_qs << 5 << enter << 0
                                        << QStringList{u"    一"_qs, QString(), u"    "_qs, u"    二"_qs} << 11;
    // With Shift, Qt's editor would by default insert a line separator. The expected result is the
    // same real paragraphs as for plain Enter.
    QTest::newRow("Shift+Enter") << u"abc"_qs << 3 << enter << int(Qt::ShiftModifier)
                                 << QStringList{u"abc"_qs, QString(), u"    "_qs} << -1;
    QTest::newRow("Ctrl+Enter") << u"abc"_qs << 3 << enter << int(Qt::ControlModifier)
                                << QStringList{u"abc"_qs, QString(), u"    "_qs} << -1;
    QTest::newRow("Shift+Enter in the middle") << u"abc"_qs << 1 << enter << int(Qt::ShiftModifier)
                                               << QStringList{u"a"_qs, QString(), u"    bc"_qs} << 7;
    // The keypad sends Key_Enter and not Key_Return, so both codes have to be handled.
    QTest::newRow("keypad Enter") << u"abc"_qs << 3 << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                  << QStringList{u"abc"_qs, QString(), u"    "_qs} << -1;
}

void WritingKeysTest::paragraphAid()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, paragraphs);
    QFETCH(int, caretAfter);

    test::WritingHost host;
    host.content->setPlainText(text);
    QVERIFY(host.showAndFocus(host.content));
    QTextCursor cursor = host.content->textCursor();
    cursor.setPosition(caret);
    host.content->setTextCursor(cursor);

    QTest::keyClick(host.content, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Whole paragraphs, so a line separator inside one would show.
    QCOMPARE(blockTexts(host.content), paragraphs);
    const int end = host.content->document()->characterCount() - 1;
    // Six characters are added in each row, so the caret ends 6 past its start; -1 stands for the
    // last position of the finished text.
    QCOMPARE(host.content->textCursor().position(), caretAfter < 0 ? end : caretAfter);
    QVERIFY(!host.content->textCursor().hasSelection());
}

void WritingKeysTest::enterTakenByInputMethod()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("他说"));
    QVERIFY(host.showAndFocus(host.content));
    // setPlainText leaves the caret at the start, and the committed text has to follow 他说.
    host.content->moveCursor(QTextCursor::End);

    // The input method ate the Enter press and committed its text; only the release reaches the box.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你好"));
    QApplication::sendEvent(host.content, &commit);
    // No press came before this release, so neither a break nor an indent may be added.
    QTest::keyRelease(host.content, Qt::Key_Return);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("他说你好"));

    // An Enter pressed in the name box and released in the text box adds nothing either.
    QVERIFY(host.showAndFocus(host.name));
    // The press stays with the name box, and the text box must not take the later release for an
    // Enter of its own.
    QTest::keyPress(host.name, Qt::Key_Return);
    QVERIFY(host.showAndFocus(host.content));
    QTest::keyRelease(host.content, Qt::Key_Return);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("他说你好"));

    // A real Enter still works afterwards.
    QTest::keyClick(host.content, Qt::Key_Return);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("他说你好\n\n    "));
}

QTEST_MAIN(WritingKeysTest)
#include "test_writing_keys.moc"
