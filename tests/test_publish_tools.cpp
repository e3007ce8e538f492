// 一键排版, 复制发布稿 and 发布前检查 on the real writing window, with real keys, real files and the real
// command line 'aurvane check'.
#include "command_run.h"
#include "program_process.h"
#include "writing_host.h"

#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/publish/layout_rules.h"
#include "storage/publish/publish_settings.h"
#include "storage/publish/term_files.h"
#include "storage/shape/novel_shape.h"
#include "storage/time_machine.h"
#include "writer/chapter_session.h"
#include "writer/chapter_text_edit.h"
#include "writer/publish/check_findings_model.h"
#include "writer/publish/publish_check_window.h"
#include "writer/publish/publish_tools.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace aurvane;

class PublishToolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutIsOneUndoStep();
    void layoutOfListedChapters();
    void copyForPublishing();
    void checkWindowJumpsAndIgnores();
    void checkCommand();
    void checkCommandFailsCleanly();
};

namespace {

const QString kMessy = QStringLiteral("  他说:\"你来了.\"  \n\n第二段,有数字3.14和1,000,还有网址www.abc.com...\n"
                                      "　　第三段！！没有缩进的人。。。然后--他走了");

QList<NovelChapter> storedChapters()
{
    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    return chapters ? chapters.value() : QList<NovelChapter>();
}

QList<VersionInfo> versionsOf(test::WritingHost &host, qint64 recno)
{
    return host.machine.versions().versions(recno);
}

// A chapter body that no check objects to: 2,100 characters in short paragraphs.
QString cleanBody()
{
    QStringList paragraphs;
    for (int i = 0; i < 100; ++i)
        paragraphs.append(QStringLiteral("他在山中走了许久，看见一座小庙。风吹过来。"));
    return paragraphs.join(u'\n');
}

} // namespace

void PublishToolsTest::layoutIsOneUndoStep()
{
    test::WritingHost host(true, {{QStringLiteral("第1章 开端"), QString()}});
    QVERIFY(host.showAndFocus(host.content));
    QTest::keyClicks(host.content, QStringLiteral("ab"));
    QTextCursor all(host.content->document()); // the text to lay out, as one more step to undo
    all.select(QTextCursor::Document);
    all.insertText(kMessy);
    host.window->updateChapter();
    auto *box = static_cast<ChapterTextEdit *>(host.content);
    QSignalSpy edits(box, &ChapterTextEdit::authorEdited);

    QTest::keyClick(host.content, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    const QString laidOut = layOutText(kMessy);
    QCOMPARE(host.content->toPlainText(), laidOut);
    // Neither typed nor pasted: the day figures see no characters coming in.
    for (const QList<QVariant> &edit : edits) {
        QVERIFY(edit.at(0).toString().isEmpty());
        QVERIFY(edit.at(1).toString().isEmpty());
    }
    // The text before is a version, and the record holds the laid-out text at once.
    const qint64 recno = storedChapters().at(0).recno;
    const QList<VersionInfo> versions = versionsOf(host, recno);
    QVERIFY(!versions.isEmpty());
    QCOMPARE(versions.first().reason, VersionReason::BeforeLayout);
    QCOMPARE(host.machine.versions().text(versions.first().id), kMessy);
    QCOMPARE(storedChapters().at(0).text, QString(laidOut).remove(0, 4)); // stored without leading spaces

    // A second run changes nothing and takes no version.
    QTest::keyClick(host.content, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(host.content->toPlainText(), laidOut);
    QCOMPARE(versionsOf(host, recno).size(), versions.size());

    // One Ctrl+Z takes the whole layout back; redo brings it again.
    QTest::keyClick(host.content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(host.content->toPlainText(), kMessy);
    QTest::keyClick(host.content, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(host.content->toPlainText(), laidOut);
    QTest::keyClick(host.content, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(host.content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("ab")); // the step before is untouched
}

void PublishToolsTest::layoutOfListedChapters()
{
    test::WritingHost host(true, {{QStringLiteral("第1章 一"), QStringLiteral("一,二")},
                                  {QStringLiteral("第2章 二"), QStringLiteral("  甲...乙\r\n\r\n\r\n丙--丁")},
                                  {QStringLiteral("第3章 三"), QStringLiteral("已经排好。")},
                                  {QStringLiteral("第4章 四"), QStringLiteral("子:丑")}});
    const QList<NovelChapter> before = storedChapters();
    host.window->publishTools()->layOutRows({0, 1, 3});
    const QList<NovelChapter> after = storedChapters();
    QCOMPARE(host.content->toPlainText(), QStringLiteral("    一，二"));
    QCOMPARE(after.at(0).text, QStringLiteral("一，二"));
    QCOMPARE(after.at(1).text, QStringLiteral("甲……乙\n\n    丙——丁"));
    QCOMPARE(after.at(2).text, before.at(2).text); // not asked for
    QCOMPARE(after.at(3).text, QStringLiteral("子：丑"));
    for (int row : {1, 3}) {
        const QList<VersionInfo> versions = versionsOf(host, before.at(row).recno);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().reason, VersionReason::BeforeLayout);
        QCOMPARE(host.machine.versions().text(versions.first().id), before.at(row).text);
    }
    QVERIFY(versionsOf(host, before.at(2).recno).isEmpty());
    QCOMPARE(host.list->currentRow(), 0); // the chapter on screen stays
    // The chapter list's menu offers it for the selected chapter.
    QVERIFY(host.window->findChild<QAction *>(QStringLiteral("章节一键排版")));
}

void PublishToolsTest::copyForPublishing()
{
    test::WritingHost host(true, {{QStringLiteral("第7章 风起"), QString()}});
    QVERIFY(host.showAndFocus(host.content));
    host.content->setPlainText(kMessy);
    host.window->updateChapter();
    QApplication::clipboard()->clear();
    QTest::keyClick(host.content, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString expected = QStringLiteral("第7章 风起\n\n") + layOutText(kMessy);
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(host.content->toPlainText(), kMessy); // the chapter stays as it is
    QCOMPARE(storedChapters().at(0).text, QString(kMessy).remove(0, 2));
    auto *notice = host.window->findChild<QLabel *>(QStringLiteral("发布提示"));
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("已复制 64 字"));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 5000);

    // Posting follows copying: marking the chapter 已发布 is offered without stopping the author, and
    // Enter accepts it.
    const qint64 recno = host.window->session()->shownRecordId();
    QMessageBox *offer = host.window->publishTools()->publishedOffer();
    QVERIFY(offer && offer->isVisible() && !offer->isModal());
    QCOMPARE(offer->text(), QStringLiteral("标记为已发布？"));
    QCOMPARE(host.machine.shape().read().stateOf(recno), ChapterState::Draft);
    QTest::keyClick(offer, Qt::Key_Return);
    QCOMPARE(host.machine.shape().read().stateOf(recno), ChapterState::Published);
    QVERIFY(host.showAndFocus(host.content)); // back in the writing window

    // A long chapter: the thousands are grouped; posted already, so nothing is offered.
    host.content->setPlainText(cleanBody() + cleanBody());
    QTest::keyClick(host.content, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(notice->text(), QStringLiteral("已复制 4,200 字"));
    QVERIFY(!host.window->publishTools()->publishedOffer());
}

void PublishToolsTest::checkWindowJumpsAndIgnores()
{
    test::WritingHost host(true, {{QStringLiteral("第1章 一"), cleanBody()},
                                  {QStringLiteral("第2章 二"), cleanBody() + QStringLiteral("\n他拿出违 * 禁词来。")},
                                  {QStringLiteral("第4章 四"), cleanBody()}});
    host.dir.write(QStringLiteral("敏感词/平台.txt"), QByteArrayLiteral("\xEF\xBB\xBF# 平台给的词\n违禁词\n"));
    QVERIFY(host.showAndFocus(host.content));

    QTest::keyClick(host.content, Qt::Key_F7);
    auto *check = host.window->publishTools()->checkWindow();
    QVERIFY(check && check->isVisible());
    QVERIFY(!check->isModal());
    QCOMPARE(check->findings()->rowCount(), 0); // the chapter on screen is clean

    check->setScope(PublishCheckWindow::Scope::All);
    QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("开始检查")), Qt::LeftButton);
    CheckFindingsModel *findings = check->findings();
    QCOMPARE(findings->rowCount(), 2);
    QCOMPARE(findings->finding(0).category, CheckCategory::SensitiveWord);
    QCOMPARE(findings->finding(0).position, 2);
    QCOMPARE(findings->finding(1).category, CheckCategory::ChapterNumber);
    QCOMPARE(findings->finding(1).excerpt, QStringLiteral("缺少第3章"));

    // Enter on the finding shows its place: the chapter selected as a click would, the words selected.
    QTreeView *view = check->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(host.list->currentRow(), 1);
    QCOMPARE(host.name->text(), QStringLiteral("第2章 二"));
    QCOMPARE(host.content->textCursor().selectedText(), QStringLiteral("违 * 禁词"));
    QTRY_VERIFY(host.content->hasFocus());
    QCOMPARE(host.content->textCursor().selectedText(), QStringLiteral("违 * 禁词")); // the focus aid kept it

    // 忽略 hides it for that chapter from now on, also after the author typed elsewhere in it.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("忽略")), Qt::LeftButton);
    QCOMPARE(findings->rowCount(), 1);
    QTextCursor start(host.content->document());
    host.content->setTextCursor(start);
    QTest::keyClicks(host.content, QStringLiteral("x"));
    check->runCheck();
    QCOMPARE(findings->rowCount(), 1);
    QCOMPARE(findings->finding(0).category, CheckCategory::ChapterNumber);
    // The same word in another chapter is still found.
    host.list->setCurrentRow(0);
    host.content->setPlainText(cleanBody() + QStringLiteral("违禁词"));
    check->runCheck();
    QCOMPARE(findings->rowCount(), 2);
    QCOMPARE(findings->finding(0).position, 1);
}

void PublishToolsTest::checkCommand()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第1章 一"), cleanBody()},
                        {QStringLiteral("第2章 二"), cleanBody() + QStringLiteral("\r\n他说:违禁词")},
                        {QStringLiteral("第3章 三"), cleanBody()}});
    dir.createFolders();
    dir.write(QStringLiteral("敏感词/词表.txt"), encodeGb18030(u"违禁词\r\n"));
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    auto before = test::snapshotTree(dir.path());

    const test::CommandRun all = test::runCommand(dir.path(), {QStringLiteral("check")});
    QCOMPARE(all.exitCode, 1);
    QCOMPARE(all.err, QString());
    const int line = int(cleanBody().size()) + 1;
    QCOMPARE(all.lines(), QStringList({QStringLiteral("2\t第2章 二\t%1\t标点\t他说【:】违禁词").arg(line + 2),
                                       QStringLiteral("2\t第2章 二\t%1\t敏感词\t他说:【违禁词】").arg(line + 3)}));
    const test::CommandRun clean = test::runCommand(dir.path(), {QStringLiteral("check"), QStringLiteral("--chapters"),
                                                                 QStringLiteral("3-3")});
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(clean.out, QString());
    const test::CommandRun range = test::runCommand(dir.path(), {QStringLiteral("check"), QStringLiteral("--chapters=1-2")});
    QCOMPARE(range.exitCode, 1);
    QCOMPARE(range.lines().size(), 2);
    // Read-only: not a byte changed, no folder made. (A reader of a database in WAL mode may leave
    // SQLite's shared-memory index and an empty log beside it: they hold no data.)
    auto after = test::snapshotTree(dir.path());
    for (auto *tree : {&before, &after}) {
        tree->removeIf([](const auto &file) {
            return file.key().endsWith(QLatin1String("-shm"))
                   || (file.key().endsWith(QLatin1String("-wal")) && file.value().content.isEmpty());
        });
    }
    QCOMPARE(after, before);
}

void PublishToolsTest::checkCommandFailsCleanly()
{
    test::ProgramDirFixture dir;
    dir.createFolders();
    const test::CommandRun missing = test::runCommand(dir.path(), {QStringLiteral("check")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY2(missing.err.contains(QStringLiteral("找不到章节数据库")), qPrintable(missing.err));
    QVERIFY(!QFileInfo::exists(termFolder())); // nothing made

    dir.createDatabase({{QStringLiteral("第1章 一"), QString()}});
    for (const QString &range : {QStringLiteral("abc"), QStringLiteral("5-2"), QStringLiteral("0-3"), QStringLiteral("9")}) {
        const test::CommandRun bad = test::runCommand(dir.path(), {QStringLiteral("check"), QStringLiteral("--chapters"), range});
        QCOMPARE(bad.exitCode, 2);
        QVERIFY2(bad.err.contains(QStringLiteral("章节")), qPrintable(bad.err));
        QCOMPARE(bad.out, QString());
    }
}

QTEST_MAIN(PublishToolsTest)
#include "test_publish_tools.moc"
