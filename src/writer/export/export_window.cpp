/*
 * Runs the export dialog from filling in the fields to reporting the result. The constructor
 * builds the controls and then loads the remembered choices into them. startExport() turns the
 * fields into options, reads the picked chapters on the UI thread and hands copies of both to a
 * worker thread that writes the file. The worker posts its progress back and leaves its result in
 * a shared outcome, which finishExport() collects before it emits exportFinished. A non-null
 * m_worker is the one mark of a running export: it greys the controls, refuses closing and blocks
 * a second start.
 */
#include "writer/export/export_window.h"

#include "platform/program_dir.h"
#include "storage/companion_database.h"
#include "storage/export/chapter_range.h"
#include "storage/export/export_settings.h"
#include "storage/export/novel_export.h"
#include "storage/publish/publish_settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace aurvane {
namespace {

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(name);
    // A dialog would otherwise let a focused button take over the Enter key; with this off, Enter
    // in a field goes to the one button made default.
    made->setAutoDefault(false);
    return made;
}

QString nameFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Epub:
        return QStringLiteral("EPUB 电子书 (*.epub)");
    case ExportFormat::Docx:
        return QStringLiteral("Word 文档 (*.docx)");
    // Leaves the switch for the shared return below, so the function still returns a filter for a
    // value outside the enum.
    case ExportFormat::Txt:
        break;
    }
    return QStringLiteral("纯文本 (*.txt)");
}

} // namespace

ExportWindow::ExportWindow(const QString &databasePath, std::function<ChapterOnScreen()> onScreen, QList<int> selected,
                           CompanionDatabase *companion, QWidget *parent)
    : QDialog(parent)
    , m_reader(databasePath)
    , m_selected(std::move(selected))
    , m_companion(companion)
{
    setObjectName(QStringLiteral("导出作品"));
    setWindowTitle(QStringLiteral("导出作品"));
    m_reader.setOnScreen(std::move(onScreen));
    // The count must be known before buildControls(), which puts it into a caption and the spin
    // box limits. A failed read does not stop the window from opening; the chapters are read again
    // on export, and a failure there is shown.
    if (const Result<QList<NovelChapter>> chapters = m_reader.chapters())
        m_chapterCount = int(chapters.value().size());
    buildControls();
    applyChoices();
    updateEnabled();
}

ExportWindow::~ExportWindow()
{
    // The worker writes into this window's outcome: it ends first (an export is never cut off halfway).
    if (m_worker) {
        // Blocks the UI thread until the file is done. Progress steps and the finished signal
        // still queued for this window are dropped with it, so finishExport() will not run and the
        // thread has to be deleted here.
        m_worker->wait();
        delete m_worker;
    }
}

void ExportWindow::buildControls()
{
    auto *form = new QFormLayout;

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("格式"));
    // Each entry carries its enum value as item data, and both loading and reading go by that
    // data, so the entries can be reordered without changing what a stored choice means.
    m_format->addItem(QStringLiteral("EPUB 电子书"), int(ExportFormat::Epub));
    m_format->addItem(QStringLiteral("Word 文档（DOCX）"), int(ExportFormat::Docx));
    m_format->addItem(QStringLiteral("纯文本（TXT）"), int(ExportFormat::Txt));
    form->addRow(QStringLiteral("格式："), m_format);

    m_all = new QRadioButton(QStringLiteral("全部章节（%1 章）").arg(m_chapterCount), this);
    m_all->setObjectName(QStringLiteral("全部章节"));
    m_range = new QRadioButton(QStringLiteral("章节范围"), this);
    m_range->setObjectName(QStringLiteral("章节范围"));
    m_chosen = new QRadioButton(QStringLiteral("所选章节（%1 章）").arg(m_selected.size()), this);
    m_chosen->setObjectName(QStringLiteral("所选章节"));
    // The group keeps exactly one choice checked once applyChoices() has set the first;
    // pickedChapters() relies on this when it takes "neither chosen nor range" to mean all
    // chapters.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *choice : {m_all, m_range, m_chosen})
        group->addButton(choice);
    m_first = new QSpinBox(this);
    m_first->setObjectName(QStringLiteral("起始章"));
    m_last = new QSpinBox(this);
    m_last->setObjectName(QStringLiteral("结束章"));
    // The lower bound of 1 keeps the range valid for a novel with no chapters: 0 chapters give 1
    // to 1, 120 give 1 to 120. The first box starts at 1 because its default of 0 is clamped.
    for (QSpinBox *box : {m_first, m_last})
        box->setRange(1, qMax(1, m_chapterCount));
    m_last->setValue(qMax(1, m_chapterCount));
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_range);
    rangeRow->addWidget(new QLabel(QStringLiteral("第"), this));
    rangeRow->addWidget(m_first);
    rangeRow->addWidget(new QLabel(QStringLiteral("章至第"), this));
    rangeRow->addWidget(m_last);
    rangeRow->addWidget(new QLabel(QStringLiteral("章"), this));
    rangeRow->addStretch();
    auto *chapters = new QVBoxLayout;
    chapters->addWidget(m_all);
    chapters->addLayout(rangeRow);
    chapters->addWidget(m_chosen);
    form->addRow(QStringLiteral("章节："), chapters);

    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("书名"));
    form->addRow(QStringLiteral("书名："), m_title);
    m_author = new QLineEdit(this);
    m_author->setObjectName(QStringLiteral("作者"));
    form->addRow(QStringLiteral("作者："), m_author);

    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("编码"));
    m_encoding->addItem(QStringLiteral("UTF-8（带 BOM）"), int(TxtEncoding::Utf8Bom));
    m_encoding->addItem(QStringLiteral("UTF-8（无 BOM）"), int(TxtEncoding::Utf8));
    m_encoding->addItem(QStringLiteral("GB18030"), int(TxtEncoding::Gb18030));
    m_lineEnds = new QComboBox(this);
    m_lineEnds->setObjectName(QStringLiteral("换行"));
    m_lineEnds->addItem(QStringLiteral("CR LF（Windows）"), int(LineEnds::CrLf));
    m_lineEnds->addItem(QStringLiteral("LF"), int(LineEnds::Lf));
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(m_encoding);
    textRow->addWidget(m_lineEnds);
    form->addRow(QStringLiteral("TXT 编码、换行："), textRow);

    m_layOut = new QCheckBox(QStringLiteral("按一键排版的规则排版（见“排版设置”；作品本身不变）"), this);
    m_layOut->setObjectName(QStringLiteral("导出时排版"));
    form->addRow(QString(), m_layOut);

    m_cover = new QLineEdit(this);
    m_cover->setObjectName(QStringLiteral("封面"));
    m_cover->setPlaceholderText(QStringLiteral("可选：JPEG 或 PNG 图片"));
    m_coverButton = button(QStringLiteral("选择…"), QStringLiteral("选择封面"), this);
    auto *coverRow = new QHBoxLayout;
    coverRow->addWidget(m_cover);
    coverRow->addWidget(m_coverButton);
    form->addRow(QStringLiteral("EPUB 封面："), coverRow);

    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("导出到"));
    m_browse = button(QStringLiteral("浏览…"), QStringLiteral("浏览"), this);
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target);
    targetRow->addWidget(m_browse);
    form->addRow(QStringLiteral("导出到："), targetRow);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("进度"));
    // The bar counts in thousandths, the unit in which exportNovel() reports: 250 fills a quarter
    // of it.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("状态"));
    m_status->setWordWrap(true);
    // Lets the user copy the written path or an error message out of the label.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_export = button(QStringLiteral("导出"), QStringLiteral("导出"), this);
    m_export->setDefault(true);
    m_openFolder = button(QStringLiteral("打开所在文件夹"), QStringLiteral("打开所在文件夹"), this);
    m_openFolder->hide();
    m_close = button(QStringLiteral("关闭"), QStringLiteral("关闭"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_openFolder);
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    // Connected only after the combo boxes are filled: adding the first entry already changes the
    // current index, and followFormat() would then reach for m_target before it exists.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] {
        followFormat();
        updateEnabled();
    });
    for (QRadioButton *choice : {m_all, m_range, m_chosen})
        connect(choice, &QRadioButton::toggled, this, &ExportWindow::updateEnabled);
    connect(m_browse, &QPushButton::clicked, this, &ExportWindow::chooseTarget);
    connect(m_coverButton, &QPushButton::clicked, this, &ExportWindow::chooseCover);
    connect(m_export, &QPushButton::clicked, this, &ExportWindow::startExport);
    connect(m_close, &QPushButton::clicked, this, &ExportWindow::reject);
    // Goes by the path of the last started export, not by the target field, which may have been
    // edited since.
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_writtenFile).absolutePath()));
    });
}

// Fills the fields from the choices saved by an earlier export. Which chapters to take is not
// among them: it follows the selection given to the constructor, or all chapters if that is empty.
void ExportWindow::applyChoices()
{
    const ExportChoices choices = ExportSettings(m_companion ? m_companion->handle() : nullptr).load();
    // The program directory carries the novel's name for most authors: the title until one is given.
    m_title->setText(choices.title.isEmpty() ? QDir(programDir()).dirName() : choices.title);
    m_author->setText(choices.author);
    // A change here runs followFormat(), which returns at once because the target is still empty.
    m_format->setCurrentIndex(m_format->findData(int(choices.format)));
    m_encoding->setCurrentIndex(m_encoding->findData(int(choices.encoding)));
    m_lineEnds->setCurrentIndex(m_lineEnds->findData(int(choices.lineEnds)));
    m_layOut->setChecked(choices.layOut);
    (m_selected.isEmpty() ? m_all : m_chosen)->setChecked(true);
}

ExportFormat ExportWindow::format() const
{
    return ExportFormat(m_format->currentData().toInt());
}

void ExportWindow::updateEnabled()
{
    // Read from m_worker itself, so whoever starts or ends an export must set or clear the pointer
    // before calling this.
    const bool idle = !m_worker;
    const bool txt = format() == ExportFormat::Txt;
    m_chosen->setEnabled(idle && !m_selected.isEmpty());
    m_first->setEnabled(idle && m_range->isChecked());
    m_last->setEnabled(idle && m_range->isChecked());
    m_encoding->setEnabled(idle && txt);
    m_lineEnds->setEnabled(idle && txt);
    m_cover->setEnabled(idle && format() == ExportFormat::Epub);
    m_coverButton->setEnabled(idle && format() == ExportFormat::Epub);
    // The list type is spelled out because the controls have different pointer types, from which
    // none could be deduced.
    for (QWidget *control : std::initializer_list<QWidget *>{m_format, m_all, m_range, m_title, m_author, m_layOut,
                                                             m_target, m_browse, m_export, m_close})
        control->setEnabled(idle);
}

void ExportWindow::followFormat()
{
    // A target already chosen keeps its name and takes the new format's ending.
    const QString target = m_target->text().trimmed();
    if (target.isEmpty())
        return;
    const QFileInfo file(target);
    // Only the last ending is exchanged: switching to TXT turns "book.v2.epub" into "book.v2.txt",
    // in the same directory.
    m_target->setText(QDir(file.path()).filePath(file.completeBaseName() + u'.' + fileSuffix(format())));
}

void ExportWindow::chooseTarget()
{
    const QString current = m_target->text().trimmed();
    const QString suggested = !current.isEmpty()
                                  ? current
                                  : QDir::home().filePath(m_title->text().trimmed() + u'.' + fileSuffix(format()));
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("导出作品"), suggested, nameFilter(format()));
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    // A name typed without an ending gets that of the format; one with any ending is kept as
    // typed.
    m_target->setText(file.suffix().isEmpty() ? chosen + u'.' + fileSuffix(format()) : chosen);
}

void ExportWindow::chooseCover()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择封面图片"), m_cover->text(),
                                                        QStringLiteral("图片 (*.jpg *.jpeg *.png)"));
    if (!chosen.isEmpty())
        m_cover->setText(chosen);
}

// Reads the chapters afresh instead of relying on what the constructor saw, so edits made while
// the window was open are included.
Result<QList<NovelChapter>> ExportWindow::pickedChapters()
{
    Result<QList<NovelChapter>> chapters = m_reader.chapters();
    if (!chapters)
        return chapters;
    if (m_chosen->isChecked())
        return chaptersAt(chapters.value(), m_selected);
    if (!m_range->isChecked())
        return chapters;
    // The two numbers go through the range parser as text, such as "3-10", and are checked against
    // the number of chapters just read, not the m_chapterCount taken at opening.
    const QString range = QStringLiteral("%1-%2").arg(m_first->value()).arg(m_last->value());
    const Result<ChapterRange> parsed = parseChapterRange(range, int(chapters.value().size()));
    if (!parsed)
        return Result<QList<NovelChapter>>::failure(parsed.message());
    return chaptersIn(chapters.value(), parsed.value());
}

void ExportWindow::startExport()
{
    if (m_worker)
        return;
    if (m_target->text().trimmed().isEmpty())
        chooseTarget();
    const QString target = QFileInfo(m_target->text().trimmed()).absoluteFilePath();
    // Still empty means the file dialog was cancelled: the export ends quietly, without a status
    // text or exportFinished.
    if (m_target->text().trimmed().isEmpty())
        return;
    m_openFolder->hide();

    ExportOptions options;
    options.format = format();
    options.title = m_title->text().trimmed();
    options.author = m_author->text().trimmed();
    options.encoding = TxtEncoding(m_encoding->currentData().toInt());
    options.lineEnds = LineEnds(m_lineEnds->currentData().toInt());
    // Left unset when the box is off; whether it holds a value is also what gets remembered as the
    // checkbox state below.
    if (m_layOut->isChecked())
        options.layout = PublishSettingsStore(m_companion ? m_companion->handle() : nullptr).settings().layout;
    // For failures before the worker exists: the controls were never disabled, so there is nothing
    // to restore.
    const auto failed = [this](const QString &message) {
        m_status->setText(message);
        Q_EMIT exportFinished(false, message);
    };
    // A cover path left over from an EPUB export is ignored for the other formats, so an
    // unreadable picture cannot stop them.
    if (options.format == ExportFormat::Epub && !m_cover->text().trimmed().isEmpty()) {
        QFile picture(m_cover->text().trimmed());
        if (!picture.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("无法读取封面图片“%1”：%2").arg(QDir::toNativeSeparators(picture.fileName()), picture.errorString()));
        options.cover = picture.readAll();
    }
    // The chapters are read here, on the UI thread, with the chapter on screen as it stands now.
    const Result<QList<NovelChapter>> chapters = pickedChapters();
    if (!chapters)
        return failed(chapters.message());

    // Saved only once the cover and chapters have been read, so an attempt that fails before this
    // point leaves the earlier choices in place.
    ExportChoices remembered{options.title, options.author, options.format, options.encoding, options.lineEnds,
                             options.layout.has_value()};
    ExportSettings(m_companion ? m_companion->handle() : nullptr).save(remembered); // a choice not remembered costs nothing of the novel

    m_writtenFile = target;
    m_status->setText(QStringLiteral("正在导出 %1 章……").arg(chapters.value().size()));
    m_progress->setValue(0);
    // Held by both the window and the worker's function. The worker writes it once, and the window
    // reads it only after waiting for the thread, so it needs no lock.
    auto outcome = std::make_shared<Result<>>();
    m_outcome = outcome;
    const QList<NovelChapter> picked = chapters.value();
    m_worker = QThread::create([outcome, picked, options, target, this] {
        *outcome = exportNovel(picked, options, target, [this](int permille) {
            // Widgets may be touched on the UI thread only, so the worker posts each step to this
            // window's event queue and goes on without waiting.
            QMetaObject::invokeMethod(this, [this, permille] { m_progress->setValue(permille); }, Qt::QueuedConnection);
        });
    });
    // Connected before start(), so that even a very short export cannot finish unnoticed. The
    // signal comes from the worker thread and is therefore queued to the UI thread.
    connect(m_worker, &QThread::finished, this, &ExportWindow::finishExport);
    // Comes after m_worker is set, since updateEnabled() would otherwise find the window idle.
    setWorking(true);
    m_worker->start();
}

void ExportWindow::finishExport()
{
    // The finished signal is sent while the thread is still winding down, and a QThread must not
    // be deleted before it has really ended.
    m_worker->wait();
    delete m_worker;
    // Cleared before setWorking(false), or the controls would stay disabled.
    m_worker = nullptr;
    setWorking(false);
    const Result<> outcome = *m_outcome;
    if (outcome) {
        // Fills the bar whatever the last reported step was; steps posted before the finished
        // signal have already been handled.
        m_progress->setValue(m_progress->maximum());
        m_status->setText(QStringLiteral("已导出到“%1”。").arg(QDir::toNativeSeparators(m_writtenFile)));
        m_openFolder->show();
    } else {
        m_progress->setValue(0);
        m_status->setText(QStringLiteral("导出失败：%1").arg(outcome.message()));
    }
    // Sent last, when the window is idle again and a receiver may close it or start another
    // export.
    Q_EMIT exportFinished(outcome.ok(), outcome.message());
}

// The argument picks only the cursor; which controls are enabled follows from m_worker.
void ExportWindow::setWorking(bool working)
{
    m_progress->setRange(0, 1000);
    updateEnabled();
    if (working)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Esc and the title bar's close button end up here as well as 关闭, so this one check holds the
// window open during an export.
void ExportWindow::reject()
{
    if (m_worker)
        return; // the file is being written: it finishes first
    QDialog::reject();
}

} // namespace aurvane
