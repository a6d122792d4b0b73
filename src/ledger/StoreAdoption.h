#pragma once

#include <QString>

#include <chrono>
#include <optional>

// The one-time move of an older store's records into the new store file.
namespace StoreAdoption {

// Copies every record of the store at `source`, with its links, into a new store file at `target`, when
// the source exists and the target does not. The source is never opened: a private copy of it is read.
// The records are written to a file beside the target that is renamed into place only once they are all
// saved, so afterwards the target either holds all of them or does not exist. True when it was made.
bool adoptLegacyStore(
    const std::optional<QString> &source, const QString &target, std::chrono::milliseconds lockTimeout);

// Removes what an adoption interrupted by a crash left beside `target` (the staging file and its journal).
void removeStaleStagingFiles(const QString &target);

} // namespace StoreAdoption
