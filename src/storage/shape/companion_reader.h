#pragma once

#include "platform/result.h"

#include <QString>

struct sqlite3;

namespace aurvane {

// A read-only connection to the companion database (写作记录.db) for the command line: it never writes
// the file and is safe beside a running program. No file yet is no error: there is nothing kept then.
class CompanionReader
{
public:
    explicit CompanionReader(QString path);
    ~CompanionReader();
    CompanionReader(const CompanionReader &) = delete;
    CompanionReader &operator=(const CompanionReader &) = delete;

    // Opens the file when it exists; a failure says in Chinese which file and why.
    Result<> open();
    // Null when there is no file.
    sqlite3 *handle() const { return m_db; }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

} // namespace aurvane
