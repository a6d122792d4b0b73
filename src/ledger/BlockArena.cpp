#include "BlockArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>

namespace {

constexpr int maxArenas = 8;
std::atomic<int> arenasMade { 0 };

// How far ahead of a thread's next place the pages of its block are asked for, once it has filled a block.
constexpr std::size_t pagesAhead = 256 * 1024;

// The count of a released arena's block: while a thread carves from it, it holds this much more than the
// places handed out and not yet freed, so frees never bring it to zero meanwhile. A block never holds this
// many places.
constexpr std::size_t carving = std::size_t(1) << 48;

struct alignas(64) Header {
    std::atomic<std::size_t> places;
};

// `bytes` (a multiple of the page size) starting at a multiple of BlockArena::blockSize: mapped with a block
// to spare and trimmed. A place then finds its block's header by its address alone.
std::byte *mapAligned(std::size_t bytes)
{
    constexpr std::size_t alignment = BlockArena::blockSize;
    void *mapped
        = mmap(nullptr, bytes + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + alignment - 1) & ~(alignment - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + alignment - aligned; tail > 0)
        munmap(reinterpret_cast<void *>(aligned + bytes), tail);
    return reinterpret_cast<std::byte *>(aligned);
}

// `alignment` is a power of two.
std::byte *alignUp(std::byte *place, std::size_t alignment)
{
    const auto address = reinterpret_cast<std::uintptr_t>(place);
    return place + (((address + alignment - 1) & ~(alignment - 1)) - address);
}

// Where one thread carves from one arena.
struct Cursor {
    void *take(std::size_t size, std::size_t alignment, bool releasing)
    {
        std::byte *place = alignUp(next, alignment);
        if (!block || place + size > block + BlockArena::blockSize) {
            leave();
            enter(releasing);
            place = alignUp(next, alignment);
        }
        next = place + size;
        ++handedOut;
        // A thread that filled a block is reading a large ledger: its pages are made many at a time, which
        // costs far less than a page fault for each. Never more than it is about to use, so a small ledger
        // keeps to the pages it touches.
        if (blocksFilled > 0 && next > populated) {
            const auto left = static_cast<std::size_t>(block + BlockArena::blockSize - populated);
            const std::size_t length = std::min(pagesAhead, left);
            // Without the advice (kernels before 5.14) the pages come one fault at a time, as they would
            // anyway.
            madvise(populated, length, MADV_POPULATE_WRITE);
            populated += length;
        }
        return place;
    }

    void enter(bool releasing)
    {
        block = mapAligned(BlockArena::blockSize);
        releases = releasing;
        if (releases)
            new (block) Header { carving };
        next = block + sizeof(Header);
        populated = block;
        handedOut = 0;
    }

    // Gives the block up; a released arena's block goes back to the system if all its places were freed.
    void leave() noexcept
    {
        if (!block)
            return;
        ++blocksFilled;
        if (releases) {
            const std::size_t hold = carving - handedOut;
            if (reinterpret_cast<Header *>(block)->places.fetch_sub(hold, std::memory_order_acq_rel) == hold)
                munmap(block, BlockArena::blockSize);
        }
        block = nullptr;
    }

    std::byte *block = nullptr;
    std::byte *next = nullptr;
    std::byte *populated = nullptr;
    std::size_t handedOut = 0;
    int blocksFilled = 0;
    bool releases = false;
};

struct Cursors {
    ~Cursors()
    {
        for (Cursor &cursor : all)
            cursor.leave();
    }
    std::array<Cursor, maxArenas> all;
};

Cursor &cursor(int arena)
{
    thread_local Cursors cursors;
    return cursors.all[static_cast<std::size_t>(arena)];
}

} // namespace

BlockArena::BlockArena(Blocks blocks)
    : m_number(arenasMade.fetch_add(1))
    , m_releases(blocks == Blocks::released)
{
    if (m_number >= maxArenas)
        std::terminate();
}

void *BlockArena::allocate(std::size_t size, std::size_t alignment)
{
    return cursor(m_number).take(size, alignment, m_releases);
}

void BlockArena::free(void *place) noexcept
{
    auto *block = reinterpret_cast<std::byte *>(reinterpret_cast<std::uintptr_t>(place) & ~(blockSize - 1));
    if (reinterpret_cast<Header *>(block)->places.fetch_sub(1, std::memory_order_acq_rel) == 1)
        munmap(block, blockSize);
}
