#pragma once

#include <QString>

namespace aurvane {

// The folder every data path hangs from: the executable's folder, asked for afresh on every call.
QString programDir();

// programDir() joined with a relative path written with '/' (for example u"小说数据/data.edb").
QString programPath(const QString &relative);

// Points programDir() somewhere else (tests use a temporary folder); an empty text removes it.
void setProgramDirOverride(const QString &dir);

} // namespace aurvane
