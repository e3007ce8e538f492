#pragma once

#include <QString>

namespace aurvane {

// What a chapter is made of: Chinese (every non-ASCII character), English letters, ASCII punctuation
// and digits. Spaces, tabs, line breaks and other control characters count in no class.
struct WordStatistics {
    qint64 chinese = 0;
    qint64 english = 0;
    qint64 punctuation = 0;
    qint64 digits = 0;

    qint64 wordCount() const { return chinese + english + punctuation + digits; }
    bool operator==(const WordStatistics &) const = default;
};

// One pass over one snapshot of the text. A character outside the BMP counts as two Chinese
// characters, as its four bytes count two pairs on disk.
WordStatistics scanWordStatistics(QStringView text);

// The report shown to the author, and the title of its box.
QString wordStatisticsMessage(const WordStatistics &statistics);
QString wordStatisticsTitle();

} // namespace aurvane
