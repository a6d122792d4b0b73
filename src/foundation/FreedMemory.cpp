#include "FreedMemory.h"
#include <QThreadPool>
#include <malloc.h>
#include <utility>

namespace FreedMemory {

namespace {

// Lives to the end of the process, whose exit waits for a trim under way.
QThreadPool &trimmer()
{
    struct Trimmer : QThreadPool {
        Trimmer() { setMaxThreadCount(1); }
    };
    static Trimmer trimmer;
    return trimmer;
}

void start(std::function<void()> free, std::function<void()> then)
{
    trimmer().start([free = std::move(free), then = std::move(then)] {
        if (free)
            free();
        malloc_trim(0);
        if (then)
            then();
    });
}

} // namespace

void giveBack(std::function<void()> then)
{
    start({}, std::move(then));
}

void freeAndGiveBack(std::function<void()> free)
{
    start(std::move(free), {});
}

void waitUntilGivenBack()
{
    trimmer().waitForDone();
}

} // namespace FreedMemory
