// The character-level comparison of two chapter texts shown by the history window.
#include "storage/text_diff.h"

#include <QTest>

using namespace aurvane;

Q_DECLARE_METATYPE(QList<DiffPiece>)

namespace {
DiffPiece same(const QString &text) { return {DiffPiece::Same, text}; }
DiffPiece added(const QString &text) { return {DiffPiece::Added, text}; }
DiffPiece removed(const QString &text) { return {DiffPiece::Removed, text}; }

// Rebuilds both texts from the pieces: the comparison must account for every character.
QString rebuild(const QList<DiffPiece> &pieces, DiffPiece::Kind skip)
{
    QString text;
    for (const DiffPiece &piece : pieces) {
        if (piece.kind != skip)
            text += piece.text;
    }
    return text;
}
} // namespace

class TextDiffTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pieces_data();
    void pieces();
    void longTextsThatDifferThroughoutStillCompareQuickly();
    void chapterLaidOutAgain();
};

void TextDiffTest::pieces_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<DiffPiece>>("expected");
    QTest::newRow("equal") << QStringLiteral("春眠不觉晓") << QStringLiteral("春眠不觉晓")
                           << QList<DiffPiece>{same(QStringLiteral("春眠不觉晓"))};
    QTest::newRow("one character inserted") << QStringLiteral("春眠不觉晓") << QStringLiteral("春眠总不觉晓")
                                            << QList<DiffPiece>{same(QStringLiteral("春眠")), added(QStringLiteral("总")),
                                                                same(QStringLiteral("不觉晓"))};
    QTest::newRow("a word replaced") << QStringLiteral("处处闻啼鸟。") << QStringLiteral("处处听蝉鸣。")
                                     << QList<DiffPiece>{same(QStringLiteral("处处")), removed(QStringLiteral("闻啼鸟")),
                                                         added(QStringLiteral("听蝉鸣")), same(QStringLiteral("。"))};
    QTest::newRow("two places") << QStringLiteral("甲乙丙丁戊己庚") << QStringLiteral("甲丙丁戊己庚辛")
                                << QList<DiffPiece>{same(QStringLiteral("甲")), removed(QStringLiteral("乙")),
                                                    same(QStringLiteral("丙丁戊己庚")), added(QStringLiteral("辛"))};
    QTest::newRow("everything removed") << QStringLiteral("夜来风雨声") << QString()
                                        << QList<DiffPiece>{removed(QStringLiteral("夜来风雨声"))};
    QTest::newRow("an emoji is one character") << QStringLiteral("好😀好") << QStringLiteral("好😃好")
                                               << QList<DiffPiece>{same(QStringLiteral("好")), removed(QStringLiteral("😀")),
                                                                   added(QStringLiteral("😃")), same(QStringLiteral("好"))};
}

void TextDiffTest::pieces()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QList<DiffPiece>, expected);
    const QList<DiffPiece> got = diffTexts(before, after);
    QCOMPARE(got, expected);
    QCOMPARE(rebuild(got, DiffPiece::Added), before);
    QCOMPARE(rebuild(got, DiffPiece::Removed), after);
}

void TextDiffTest::longTextsThatDifferThroughoutStillCompareQuickly()
{
    // Two 20,000-character texts sharing only every other paragraph: the comparison falls back to
    // paragraphs and still gives pieces that rebuild both texts.
    QString before, after;
    for (int i = 0; i < 200; ++i) {
        const QString shared = QStringLiteral("第%1段相同的内容。").arg(i).repeated(4) + u'\n';
        before += shared + QStringLiteral("旧").repeated(80) + QString::number(i) + u'\n';
        after += shared + QStringLiteral("新").repeated(80) + QString::number(i) + u'\n';
    }
    const QList<DiffPiece> got = diffTexts(before, after);
    QCOMPARE(rebuild(got, DiffPiece::Added), before);
    QCOMPARE(rebuild(got, DiffPiece::Removed), after);
    const DiffCounts counts = diffCounts(before, after);
    QVERIFY(counts.added > 0 && counts.removed > 0);
}

void TextDiffTest::chapterLaidOutAgain()
{
    // Every paragraph gets a new indent and an empty line after it; a few stay as they were. Only
    // the paragraphs found on both sides are compared, and the pieces must still rebuild both texts
    // in order, with the untouched paragraphs kept as they were.
    QString before, after;
    for (int i = 0; i < 3000; ++i) {
        const QString words = QStringLiteral("第%1段，说的是一件事。").arg(i);
        if (i % 1000 == 500) {
            before += words + u'\n';
            after += words + u'\n';
            continue;
        }
        before += QStringLiteral("\u3000\u3000") + words + u'\n';
        after += QStringLiteral("    ") + words + QStringLiteral("\n\n");
    }
    const QList<DiffPiece> got = diffTexts(before, after);
    QCOMPARE(rebuild(got, DiffPiece::Added), before);
    QCOMPARE(rebuild(got, DiffPiece::Removed), after);
    QStringList kept;
    for (const DiffPiece &piece : got) {
        if (piece.kind == DiffPiece::Same && piece.text.startsWith(u'第'))
            kept.append(piece.text.trimmed());
    }
    QCOMPARE(kept, (QStringList{QStringLiteral("第500段，说的是一件事。"), QStringLiteral("第1500段，说的是一件事。"),
                                QStringLiteral("第2500段，说的是一件事。")}));
}

QTEST_GUILESS_MAIN(TextDiffTest)
#include "test_text_diff.moc"
