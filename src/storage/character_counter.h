#pragma once

#include <QStringView>

#include <functional>

namespace aurvane {

// How the time machine counts a text's characters for the history lists: the writing window hands
// in the count its label shows.
using CharacterCounter = std::function<qint64(QStringView)>;

inline qint64 countCharacters(QStringView text)
{
    return text.size();
}

} // namespace aurvane
