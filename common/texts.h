// Nearword -- the texts that more than one revision prints.
//
// Kept as literals so that printf can check every format against its
// arguments. The tests write each text out again on their own, so that a
// changed text fails them until they change with it.
#ifndef NEARWORD_COMMON_TEXTS_H
#define NEARWORD_COMMON_TEXTS_H

#define BANNER_HEAD "Nearword, an x-gram suggesteress using Wagner-Fischer Levenshtein Distance, "
#define COPYLEFT_CLAUSE "copyleft by the Nearword authors"

#define USAGE_LINE "Usage: Nearword AtMostLevenshteinDistance xgram xgramfile\n"
#define SHORT_NOTE_FORMAT "Note: Longest xgram could be %d chars.\n"
#define EXAMPLE_LINES                                                                                  \
    "Example1: E:\\>Nearword 0 ramjet VORTELMA.wrd\n"                                                  \
    "Example2: E:\\>Nearword 3 psychedlicize VORTELMA.wrd\n"

#define XGRAM_EXCEEDING_TEXT "Nearword: Incoming xgram exceeding the limit.\n"
#define CANT_OPEN_LIST_FORMAT "Nearword: Can't open %s file.\n"
#define CANT_OPEN_OUTPUT_TEXT "Nearword: Can't open Nearword.txt file.\n"
#define OUTPUT_IS_LIST_TEXT "Nearword: Can't open Nearword.txt file: it is the list file.\n"
#define CANT_READ_LIST_FORMAT "Nearword: Can't read %s file.\n"
#define CANT_WRITE_OUTPUT_TEXT "Nearword: Can't write Nearword.txt file.\n"
// On standard error, since standard output is what failed.
#define CANT_WRITE_STANDARD_OUTPUT_TEXT "Nearword: Can't write standard output.\n"

#define THREAD_PROCS_FORMAT "omp_get_num_procs( ) = %d\n"
#define THREAD_MAX_FORMAT "omp_get_max_threads( ) = %d\n"
#define THREAD_MANY_TEXT "Enforcing HEXADECAD i.e. hexadecuple-threads ...\n"
#define THREAD_ONE_TEXT "Enforcing MONAD i.e. single-thread ...\n"
#define ALLOCATING_FORMAT "Allocating memory %luMB ... "
#define ALLOCATION_DENIED_TEXT "\nNearword: Needed memory allocation denied!\n"
#define ALLOCATION_OK_TEXT "OK\n"

#define TOTALS_FORMAT "Nearword: Total/Checked/Dumped xgrams: %s/%s/%s\n"
#define KB_PER_CLOCK_FORMAT "Nearword: Performance: %s KB/clock\n"
#define XGRAMS_PER_CLOCK_FORMAT "Nearword: Performance: %s xgrams/clock\n"

#define OUTPUT_FILE_NAME "Nearword.txt"
// A hit: the line up to its first zero byte and a line feed. The precision
// (the line's length) lets a line be written where it stands, unterminated.
#define HIT_LINE_FORMAT "%.*s\n"

#include <stdio.h> /* printf */

/*! print_banner() : the first line of every run, naming the revision and its
 *  date. */
inline void print_banner(const char* revision, const char* date)
{
    printf(BANNER_HEAD "%s, " COPYLEFT_CLAUSE " %s.\n", revision, date);
}

/*! print_short_usage() : the four-line usage text of revisions 2- and 1+++. */
inline void print_short_usage(int max_xgram_length)
{
    printf(USAGE_LINE);
    printf(SHORT_NOTE_FORMAT, max_xgram_length);
    printf(EXAMPLE_LINES);
}

#endif
