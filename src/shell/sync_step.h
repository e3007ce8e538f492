#pragma once

#include "platform/result.h"
#include "storage/sync/sync_engine.h"
#include "storage/sync/sync_settings.h"

#include <optional>

namespace aurvane {

// One sync of the program folder on a thread of its own, waited for in a local event loop so that the
// windows keep painting: the start's pull (before the databases open) and the exit's push (PushOnly,
// while they are still open). Nothing when no target is set or no password is at hand (the key store,
// this run's password from the 云同步 window, AURVANE_SYNC_PASSWORD).
std::optional<Result<SyncReport>> runSyncStep(const SyncTarget &target, SyncEngine::Mode mode);

// The sync's line in the exit message, and the notice after a start that merged.
QString syncOutcomeText(const Result<SyncReport> &outcome);

} // namespace aurvane
