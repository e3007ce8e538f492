#pragma once

#include <span>

namespace aurvane {

// One step of the companion database's schema. `PRAGMA user_version` counts the steps applied, so
// step i (counting from 1) runs once on every file whose version is below i, in its own transaction.
struct CompanionMigration {
    const char *what; // one line for a reader of the list
    const char *sql;
};

// Every step in order. A new feature appends its step at the end; steps already shipped never change.
std::span<const CompanionMigration> companionMigrations();

} // namespace aurvane
