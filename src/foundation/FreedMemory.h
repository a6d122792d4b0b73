#pragma once

#include <functional>

namespace FreedMemory {

// Hands back to the system what the allocator keeps of memory freed since. On a large ledger's heap the
// trim takes a tenth of a second, so it runs on a thread of its own, one at a time; the caller's thread waits
// only if it allocates while the trim holds its arena. `then` runs on that thread once the trim is done.
void giveBack(std::function<void()> then = {});
// The same, once `free` has freed there what nobody reaches any more: a million records take a while too.
void freeAndGiveBack(std::function<void()> free);
// Waits until everything asked of that thread so far is done, for a measure of what the process holds.
void waitUntilGivenBack();

} // namespace FreedMemory
