/*
 * Builds an EPUB 3 book in memory: one XHTML file per chapter, a table of contents, a style sheet,
 * an optional cover and the package document that lists them all. epubExport first settles the
 * time, title and cover type, since the other functions rely on them, then adds each file to the
 * archive. The chapter file names come from chapterFileName everywhere, which keeps the manifest,
 * the contents and the archive in step. Files lie under OEBPS/, and links inside the book are
 * relative to the file that holds them.
 */
#include "storage/export/epub_export.h"

#include "storage/export/book_text.h"
#include "storage/export/zip_writer.h"

#include <QUuid>

namespace aurvane {
namespace {

// The reader's entry point: full-path must match the name under which epubExport adds the package
// document.
const char kContainer[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles>
    <rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
  </rootfiles>
</container>
)";

// The two-em indent on p replaces the typed indent that bookParagraphs strips. The cover class is
// used by coverDocument.
const char kStyle[] = R"(body { margin: 0 5%; line-height: 1.6; }
h1 { font-size: 1.4em; font-weight: bold; text-align: center; margin: 1.5em 0 1em; text-indent: 0; }
p { text-indent: 2em; margin: 0 0 0.3em; text-align: justify; }
.cover { text-align: center; margin: 0; padding: 0; }
.cover img { max-width: 100%; max-height: 100%; }
)";

// The head every XHTML document of the book shares.
QString documentStart(const QString &title, const QString &cssHref)
{
    // Leaves the html element open after the head; each caller adds the body and closes it. The
    // title is escaped here, but cssHref goes in as it is.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                                 "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                                 "xml:lang=\"zh-CN\" lang=\"zh-CN\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>");
    appendXmlEscaped(xml, title);
    xml += QStringLiteral("</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"") % cssHref
         % QStringLiteral("\"/>\n</head>\n");
    return xml;
}

QString chapterFileName(qsizetype index)
{
    // Counts from 1 and pads to four digits: index 0 gives text/chapter0001.xhtml, and index 9999
    // gives text/chapter10000.xhtml. The path is relative to OEBPS/.
    return QStringLiteral("text/chapter%1.xhtml").arg(index + 1, 4, 10, QLatin1Char('0'));
}

QByteArray chapterDocument(const NovelChapter &chapter)
{
    const QString heading = headingOf(chapter.name);
    // Chapters lie one folder down in text/, hence the step up to the style sheet.
    QString xml = documentStart(heading, QStringLiteral("../style.css"));
    xml.reserve(xml.size() + chapter.text.size() * 11 / 10 + 256);
    xml += u"<body>\n<section epub:type=\"chapter\">\n<h1>";
    appendXmlEscaped(xml, heading);
    xml += u"</h1>\n";
    for (QStringView paragraph : bookParagraphs(chapter.text)) {
        xml += u"<p>";
        appendXmlEscaped(xml, paragraph);
        xml += u"</p>\n";
    }
    xml += u"</section>\n</body>\n</html>\n";
    return xml.toUtf8();
}

QByteArray navigationDocument(const QList<NovelChapter> &chapters, const QString &title)
{
    QString xml = documentStart(title, QStringLiteral("style.css"));
    xml += u"<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>目录</h1>\n<ol>\n";
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        xml += QStringLiteral("<li><a href=\"") % chapterFileName(i) % QStringLiteral("\">");
        appendXmlEscaped(xml, headingOf(chapters[i].name));
        xml += u"</a></li>\n";
    }
    xml += u"</ol>\n</nav>\n</body>\n</html>\n";
    return xml.toUtf8();
}

QByteArray coverDocument(const QString &title, const QString &pictureHref)
{
    QString xml = documentStart(title, QStringLiteral("style.css"));
    xml += QStringLiteral("<body class=\"cover\">\n<section epub:type=\"cover\" class=\"cover\">\n<img src=\"") % pictureHref
         % QStringLiteral("\" alt=\"");
    // Inside an attribute, so this relies on appendXmlEscaped escaping quotes too.
    appendXmlEscaped(xml, title);
    xml += u"\"/>\n</section>\n</body>\n</html>\n";
    return xml.toUtf8();
}

// The cover picture's type from its first bytes: JPEG or PNG, the two every reader shows.
QString pictureType(const QByteArray &picture)
{
    if (picture.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (picture.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    // An empty type stands for anything else, and also for no picture at all; epubExport tells the
    // two apart.
    return {};
}

// The manifest lists the book's files and the spine gives the reading order. Expects a valid time
// and a title that is not blank, both settled by epubExport; an empty coverType leaves out every
// cover entry.
QByteArray packageDocument(const QList<NovelChapter> &chapters, const ExportOptions &options, const QString &coverType)
{
    const QString modified = options.modified.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                                 "unique-identifier=\"book-id\" xml:lang=\"zh-CN\">\n"
                                 "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<dc:identifier id=\"book-id\">")
                % bookIdentifier(options.title, options.author) % QStringLiteral("</dc:identifier>\n<dc:title>");
    appendXmlEscaped(xml, options.title);
    xml += u"</dc:title>\n";
    // Left out when blank, since EPUB does not allow an empty creator element.
    if (!options.author.trimmed().isEmpty()) {
        xml += u"<dc:creator>";
        appendXmlEscaped(xml, options.author.trimmed());
        xml += u"</dc:creator>\n";
    }
    xml += QStringLiteral("<dc:language>zh-CN</dc:language>\n<dc:date>") % modified
         % QStringLiteral("</dc:date>\n<meta property=\"dcterms:modified\">") % modified % QStringLiteral("</meta>\n");
    if (!coverType.isEmpty())
        xml += u"<meta name=\"cover\" content=\"cover-image\"/>\n"; // for readers of EPUB 2
    xml += u"</metadata>\n<manifest>\n"
           u"<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
           u"<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    // The cover-image id must stay the same as the content of the cover meta element above, by
    // which EPUB 2 readers find the picture.
    if (!coverType.isEmpty()) {
        xml += QStringLiteral("<item id=\"cover-image\" href=\"images/cover.%1\" media-type=\"%2\" properties=\"cover-image\"/>\n"
                              "<item id=\"cover\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n")
                   .arg(coverType == u"image/png" ? QStringLiteral("png") : QStringLiteral("jpg"), coverType);
    }
    // Ids run c1, c2 and so on; the letter is needed because an XML id cannot start with a digit.
    // The spine below refers to the same ids.
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        xml += QStringLiteral("<item id=\"c%1\" href=\"").arg(i + 1) % chapterFileName(i)
             % QStringLiteral("\" media-type=\"application/xhtml+xml\"/>\n");
    }
    xml += u"</manifest>\n<spine>\n";
    // First in the spine, so the book opens on the cover.
    if (!coverType.isEmpty())
        xml += u"<itemref idref=\"cover\"/>\n";
    for (qsizetype i = 0; i < chapters.size(); ++i)
        xml += QStringLiteral("<itemref idref=\"c%1\"/>\n").arg(i + 1);
    xml += u"</spine>\n</package>\n";
    return xml.toUtf8();
}

} // namespace

QString bookIdentifier(const QString &title, const QString &author)
{
    // A fixed namespace of our own: the same title and author give the same book to a reader's library.
    static const QUuid space(QStringLiteral("{5b2d1c7e-8f3a-4e61-9a0d-2c4b7e9f1a36}"));
    // A version 5 UUID is computed from the namespace and the name, so nothing needs storing. The
    // line break keeps title "ab" with author "c" apart from "a" with "bc". Changing the namespace
    // or this joining would give every book a new identity.
    const QUuid id = QUuid::createUuidV5(space, QString(title.trimmed() + u'\n' + author.trimmed()));
    return QStringLiteral("urn:uuid:") + id.toString(QUuid::WithoutBraces);
}

Result<QByteArray> epubExport(const QList<NovelChapter> &chapters, const ExportOptions &options, const ExportProgress &progress)
{
    // A copy, so the time and title can be filled in once and used alike in every document.
    ExportOptions stamped = options;
    if (!stamped.modified.isValid())
        stamped.modified = QDateTime::currentDateTimeUtc();
    stamped.title = stamped.title.trimmed();
    if (stamped.title.isEmpty())
        stamped.title = QStringLiteral("未命名作品"); // a book must have a title
    const QString coverType = pictureType(options.cover);
    // No cover is fine, but a given picture of another type fails before any packing begins.
    if (!options.cover.isEmpty() && coverType.isEmpty())
        return Result<QByteArray>::failure(QStringLiteral("封面图片不是 JPEG 或 PNG 格式。"));

    ZipWriter zip(stamped.modified);
    // The EPUB container format requires mimetype to be the first entry and uncompressed, so that
    // a file can be recognised from its first bytes. Nothing may be added before it.
    zip.addStored(QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"));
    zip.addCompressed(QStringLiteral("META-INF/container.xml"), QByteArray(kContainer));
    zip.addCompressed(QStringLiteral("OEBPS/content.opf"), packageDocument(chapters, stamped, coverType));
    zip.addCompressed(QStringLiteral("OEBPS/nav.xhtml"), navigationDocument(chapters, stamped.title));
    zip.addCompressed(QStringLiteral("OEBPS/style.css"), QByteArray(kStyle));
    if (!coverType.isEmpty()) {
        // Must pick the same extension as packageDocument, or the manifest would point to a
        // missing picture.
        const QString href = coverType == u"image/png" ? QStringLiteral("images/cover.png") : QStringLiteral("images/cover.jpg");
        zip.addStored(QStringLiteral("OEBPS/") + href, options.cover); // already compressed
        zip.addCompressed(QStringLiteral("OEBPS/cover.xhtml"), coverDocument(stamped.title, href));
    }
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        zip.addCompressed(QStringLiteral("OEBPS/") + chapterFileName(i), chapterDocument(chapters[i]));
        // Chapters take the first 300 of 1000 steps, reported every 32nd chapter.
        if (progress && i % 32 == 0)
            progress(int(300 * i / chapters.size()));
    }
    // Maps packing onto the remaining 700 steps: a done of 0.5 reports 650.
    return zip.finish([&progress](double done) {
        if (progress)
            progress(300 + int(700 * done));
    });
}

} // namespace aurvane
