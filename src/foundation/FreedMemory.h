#pragma once

#include <functional>

namespace FreedMemory {

// Hands back to the system what the allocator keeps of memory freed since. On a large ledger's heap the
// trim takes a tenth of a second, so it runs on a thread of its own, one at a time; the caller's thread waits
// only if it allocates while the trim holds its arena. `then` runs on that thread once the trim is done.
void giveBack(std::function<void()> then = {});

} // namespace FreedMemory
