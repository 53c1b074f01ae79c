// Nearword -- the list file, Nearword.txt and standard output.
#include "files.h"

#include <errno.h>    /* errno */
#include <fcntl.h>    /* open, fcntl, O_* */
#include <stdlib.h>   /* exit */
#include <sys/stat.h> /* fstat, stat, S_IS* */
#include <unistd.h>   /* lseek, close */

#include "texts.h"

FILE* open_list_file(const char* name, uint64_t& list_file_size)
{
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status;
    const bool sizable = fstat(descriptor, &status) == 0 && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
    const off_t end = sizable ? lseek(descriptor, 0, SEEK_END) : -1;
    // Reads after this point may block again, as on any ordinary file.
    const int flags = fcntl(descriptor, F_GETFL);
    if (end < 0 || lseek(descriptor, 0, SEEK_SET) != 0 || flags < 0 ||
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return nullptr;
    }
    FILE* stream = fdopen(descriptor, "rb");
    if (stream == nullptr) {
        close(descriptor);
        return nullptr;
    }
    list_file_size = static_cast<uint64_t>(end);
    return stream;
}

/*! output_is_list_file() : @return true when Nearword.txt, followed through
 *  any symlink, is the very file open as the list: opening it for writing
 *  would empty the list before a byte of it was read. */
static bool output_is_list_file(FILE* list_file)
{
    struct stat list_status;
    struct stat output_status;
    return fstat(fileno(list_file), &list_status) == 0 && stat(OUTPUT_FILE_NAME, &output_status) == 0 &&
           list_status.st_dev == output_status.st_dev && list_status.st_ino == output_status.st_ino;
}

FILE* open_output_file()
{
    return fopen(OUTPUT_FILE_NAME, "wb");
}

bool open_run_files(const char* list_file_name, FILE*& list_file, uint64_t& list_file_size, FILE*& output_file)
{
    list_file = open_list_file(list_file_name, list_file_size);
    if (list_file == nullptr) {
        printf(CANT_OPEN_LIST_FORMAT, list_file_name);
        return false;
    }
    if (output_is_list_file(list_file)) {
        printf(OUTPUT_IS_LIST_TEXT);
        return false;
    }
    output_file = open_output_file();
    if (output_file == nullptr) {
        printf(CANT_OPEN_OUTPUT_TEXT);
        return false;
    }
    return true;
}

size_t read_list_bytes(FILE* list_file, void* into, size_t byte_count, const char* list_file_name)
{
    const size_t delivered = fread(into, 1, byte_count, list_file);
    if (delivered < byte_count && ferror(list_file)) {
        printf(CANT_READ_LIST_FORMAT, list_file_name);
        exit(1);
    }
    return delivered;
}

void close_run_files(FILE* list_file, FILE* output_file)
{
    fclose(list_file);
    const bool write_failed = ferror(output_file) != 0;
    if (fclose(output_file) != 0 || write_failed) {
        printf(CANT_WRITE_OUTPUT_TEXT);
        exit(1);
    }
}

void exit_after_standard_output()
{
    if (fflush(stdout) != 0 || ferror(stdout) != 0) {
        fputs(CANT_WRITE_STANDARD_OUTPUT_TEXT, stderr);
        exit(1);
    }
    exit(0);
}
