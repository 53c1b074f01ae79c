// Nearword -- the streaming line reader of revisions 2- and 1+++.
//
// One thread reads the list file in file order and hands every line to the
// revision's own per-line step, `end_line(sink, line, byte_count)`, found by
// argument-dependent lookup in the sink's namespace, much as search_line finds
// the write_hit that fits its hit output.
#ifndef NEARWORD_COMMON_LINE_READER_H
#define NEARWORD_COMMON_LINE_READER_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* uint32_t, uint64_t, UINT32_MAX */
#include <stdio.h>  /* FILE */
#include <string.h> /* memcpy */

#include "files.h"     /* read_list_bytes */
#include "line_rule.h" /* find_line_feed */

// The reader's block: big enough that the stream's own buffer is bypassed,
// small enough to stay in the first-level cache while its lines are scanned.
constexpr size_t LINE_READER_BLOCK_SIZE = 32768;

// What the reader carries from one read to the next: the line that has not
// seen its line feed yet.
template <int LINE_BUFFER_SIZE>
struct line_reader {
    // The first LINE_BUFFER_SIZE bytes of that line; the rest never matter.
    char line_buffer[LINE_BUFFER_SIZE];
    // All of its bytes so far. Saturates instead of wrapping, so a line of
    // 4 GiB and more stays a line that is only counted.
    uint32_t line_length;
};

/*! take_bytes() :
 *  Takes byte_count bytes of the list file, in file order, as the next bytes
 *  after those taken before through the same reader. A line that lies whole
 *  inside them is handed over in place; one that began before or goes on
 *  after them is gathered in the reader's line buffer, and only its first
 *  LINE_BUFFER_SIZE bytes are handed over, with the count of all of them.
 *  @return true when end_line reported the line that ends the run; the bytes
 *          after it are not taken. */
template <int LINE_BUFFER_SIZE, typename LINE_SINK>
inline bool take_bytes(line_reader<LINE_BUFFER_SIZE>& reader, const char* bytes, size_t byte_count, LINE_SINK& sink)
{
    const char* const end = bytes + byte_count;
    while (bytes < end) {
        const char* line_feed = find_line_feed(bytes, end);
        if (reader.line_length == 0 && line_feed != nullptr) {
            const char* line = bytes;
            bytes = line_feed + 1;
            if (end_line(sink, line, static_cast<uint64_t>(line_feed - line))) {
                return true;
            }
            continue;
        }
        const size_t piece = static_cast<size_t>((line_feed != nullptr ? line_feed : end) - bytes);
        if (reader.line_length < static_cast<uint32_t>(LINE_BUFFER_SIZE)) {
            const size_t room = LINE_BUFFER_SIZE - reader.line_length;
            memcpy(reader.line_buffer + reader.line_length, bytes, piece < room ? piece : room);
        }
        reader.line_length = piece > UINT32_MAX - reader.line_length ? UINT32_MAX
                                                                      : reader.line_length + static_cast<uint32_t>(piece);
        if (line_feed == nullptr) {
            return false;
        }
        bytes = line_feed + 1;
        const uint32_t line_length = reader.line_length;
        reader.line_length = 0;
        if (end_line(sink, reader.line_buffer, line_length)) {
            return true;
        }
    }
    return false;
}

/*! read_lines() :
 *  Reads list_file_size bytes of list_file into read_block: whole blocks
 *  while more than a block remains, then one byte per read, so that no read
 *  asks for bytes past the size learnt at the open. Bytes after the last line
 *  feed are taken but never handed over.
 *  A read that delivers less than asked (the file shrank) ends the reading
 *  after the bytes it did deliver; a read error prints the read message and
 *  ends the process with status 1 (read_list_bytes).
 *  Needs: list_file at its start.
 *  @return true when end_line reported the line that ends the run: nothing
 *          after it was read. */
template <int LINE_BUFFER_SIZE, typename LINE_SINK>
inline bool read_lines(FILE* list_file, uint64_t list_file_size, const char* list_file_name,
                       char (&read_block)[LINE_READER_BLOCK_SIZE], LINE_SINK& sink)
{
    line_reader<LINE_BUFFER_SIZE> reader;
    reader.line_length = 0;
    uint64_t bytes_consumed = 0;
    while (bytes_consumed < list_file_size) {
        const size_t request = list_file_size - bytes_consumed > LINE_READER_BLOCK_SIZE ? LINE_READER_BLOCK_SIZE : 1;
        const size_t delivered = read_list_bytes(list_file, read_block, request, list_file_name);
        if (take_bytes(reader, read_block, delivered, sink)) {
            return true;
        }
        if (delivered < request) {
            break;
        }
        bytes_consumed += delivered;
    }
    return false;
}

#endif
