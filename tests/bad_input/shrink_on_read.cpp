// Test shim, preloaded into a program under test: right after the program's
// first fread, it cuts the file named by NEARWORD_SHRINK_FILE to
// NEARWORD_SHRINK_TO bytes, or removes the file when that is "unlink". The
// program reads nothing but its list file, so that first read is the list
// file's, and the cut falls at one known point of the run.
#include <dlfcn.h>  /* dlsym, RTLD_NEXT */
#include <stdio.h>  /* FILE */
#include <stdlib.h> /* getenv, strtoull */
#include <string.h> /* strcmp */
#include <unistd.h> /* truncate, unlink */

namespace {

using fread_function = size_t (*)(void*, size_t, size_t, FILE*);

void shrink_list_file()
{
    const char* path = getenv("NEARWORD_SHRINK_FILE");
    const char* size = getenv("NEARWORD_SHRINK_TO");
    if (path == nullptr || size == nullptr) {
        return;
    }
    if (strcmp(size, "unlink") == 0) {
        unlink(path);
    } else if (truncate(path, static_cast<off_t>(strtoull(size, nullptr, 10))) != 0) {
        abort();
    }
}

} // namespace

extern "C" size_t fread(void* into, size_t size, size_t count, FILE* stream)
{
    static const fread_function real_fread = reinterpret_cast<fread_function>(dlsym(RTLD_NEXT, "fread"));
    static bool shrunk = false;
    const size_t delivered = real_fread(into, size, count, stream);
    if (!shrunk) {
        shrunk = true;
        shrink_list_file();
    }
    return delivered;
}
