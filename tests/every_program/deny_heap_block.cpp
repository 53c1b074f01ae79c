// Test shim, preloaded into a program under test: refuses every request of
// exactly 8,388,673 bytes, the heap block of revisions 2 and 2- (8 MiB and
// 65 bytes for its alignment), and hands every other request on to the
// allocator that would have served it, the sanitizers' one included. So the
// refusal happens at one known point of the run, whatever memory the machine
// has, and a heap block of any other size shows as a granted one.
#include <dlfcn.h>  /* dlsym, RTLD_NEXT */
#include <errno.h>  /* errno, ENOMEM */
#include <stddef.h> /* size_t */

namespace {

constexpr size_t HEAP_BLOCK_REQUEST = 8388608 + 65;

using malloc_function = void* (*)(size_t);

} // namespace

extern "C" void* malloc(size_t size)
{
    if (size == HEAP_BLOCK_REQUEST) {
        errno = ENOMEM;
        return nullptr;
    }
    // Not a guarded static: the first call may come before any constructor.
    static malloc_function next_malloc = nullptr;
    if (next_malloc == nullptr) {
        next_malloc = reinterpret_cast<malloc_function>(dlsym(RTLD_NEXT, "malloc"));
    }
    return next_malloc(size);
}
