/*
 * Builds filler text of an exact length from common Chinese characters in indented paragraphs; the
 * same length and seed give the same text.
 */
#include "chapter_text.h"

#include <QRandomGenerator>

namespace aurvane::bench {

QString chapterText(qsizetype length, quint32 seed)
{
    static const QString letters = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说"
        "产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点"
        "从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原"
        "又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革"
        "位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强"
        "放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志世金增争济阶油思术极交");
    static const QString marks = QStringLiteral("。、“”……《》");
    QRandomGenerator random(seed);
    QString text;
    text.reserve(length);
    while (text.size() < length) {
        text += QStringLiteral("    ");
        // The upper bound is excluded, so a paragraph has 40 to 300 characters after its indent.
        const int paragraph = random.bounded(40, 301);
        for (int i = 0; i < paragraph; ++i) {
            // Every 17th character is a mark, the first after 16 letters.
            if (i % 17 == 16)
                text += marks.at(random.bounded(int(marks.size())));
            else
                text += letters.at(random.bounded(int(letters.size())));
        }
        text += u'\n';
    }
    // Whole paragraphs overshoot, so the end is cut: length 24 gives four spaces and 20
    // characters.
    text.truncate(length);
    return text;
}

} // namespace aurvane::bench
