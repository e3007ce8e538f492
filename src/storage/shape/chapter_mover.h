#pragma once

#include <QString>

namespace aurvane {

class ChapterBook;
class TimeMachine;

// Moves the chapter in list row `from` to row `to` (rows counted from 0, as before the move). The
// records stay where they are, in data.edb's format: their contents move, and with them the
// chapters' identities, so versions, states and the recycle bin follow each chapter. A volume that
// the moved chapter opens stays in place, opened by the chapter after it (unless that one opens
// another, or there is none). `machine` may be closed or null: then only data.edb changes.
//
// The two files cannot change in one transaction. Where each chapter lands is written to the
// companion database first, data.edb next, the identities last; a start after a crash in between
// settles it (settleInterruptedMove) before any identity is looked at.
struct MoveOutcome {
    bool moved = false; // data.edb holds the chapters in their new order
    QString problem;    // for the author: why nothing moved, or what is left to the next start
};
MoveOutcome moveChapter(ChapterBook &book, TimeMachine *machine, int from, int to);

// Start of a run, before the identities are reconciled: a move that a crash cut short is finished
// (data.edb holds the moved texts) or forgotten (it does not).
void settleInterruptedMove(ChapterBook &book, TimeMachine &machine);

} // namespace aurvane
