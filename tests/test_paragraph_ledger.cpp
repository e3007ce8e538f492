// The paragraph ledger on its own: a chapter given whole, and paragraphs replaced in it, against the
// live count and the stored form of the whole text worked out from scratch.
#include "platform/text_codec.h"
#include "storage/chapter_book.h"
#include "writer/model/live_count.h"
#include "writer/model/paragraph_ledger.h"

#include <QTest>

using namespace aurvane;

namespace {
// The ledger agrees with the whole text it stands for: `text` as the box holds it, `stored` as it
// goes to disk (LF line breaks).
void expectLedgerOf(const ParagraphLedger &ledger, const QString &text, const QString &stored)
{
    // The stored form is compared as bytes, so each line break inside it counts as CR LF here.
    QCOMPARE(ledger.bytes(), toDiskText(stored));
    QCOMPARE(ledger.bytesWithoutLeadingSpaces().toByteArray(), toDiskText(withoutLeadingSpaces(stored)));
    // The stripped text is a suffix of the stored one, so the size difference is the length of the
    // prefix taken off. Only full-width spaces inside that prefix are counted, not those further
    // on.
    const QStringView leading = QStringView(stored).first(stored.size() - withoutLeadingSpaces(stored).size());
    QCOMPARE(ledger.leadingFullWidthSpaces(), leading.count(QChar(0x3000)));
    // Two counters are asked about the same text: liveCount() for the characters alone, dayCount()
    // for the whole set of totals. The cast gives QCOMPARE the same type on both sides.
    QCOMPARE(ledger.totals().characters, qint64(liveCount(text)));
    QCOMPARE(ledger.totals(), dayCount(text));
    // Only a line feed separates paragraphs, so U+2028 or a frame mark stays inside one. Empty
    // text splits into one empty paragraph, hence the ledger never reports zero for it.
    const QList<QStringView> paragraphs = QStringView(text).split(u'\n');
    QCOMPARE(qsizetype(ledger.paragraphCount()), paragraphs.size());
    // Rebuilds every offset by adding up stored sizes. storedBytes leaves out the break, so 2 is
    // added for CR LF: "甲\n乙" gives offsets 0 and 4.
    qsizetype offset = 0;
    for (int i = 0; i < ledger.paragraphCount(); ++i) {
        QCOMPARE(ledger.paragraph(i).count, dayCount(paragraphs[i]));
        QCOMPARE(ledger.byteOffset(i), offset);
        offset += ledger.paragraph(i).storedBytes + 2;
    }
    // No break follows the last paragraph, so the 2 added for it is taken off again. For "甲\n乙"
    // the loop ends at 8 and the file has 6 bytes.
    QCOMPARE(offset - 2, ledger.bytes().size());
}

// Gives the index of the first byte that differs. If one array is the start of the other, or both
// are equal, the result is the shorter length, so it never points past either array.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = qMin(a.size(), b.size());
    qsizetype i = 0;
    while (i < common && a[i] == b[i])
        ++i;
    return i;
}
} // namespace

// Qt Test runs a slot once for each row that its _data() partner adds. replacesInTurn() has no
// partner and runs once.
class ParagraphLedgerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeText_data();
    void wholeText();
    void replace_data();
    void replace();
    void replacesInTurn();
};

void ParagraphLedgerTest::wholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one paragraph") << QStringLiteral("第一章，开始。") << QStringLiteral("第一章，开始。");
    // Four paragraphs: two empty ones, "甲", and an empty one after the last break. None of the
    // empty ones may be dropped.
    QTest::newRow("empty paragraphs") << QStringLiteral("\n\n甲\n") << QStringLiteral("\n\n甲\n");
    QTest::newRow("leading spaces") << QStringLiteral(" \u3000 甲\n乙") << QStringLiteral(" \u3000 甲\n乙");
    // Each of these characters takes two QChars in the text but four bytes on disk, so sizes taken
    // from QString lengths would be wrong.
    QTest::newRow("beyond the basic plane") << QStringLiteral("😀\n𠀀字") << QStringLiteral("😀\n𠀀字");
    // What the box holds inside a paragraph but stores as a line break or a space.
    QTest::newRow("line separator and no-break space") << QStringLiteral("甲\u2028乙\u00a0丙\n丁")
                                                       << QStringLiteral("甲\n乙 丙\n丁");
    // QTextDocument marks the start and end of a frame with these two characters. Both are stored
    // as line breaks, yet the text remains a single paragraph.
    QTest::newRow("frame marks") << QStringLiteral("甲\ufdd0乙\ufdd1") << QStringLiteral("甲\n乙\n");
}

void ParagraphLedgerTest::wholeText()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    ParagraphLedger ledger;
    // Filling the ledger with two other paragraphs first makes leftovers from an earlier text show
    // up in the checks below.
    ledger.reset(QStringLiteral("之前的\n文字"));
    const quint64 before = ledger.revision();
    ledger.reset(text);
    // One reset() raises the revision by exactly one, for the empty text as well.
    QCOMPARE(ledger.revision(), before + 1);
    expectLedgerOf(ledger, text, stored);
}

void ParagraphLedgerTest::replace_data()
{
    QTest::addColumn<QString>("before");
    // The paragraphs from `first` on, `oldCount` of them, give way to the list. `after` is the box
    // text and `stored` its form on disk.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("oldCount");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("stored");
    // Paragraphs 0 to 3, of which number 2 is empty.
    const QString four = QStringLiteral("第一段，开头。\n    第二段！\n\n    第三段 cd");
    QTest::newRow("typing at the end") << four << 3 << 1 << QStringList{QStringLiteral("    第三段 cde")}
                                       << QStringLiteral("第一段，开头。\n    第二段！\n\n    第三段 cde")
                                       << QStringLiteral("第一段，开头。\n    第二段！\n\n    第三段 cde");
    QTest::newRow("typing mid-paragraph") << four << 1 << 1 << QStringList{QStringLiteral("    第二插入段！")}
                                          << QStringLiteral("第一段，开头。\n    第二插入段！\n\n    第三段 cd")
                                          << QStringLiteral("第一段，开头。\n    第二插入段！\n\n    第三段 cd");
    QTest::newRow("split") << four << 0 << 1 << QStringList{QStringLiteral("第一段，"), QStringLiteral("开头。")}
                           << QStringLiteral("第一段，\n开头。\n    第二段！\n\n    第三段 cd")
                           << QStringLiteral("第一段，\n开头。\n    第二段！\n\n    第三段 cd");
    // The empty paragraph 2 goes together with its break, so two old paragraphs become one and
    // four become three.
    QTest::newRow("join") << four << 1 << 2 << QStringList{QStringLiteral("    第二段！")}
                          << QStringLiteral("第一段，开头。\n    第二段！\n    第三段 cd")
                          << QStringLiteral("第一段，开头。\n    第二段！\n    第三段 cd");
    QTest::newRow("delete across paragraphs") << four << 0 << 4 << QStringList{QStringLiteral("第一三段 cd")}
                                              << QStringLiteral("第一三段 cd") << QStringLiteral("第一三段 cd");
    QTest::newRow("delete across the middle") << four << 1 << 3 << QStringList{QStringLiteral("    第段 cd")}
                                              << QStringLiteral("第一段，开头。\n    第段 cd")
                                              << QStringLiteral("第一段，开头。\n    第段 cd");
    QTest::newRow("replace all") << four << 0 << 4 << QStringList{QStringLiteral("新")} << QStringLiteral("新")
                                 << QStringLiteral("新");
    // Deleting everything still hands over one empty paragraph, which matches what reset() makes
    // of an empty text.
    QTest::newRow("everything deleted") << four << 0 << 4 << QStringList{QString()} << QString() << QString();
    QTest::newRow("paste of several lines")
        << four << 2 << 1 << QStringList{QStringLiteral("粘贴一"), QString(), QStringLiteral("粘贴三")}
        << QStringLiteral("第一段，开头。\n    第二段！\n粘贴一\n\n粘贴三\n    第三段 cd")
        << QStringLiteral("第一段，开头。\n    第二段！\n粘贴一\n\n粘贴三\n    第三段 cd");
    // An oldCount of 0 removes nothing: the new paragraphs go in before paragraph 1, and the old
    // ones from there on move down by two.
    QTest::newRow("paragraphs inserted") << four << 1 << 0 << QStringList{QStringLiteral("新段"), QString()}
                                         << QStringLiteral("第一段，开头。\n新段\n\n    第二段！\n\n    第三段 cd")
                                         << QStringLiteral("第一段，开头。\n新段\n\n    第二段！\n\n    第三段 cd");
    // Here `first` equals the paragraph count, which is allowed for appending. The break before
    // "尾" belongs to the change too.
    QTest::newRow("paragraph appended") << four << 4 << 0 << QStringList{QStringLiteral("尾")}
                                        << four + QStringLiteral("\n尾") << four + QStringLiteral("\n尾");
    QTest::newRow("spaces typed at the start") << four << 0 << 1 << QStringList{QStringLiteral(" \u3000第一段，开头。")}
                                               << QStringLiteral(" \u3000第一段，开头。\n    第二段！\n\n    第三段 cd")
                                               << QStringLiteral(" \u3000第一段，开头。\n    第二段！\n\n    第三段 cd");
    // One paragraph in the box becomes two lines on disk, so lines in the stored form can't be
    // used to count paragraphs.
    QTest::newRow("line separator and no-break space")
        << four << 1 << 1 << QStringList{QStringLiteral("甲\u00a0乙\u2028丙")}
        << QStringLiteral("第一段，开头。\n甲\u00a0乙\u2028丙\n\n    第三段 cd")
        << QStringLiteral("第一段，开头。\n甲 乙\n丙\n\n    第三段 cd");
    QTest::newRow("beyond the basic plane") << QStringLiteral("甲\n乙") << 0 << 2
                                            << QStringList{QStringLiteral("😀"), QStringLiteral("𠀀")}
                                            << QStringLiteral("😀\n𠀀") << QStringLiteral("😀\n𠀀");
}

void ParagraphLedgerTest::replace()
{
    QFETCH(QString, before);
    QFETCH(int, first);
    QFETCH(int, oldCount);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, after);
    QFETCH(QString, stored);
    ParagraphLedger ledger;
    ledger.reset(before);
    // Offsets known from an earlier look further on must not mislead the replacement.
    ledger.byteOffset(ledger.paragraphCount() - 1);
    const QByteArray oldBytes = ledger.bytes();
    // When appending there is no paragraph at `first` to ask for, so the end of the old bytes
    // stands in as its start.
    const qsizetype paragraphStart = first < ledger.paragraphCount() ? ledger.byteOffset(first) : oldBytes.size();
    const quint64 revision = ledger.revision();

    const qsizetype changedFrom = ledger.replace(first, oldCount, paragraphs);
    expectLedgerOf(ledger, after, stored);
    QCOMPARE(ledger.revision(), revision + 1);
    // The first changed byte: never inside the bytes that stayed, never before the paragraph.
    QVERIFY2(changedFrom <= firstDifference(oldBytes, ledger.bytes()),
             qPrintable(QStringLiteral("%1 > %2").arg(changedFrom).arg(firstDifference(oldBytes, ledger.bytes()))));
    // Together the two bounds allow some slack: with "typing at the end" the result may lie
    // between the start of paragraph 3 and the old end. When appending, both bounds are the old
    // size, so only that value passes.
    QVERIFY(changedFrom >= paragraphStart);
}

// A long run of replacements in turn keeps the ledger equal to the text it follows.
void ParagraphLedgerTest::replacesInTurn()
{
    // This plain list is the model; each step makes the same change to it and to the ledger.
    QStringList text{QStringLiteral("第一段。"), QStringLiteral("第二段，长一些。"), QString(), QStringLiteral("第四段")};
    ParagraphLedger ledger;
    ledger.reset(text.join(u'\n'));
    for (int step = 0; step < 200; ++step) {
        // Multiplying by 7 makes the position jump about. The list is never empty, since each
        // replacement has at least one paragraph, so the remainder is always defined.
        const int first = (step * 7) % int(text.size());
        // Takes one to three paragraphs, cut to what is left after `first`. At step 1 the list has
        // four, so first is 3 and only one can go.
        const int oldCount = qMin(int(text.size()) - first, 1 + step % 3);
        QStringList replacement;
        // Adds one to four paragraphs. On even steps the first is repeated zero times and so is
        // empty; step 1 gives "段1，字" and then the same text twice over.
        for (int i = 0; i <= step % 4; ++i)
            replacement.append(QStringLiteral("段%1，字").arg(step).repeated(i + step % 2));
        // The joined text must be taken from the list before the removal below.
        if (step % 5 == 0 && text.size() > 6)
            replacement = {text.mid(first, oldCount).join(QString())}; // joins
        ledger.replace(first, oldCount, replacement);
        text.remove(first, oldCount);
        for (int i = 0; i < replacement.size(); ++i)
            text.insert(first + i, replacement[i]);
        // These texts hold nothing that is stored differently, so one string serves as box text
        // and stored form.
        const QString whole = text.join(u'\n');
        expectLedgerOf(ledger, whole, whole);
        // A failing QCOMPARE in the helper returns only from the helper. Without this test the
        // loop would run on and the step that failed would not be named.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
    }
}

// Nothing here needs an application object. The moc output is included because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_APPLESS_MAIN(ParagraphLedgerTest)
#include "test_paragraph_ledger.moc"
