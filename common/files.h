// Nearword -- the list file, Nearword.txt and standard output.
#ifndef NEARWORD_COMMON_FILES_H
#define NEARWORD_COMMON_FILES_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint64_t */
#include <stdio.h>  /* FILE */

/*! open_list_file() :
 *  Opens `name` for binary reading and learns its size with a 64-bit seek on
 *  the descriptor, leaving it at offset 0. Only regular files and block
 *  devices are taken: a directory, a FIFO, a socket or a terminal has no size
 *  to rely on. The open never blocks, so a FIFO nobody writes to cannot hang
 *  the run.
 *  @return the stream, or nullptr when the file cannot be used. */
FILE* open_list_file(const char* name, uint64_t& list_file_size);

/*! open_output_file() : Nearword.txt in the current directory, created or
 *  emptied. @return the stream, or nullptr. */
FILE* open_output_file();

/*! open_run_files() :
 *  Opens the list file (learning its size), then Nearword.txt, and prints the
 *  refusal when either cannot be opened; a refused list file leaves
 *  Nearword.txt untouched. A Nearword.txt that is the list file itself (by
 *  name, symlink or hard link) is refused before it is opened, so neither
 *  file changes.
 *  @return false after printing the refusal. */
bool open_run_files(const char* list_file_name, FILE*& list_file, uint64_t& list_file_size, FILE*& output_file);

/*! read_list_bytes() :
 *  One fread of `byte_count` bytes. A read error prints the read message
 *  with `list_file_name` and ends the process with status 1.
 *  @return the bytes really delivered; fewer than asked when the file shrank. */
size_t read_list_bytes(FILE* list_file, void* into, size_t byte_count, const char* list_file_name);

/*! close_run_files() :
 *  Closes the list file, then Nearword.txt. When any write to Nearword.txt
 *  failed (or its close did), prints the write message and ends the process
 *  with status 1, so that a lost hit is never reported as a complete run. */
void close_run_files(FILE* list_file, FILE* output_file);

/*! exit_after_standard_output() :
 *  The end of a complete run or of the usage text: flushes standard output
 *  and ends the process with status 0, or, when any write to it failed (a
 *  full device, a closed descriptor), prints the standard-output message on
 *  standard error and ends with status 1, so that lost statistics are never
 *  reported as a complete run. */
[[noreturn]] void exit_after_standard_output();

#endif
