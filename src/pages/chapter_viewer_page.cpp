#include "pages/chapter_viewer_page.h"

#include "pages/newest_first_list.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "widgets/pixel_font.h"

#include <QDir>
#include <QFileInfo>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace aurvane {

namespace {

// A chapter name from the directory file names a file inside 小说文件 only when it holds no path
// separator; anything else could reach files elsewhere and is not read.
bool namesFileInChapterFolder(const QString &name)
{
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(u'\0')))
        return false;
    const QFileInfo file(paths::chapterFile(name));
    return QDir(file.absolutePath()) == QDir(paths::chapterFolder());
}

// Keeps an input method out of a read-only box: Qt's read-only boxes still take a composition and even
// insert its commit (a line edit) or keep the composed letters on show (a text box).
class InputMethodRefusal : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethodQuery) {
            auto *query = static_cast<QInputMethodQueryEvent *>(event);
            if (query->queries() & Qt::ImEnabled) {
                query->setValue(Qt::ImEnabled, false);
                query->accept();
                return true;
            }
        } else if (event->type() == QEvent::InputMethod) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void refuseInputMethod(QWidget *box)
{
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->installEventFilter(new InputMethodRefusal(box));
}

} // namespace

ChapterViewerPage::ChapterViewerPage(QWidget *parent)
    : QWidget(parent)
    , m_list(new QListWidget(this))
    , m_load(new QPushButton(QStringLiteral("读取"), this))
    , m_name(new QLineEdit(this))
    , m_text(new QPlainTextEdit(this))
{
    m_list->setObjectName(QStringLiteral("列表框2"));
    m_list->setGeometry(36, 5, 171, 452);
    m_list->setFont(pixelFont(16));

    m_load->setObjectName(QStringLiteral("按钮2"));
    m_load->setGeometry(562, 9, 96, 32);
    m_load->hide();

    const QFont songBold = pixelFont(16, QFont::Bold, QStringLiteral("宋体"));
    m_name->setObjectName(QStringLiteral("章节名称"));
    m_name->setGeometry(226, 5, 316, 34);
    m_name->setReadOnly(true);
    m_name->setFont(songBold);

    m_text->setObjectName(QStringLiteral("内容"));
    m_text->setGeometry(227, 51, 655, 413);
    // Read only in every way: no caret that invites typing (the keys still scroll), no input method.
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refuseInputMethod(m_text);
    refuseInputMethod(m_name);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFont(songBold);

    connect(m_load, &QPushButton::clicked, this, &ChapterViewerPage::loadChapterList);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showChapter();
    });
}

void ChapterViewerPage::loadChapterList()
{
    fillNewestFirst(m_list, paths::chapterDirectory());
}

void ChapterViewerPage::showChapter()
{
    const QString name = currentItemText(m_list);
    m_name->setText(name);
    const QByteArray bytes = namesFileInChapterFolder(name) ? readWholeFile(paths::chapterFile(name)) : QByteArray();
    m_text->setPlainText(fromDiskText(bytes));
}

} // namespace aurvane
