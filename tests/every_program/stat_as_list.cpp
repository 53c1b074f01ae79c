// Test shim, preloaded into a program under test: stat() of "Nearword.txt"
// reports the file named by NEARWORD_STAT_AS (the list file) instead, with
// its inode number and, when NEARWORD_STAT_OTHER_DEVICE is set, a device
// number one higher. So a test can show the program a Nearword.txt that has
// the list's inode number on another file system, which no test machine can
// be relied on to have, while Nearword.txt itself stays a file of its own.
#include <dlfcn.h>    /* dlsym, RTLD_NEXT */
#include <stdlib.h>   /* getenv */
#include <string.h>   /* strcmp */
#include <sys/stat.h> /* struct stat */

namespace {

using stat_function = int (*)(const char*, struct stat*);

} // namespace

extern "C" int stat(const char* path, struct stat* status)
{
    static const stat_function real_stat = reinterpret_cast<stat_function>(dlsym(RTLD_NEXT, "stat"));
    const char* list = getenv("NEARWORD_STAT_AS");
    if (list == nullptr || strcmp(path, "Nearword.txt") != 0) {
        return real_stat(path, status);
    }
    const int result = real_stat(list, status);
    if (result == 0 && getenv("NEARWORD_STAT_OTHER_DEVICE") != nullptr) {
        status->st_dev += 1;
    }
    return result;
}
