#pragma once

// The chapter database's table and columns, spelled in this one file. data.edb keeps the names of the
// format it was made with: "姓名" holds a chapter's name, "学号" its text (GB18030, CR LF).
namespace aurvane::recordSql {

inline constexpr char create[] = "CREATE TABLE records ("
                                 " recno INTEGER PRIMARY KEY,"
                                 " deleted INTEGER NOT NULL DEFAULT 0,"
                                 " \"姓名\" TEXT NOT NULL DEFAULT '',"
                                 " \"学号\" BLOB NOT NULL DEFAULT x'');";
// Fails to prepare when the table or one of its columns is missing. Square brackets: a double-quoted
// name that is no column would pass as a string literal.
inline constexpr char checkColumns[] = "SELECT recno, deleted, [姓名], [学号] FROM records LIMIT 0";
inline constexpr char allRows[] = "SELECT recno, deleted FROM records ORDER BY recno";
inline constexpr char allNames[] = "SELECT \"姓名\" FROM records ORDER BY recno";
inline constexpr char nameOf[] = "SELECT \"姓名\" FROM records WHERE recno = ?1";
inline constexpr char textOf[] = "SELECT \"学号\" FROM records WHERE recno = ?1";
inline constexpr char write[] = "UPDATE records SET \"学号\" = ?1, \"姓名\" = ?2 WHERE recno = ?3";
inline constexpr char writeText[] = "UPDATE records SET \"学号\" = ?1 WHERE recno = ?2 AND deleted = 0";
inline constexpr char markDeleted[] = "UPDATE records SET deleted = 1 WHERE recno = ?1";
inline constexpr char appendNamed[] = "INSERT INTO records (\"姓名\") VALUES (?1)";
inline constexpr char appendBlank[] = "INSERT INTO records DEFAULT VALUES";
inline constexpr char removeDeleted[] = "DELETE FROM records WHERE deleted <> 0";

// Readers of the whole novel: live chapters in list order.
inline constexpr char liveTexts[] = "SELECT \"学号\" FROM records WHERE deleted = 0 ORDER BY recno";
inline constexpr char liveNamesAndTexts[] = "SELECT \"姓名\", \"学号\" FROM records WHERE deleted = 0 ORDER BY recno";
inline constexpr char liveChapters[] =
    "SELECT recno, \"姓名\", \"学号\" FROM records WHERE deleted = 0 ORDER BY recno";

} // namespace aurvane::recordSql
