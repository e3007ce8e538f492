/*
 * Builds a Word document in memory as a ZIP package of XML parts. The constant strings describe
 * the package, its relations and its styles; docxExport writes the body from the chapters, and
 * coreProperties writes the title, author and time. Part names appear in the content types, in the
 * relations and in the calls that add them to the archive, so a renamed part must change in each
 * of these places. Progress runs from 0 to 1000, with the first 300 for the body and the rest for
 * the packing.
 */
#include "storage/export/docx_export.h"

#include "storage/export/book_text.h"
#include "storage/export/zip_writer.h"

namespace aurvane {
namespace {

// Gives each part its content type: .rels files by extension, the four main parts by an override.
// The override names start with a slash, while the names in the archive do not. A new part that is
// not plain XML needs its own entry here.
const char kContentTypes[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>
<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>
</Types>
)";

// Leads a reader from the package to the main document and the two property parts. The targets are
// relative to the package root.
const char kPackageRelations[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>
</Relationships>
)";

// Links the document to its styles. The target is relative to word/, where document.xml lies;
// without this relation the Heading1 style named in the body would not be found.
const char kDocumentRelations[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>
)";

const char kApp[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">
<Application>Aurvane</Application>
</Properties>
)";

// Body text: 宋体 12 pt, each paragraph's first line indented by two characters; Heading 1 on the
// outline's first level, which is what the navigation panes list.
const char kStyles[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults>
<w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体" w:cs="Times New Roman"/><w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="en-US" w:eastAsia="zh-CN"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="360" w:lineRule="auto"/></w:pPr></w:pPrDefault>
</w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal">
<w:name w:val="Normal"/><w:qFormat/>
<w:pPr><w:ind w:firstLineChars="200" w:firstLine="480"/><w:jc w:val="both"/></w:pPr>
</w:style>
<w:style w:type="paragraph" w:styleId="Heading1">
<w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:uiPriority w:val="9"/><w:qFormat/>
<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="480" w:after="360"/><w:ind w:firstLineChars="0" w:firstLine="0"/><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr>
<w:rPr><w:rFonts w:eastAsia="黑体"/><w:b/><w:bCs/><w:sz w:val="32"/><w:szCs w:val="32"/></w:rPr>
</w:style>
</w:styles>
)";

// A run of text; tabs inside a paragraph become Word's tab marks.
void appendRun(QString &xml, QStringView text)
{
    // Text and tab marks share one run. "a\tb" gives a text element, a tab mark and another text
    // element.
    xml += u"<w:r>";
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype tab = text.indexOf(u'\t', from);
        if (tab < 0)
            tab = text.size();
        // A leading tab or two tabs in a row leave nothing between them, so no empty text element
        // is written.
        if (tab > from) {
            // Without xml:space="preserve", Word drops spaces at the start and end of the element.
            xml += u"<w:t xml:space=\"preserve\">";
            appendXmlEscaped(xml, text.sliced(from, tab - from));
            xml += u"</w:t>";
        }
        // A tab equal to the size means that no further tab was found, so the last piece gets no
        // mark.
        if (tab < text.size())
            xml += u"<w:tab/>";
        from = tab + 1;
    }
    xml += u"</w:r>";
}

// Needs a valid options.modified, which docxExport ensures. The one moment serves as both the
// created and the modified time.
QByteArray coreProperties(const ExportOptions &options)
{
    // Converted to UTC first, because the Z at the end of the stamp says UTC.
    const QString stamp = options.modified.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<dc:title>");
    appendXmlEscaped(xml, options.title.trimmed());
    xml += u"</dc:title>\n<dc:creator>";
    appendXmlEscaped(xml, options.author.trimmed());
    xml += QStringLiteral("</dc:creator>\n<dc:language>zh-CN</dc:language>\n"
                          "<dcterms:created xsi:type=\"dcterms:W3CDTF\">")
         % stamp % QStringLiteral("</dcterms:created>\n<dcterms:modified xsi:type=\"dcterms:W3CDTF\">") % stamp
         % QStringLiteral("</dcterms:modified>\n</cp:coreProperties>\n");
    return xml.toUtf8();
}

} // namespace

Result<QByteArray> docxExport(const QList<NovelChapter> &chapters, const ExportOptions &options, const ExportProgress &progress)
{
    // Works on a copy so that a missing time can be filled in once; the archive and the document
    // properties then carry the same moment.
    ExportOptions stamped = options;
    if (!stamped.modified.isValid())
        stamped.modified = QDateTime::currentDateTimeUtc();

    // Adds up the text sizes so that the body can be reserved in one go rather than grown again
    // and again for a long novel.
    qsizetype length = 0;
    for (const NovelChapter &chapter : chapters)
        length += chapter.text.size();
    QString xml;
    // An estimate, not a limit: 100,000 characters in 10 chapters reserve 123,584, and the string
    // still grows if markup needs more.
    xml.reserve(length * 12 / 10 + chapters.size() * 256 + 1024);
    xml += u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           u"<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n<w:body>\n";
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        // Every chapter after the first starts on a new page; the first is on the first page already.
        xml += i == 0 ? QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>")
                      : QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:pageBreakBefore/></w:pPr>");
        // The heading goes through appendRun like body text, so it is escaped and a tab inside it
        // becomes a tab mark.
        appendRun(xml, headingOf(chapters[i].name));
        xml += u"</w:p>\n";
        // Each paragraph from bookParagraphs is a view into the chapter's text, which lives as
        // long as the caller's list.
        for (QStringView paragraph : bookParagraphs(chapters[i].text)) {
            xml += u"<w:p>";
            appendRun(xml, paragraph);
            xml += u"</w:p>\n";
        }
        // Reports every 32nd chapter: of 64 chapters, index 32 gives 150. An empty list never
        // enters the loop, so there is no division by zero.
        if (progress && i % 32 == 0)
            progress(int(300 * i / chapters.size()));
    }
    // A4 with the margins of a Chinese manuscript.
    xml += u"<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
           u"<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
           u"</w:sectPr>\n</w:body>\n</w:document>\n";

    // The names must match the content types and relations above exactly, brackets and folders
    // included.
    ZipWriter zip(stamped.modified);
    zip.addCompressed(QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes));
    zip.addCompressed(QStringLiteral("_rels/.rels"), QByteArray(kPackageRelations));
    zip.addCompressed(QStringLiteral("word/_rels/document.xml.rels"), QByteArray(kDocumentRelations));
    zip.addCompressed(QStringLiteral("word/document.xml"), xml.toUtf8());
    zip.addCompressed(QStringLiteral("word/styles.xml"), QByteArray(kStyles));
    zip.addCompressed(QStringLiteral("docProps/core.xml"), coreProperties(stamped));
    zip.addCompressed(QStringLiteral("docProps/app.xml"), QByteArray(kApp));
    // Packing takes up where the body left off: a done of 0.5 reports 650.
    return zip.finish([&progress](double done) {
        if (progress)
            progress(300 + int(700 * done));
    });
}

} // namespace aurvane
