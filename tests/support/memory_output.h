// Test support: an output stream whose bytes the test can read back, so the
// hits that the searches and scanners write are checked byte for byte.
#ifndef NEARWORD_TESTS_MEMORY_OUTPUT_H
#define NEARWORD_TESTS_MEMORY_OUTPUT_H

#include <stdio.h>  /* open_memstream, fflush, fclose */
#include <stdlib.h> /* free */

#include <string>

struct memory_output {
    memory_output() : stream(open_memstream(&bytes, &size)) {}
    ~memory_output()
    {
        fclose(stream);
        free(bytes);
    }
    memory_output(const memory_output&) = delete;
    memory_output& operator=(const memory_output&) = delete;

    /*! text() : @return everything written so far. */
    std::string text()
    {
        fflush(stream);
        return std::string(bytes, size);
    }

    char* bytes = nullptr;
    size_t size = 0;
    FILE* stream;
};

#endif
