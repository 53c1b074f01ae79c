// Nearword -- the heap block of revisions 2 and 2-.
#include "startup.h"

#include <stdint.h> /* uintptr_t */
#include <stdlib.h> /* malloc */

namespace {

constexpr size_t OUTPUT_BUFFER_SIZE = 1 << 20;
char output_buffer[OUTPUT_BUFFER_SIZE];

} // namespace

void use_large_output_buffer(FILE* output_file)
{
    setvbuf(output_file, output_buffer, _IOFBF, OUTPUT_BUFFER_SIZE);
}

char* allocate_heap_block()
{
    printf(ALLOCATING_FORMAT, static_cast<unsigned long>(HEAP_BLOCK_PAYLOAD >> 20));
    // Never freed: the process exit releases it.
    void* heap_block = malloc(HEAP_BLOCK_PAYLOAD + HEAP_BLOCK_ALIGNMENT + 1);
    if (heap_block == nullptr) {
        puts(ALLOCATION_DENIED_TEXT);
        return nullptr;
    }
    printf(ALLOCATION_OK_TEXT);
    const uintptr_t start = reinterpret_cast<uintptr_t>(heap_block);
    return reinterpret_cast<char*>((start & ~(uintptr_t{HEAP_BLOCK_ALIGNMENT} - 1)) + HEAP_BLOCK_ALIGNMENT);
}
