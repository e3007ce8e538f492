#pragma once

#include <QString>

namespace aurvane {

// Whether a chapter name can become a chapter file name (name + ".txt") on both Windows and Linux.
struct ChapterNameCheck {
    enum class Verdict { Usable, Empty, Invalid };
    Verdict verdict = Verdict::Usable;
    QString message; // the Chinese message for the author; empty when usable
};

ChapterNameCheck checkChapterName(const QString &name);

} // namespace aurvane
