// The reference of the desktop benchmarks: a bare QPlainTextEdit with the writing window's font and
// colours, holding the same chapter text, shown maximised. Nothing else runs in it.
// Usage: bare_text_box CHAPTER_FILE [--with-writes] (GB18030 bytes with CR LF, as the program stores a
// chapter). --with-writes adds the files the writing window must keep up to date (contract_writes.h),
// written beside CHAPTER_FILE.
// F2 writes the number of characters it holds to CHAPTER_FILE.count and ends it, so a benchmark can
// check that every typed key arrived.
#include "contract_writes.h"
#include "platform/gui/font_fallback.h"
#include "platform/text_codec.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <memory>

namespace {
class BareTextBox : public QPlainTextEdit
{
public:
    explicit BareTextBox(QString countPath)
        : m_countPath(std::move(countPath))
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_F2)
            return QPlainTextEdit::keyPressEvent(event);
        QFile out(m_countPath);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray::number(document()->characterCount() - 1));
        out.close();
        QCoreApplication::quit();
    }

private:
    QString m_countPath;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    aurvane::installFontFallbacks();
    const QString chapterPath = QString::fromLocal8Bit(argv[1]);
    QFile chapter(chapterPath);
    if (!chapter.open(QIODevice::ReadOnly))
        return 2;
    BareTextBox box(chapterPath + QStringLiteral(".count"));
    box.setWindowTitle(QStringLiteral("参照文本框"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    font.setBold(true);
    box.setFont(font);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette paper = box.palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    box.setPalette(paper);
    box.setPlainText(aurvane::fromDiskText(chapter.readAll()));
    box.moveCursor(QTextCursor::End);
    std::unique_ptr<aurvane::bench::ContractWrites> writes;
    if (argc > 2 && QByteArray(argv[2]) == "--with-writes") {
        writes = std::make_unique<aurvane::bench::ContractWrites>(&box, QFileInfo(chapterPath).path());
        if (!writes->isReady())
            return 2;
    }
    box.showMaximized();
    box.activateWindow();
    return app.exec();
}
