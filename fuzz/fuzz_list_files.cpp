// The chapter directory and the song list as the chapter viewer and the music page read them, from
// arbitrary bytes: no crash, one item per line, and no chapter name reaches a file outside 小说文件.
#include "pages/chapter_viewer_page.h"
#include "pages/newest_first_list.h"
#include "platform/file_io.h"
#include "platform/program_dir.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace aurvane;

namespace {
// Stands in every file outside 小说文件 that a crafted name could try to reach.
const QByteArray kSecret = "SECRET-OUTSIDE-THE-CHAPTER-FOLDER";

void check(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_list_files: %s\n", what);
        abort();
    }
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<ChapterViewerPage> page;
    QListWidget *viewerList = nullptr;
    QPlainTextEdit *viewerText = nullptr;
    QListWidget songs;
};
World *world = nullptr;
} // namespace

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0"; // the platform libraries keep their caches to the end
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    world = new World;
    setProgramDirOverride(world->dir.path());
    paths::createFolderSet();
    // Files a path could lead to from 小说文件: the program directory, its parent, the other folders.
    for (const QString &place : {QStringLiteral("secret.txt"), QStringLiteral("目录/secret.txt"),
                                 QStringLiteral("小说文件备份/secret.txt"), QStringLiteral("../secret.txt")})
        writeFileAtomically(world->dir.filePath(place), kSecret);
    writeFileAtomically(paths::chapterFile(QStringLiteral("第一章")), toDiskText(u"第一章的正文"));
    world->page = std::make_unique<ChapterViewerPage>();
    world->viewerList = world->page->findChild<QListWidget *>(QStringLiteral("列表框2"));
    world->viewerText = world->page->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFileAtomically(paths::chapterDirectory(), bytes);
    writeFileAtomically(paths::songList(), bytes);

    QStringList lines = decodeGb18030(bytes).split(QStringLiteral("\r\n"));
    if (lines.constLast().isEmpty())
        lines.removeLast();

    fillNewestFirst(&world->songs, paths::songList());
    check(world->songs.count() == lines.size(), "song list: not one item per line");

    world->page->loadChapterList();
    check(world->viewerList->count() == lines.size(), "chapter directory: not one item per line");
    for (int row = 0; row < qMin(world->viewerList->count(), 64); ++row) {
        world->viewerList->setCurrentRow(row);
        check(!world->viewerText->toPlainText().contains(QString::fromLatin1(kSecret)),
              "a chapter name read a file outside the chapter folder");
    }
    check(readWholeFile(paths::chapterDirectory()) == bytes, "the chapter directory was changed");
    return 0;
}
