#include "BlockArena.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The size of a transaction record: a block holds a little over thirteen thousand.
constexpr std::size_t placeSize = 160;

bool isMapped(const void *address)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    void *start = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
    return mincore(start, page, &resident) == 0 || errno != ENOMEM;
}

// Places enough for three blocks and a half, taken on a thread of their own as a reader of a ledger takes
// them.
std::vector<void *> takePlaces(BlockArena &arena)
{
    std::vector<void *> places;
    std::thread reader([&] {
        for (std::size_t i = 0; i < 7 * BlockArena::blockSize / placeSize / 2; ++i) {
            void *place = arena.allocate(placeSize, 16);
            std::memset(place, 0xab, placeSize);
            places.push_back(place);
        }
    });
    reader.join();
    return places;
}

TEST(BlockArena, GivesDistinctAlignedPlaces)
{
    static BlockArena arena(BlockArena::Blocks::kept);
    std::vector<std::pair<std::uintptr_t, std::size_t>> taken;
    for (const std::size_t alignment : { 1, 4, 8, 16, 64 }) {
        for (std::size_t i = 0; i < 20'000; ++i) {
            const std::size_t size = 1 + i % 200;
            auto *place = static_cast<std::byte *>(arena.allocate(size, alignment));
            std::memset(place, 0xcd, size);
            const auto address = reinterpret_cast<std::uintptr_t>(place);
            EXPECT_EQ(address % alignment, 0u);
            taken.emplace_back(address, size);
        }
    }
    std::sort(taken.begin(), taken.end());
    for (std::size_t i = 1; i < taken.size(); ++i)
        ASSERT_GE(taken[i].first, taken[i - 1].first + taken[i - 1].second) << "places overlap";
}

// A released arena hands a block back to the system once all its places are freed and no thread carves from
// it any more; a block that still holds one place stays.
TEST(BlockArena, GivesABlockBackWithItsLastPlace)
{
    static BlockArena arena(BlockArena::Blocks::released);
    std::vector<void *> places = takePlaces(arena);
    const auto blockOf = [](const void *place) {
        return reinterpret_cast<std::uintptr_t>(place) & ~(BlockArena::blockSize - 1);
    };
    std::set<std::uintptr_t> blocks;
    for (const void *place : places)
        blocks.insert(blockOf(place));
    ASSERT_EQ(blocks.size(), 4u);

    const void *kept = places[places.size() / 2];
    for (void *place : places) {
        if (place != kept)
            BlockArena::free(place);
    }
    for (const std::uintptr_t block : blocks) {
        EXPECT_EQ(isMapped(reinterpret_cast<void *>(block)), block == blockOf(kept))
            << "only the block still holding a place stays";
    }
    BlockArena::free(const_cast<void *>(kept));
    EXPECT_FALSE(isMapped(reinterpret_cast<void *>(blockOf(kept))));
}

// A thread that still carves from a block keeps it, even when every place taken from it so far was freed.
TEST(BlockArena, KeepsTheBlockAThreadCarvesFrom)
{
    static BlockArena arena(BlockArena::Blocks::released);
    void *first = arena.allocate(placeSize, 16);
    BlockArena::free(first);
    EXPECT_TRUE(isMapped(first));
    void *second = arena.allocate(placeSize, 16);
    std::memset(second, 0, placeSize);
    BlockArena::free(second);
}

} // namespace
