#include "FreedMemory.h"
#include <QThreadPool>
#include <malloc.h>
#include <utility>

namespace FreedMemory {

void giveBack(std::function<void()> then)
{
    // Lives to the end of the process, whose exit waits for a trim under way.
    struct Trimmer : QThreadPool {
        Trimmer() { setMaxThreadCount(1); }
    };
    static Trimmer trimmer;
    trimmer.start([then = std::move(then)] {
        malloc_trim(0);
        if (then)
            then();
    });
}

} // namespace FreedMemory
