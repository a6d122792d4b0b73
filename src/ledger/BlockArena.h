#pragma once

#include <cstddef>

// Memory for what a ledger holds by the hundred thousand (its transactions, its texts): carved in turn from
// blocks of 2 MiB mapped from the system, each thread from a block of its own, so that a place costs a few
// instructions and no lock. Once a thread has filled a block, the pages of its next ones are made ahead of
// it, a quarter of a MiB at a time, so that a large ledger's read is spared a page fault every 4 KiB, while a
// small ledger keeps to the pages it touches.
//
// An arena made to release counts the places taken from each block and hands a block back to the system once
// every place in it has been freed and no thread carves from it any more; a kept arena's places last the run.
class BlockArena
{
public:
    enum class Blocks { kept, released };

    // Arenas last the run: make them once, as statics never destroyed.
    explicit BlockArena(Blocks blocks);
    BlockArena(const BlockArena &) = delete;
    BlockArena &operator=(const BlockArena &) = delete;

    // `size` bytes (at most largestPlace) at a multiple of `alignment`, a power of two up to 64.
    void *allocate(std::size_t size, std::size_t alignment);
    // A place from a released arena; its block goes with its last place.
    static void free(void *place) noexcept;

    static constexpr std::size_t blockSize = std::size_t(2) << 20;
    static constexpr std::size_t largestPlace = 64 * 1024;

private:
    const int m_number;
    const bool m_releases;
};
