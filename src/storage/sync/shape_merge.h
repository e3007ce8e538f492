#pragma once

#include "platform/result.h"

#include <QString>

struct sqlite3;

namespace aurvane {

// The novel's shape and its cards, merged like the chapters, in `local` (an open companion database,
// inside the caller's transaction, its chapters already carrying the merged identities):
// - a chapter's state (存稿, 已发布) follows its identity: the side that changed it since the shared
//   snapshot wins; both changed: this computer's, as with the texts;
// - the volumes follow the side that changed them last;
// - the cards are a union: the same name in the same category is the same card, the newer text wins.
// `baseCompanion` is the shared snapshot's companion database (empty: none). True when anything here
// changed.
Result<bool> mergeShapeAndCards(sqlite3 *local, const QString &otherCompanion, const QString &baseCompanion,
                                bool otherIsNewer);

} // namespace aurvane
