// The shipped record library (librazaziz_record.so, razaziz_record.dll),
// loaded by name while the fixture's razaziz is loaded, so that its own
// calls of razaziz reach that copy through its imports, as in a program
// that links both libraries.
#pragma once

#include "razaziz_record.h"

#define RAZAZIZ_RECORD_FUNCTIONS(X)                                                                \
    X(razaziz_record_size)                                                                         \
    X(razaziz_record_format)                                                                       \
    X(razaziz_record_write)                                                                        \
    X(razaziz_record_read)                                                                         \
    X(razaziz_record_examine)

// Pointers of the declared types, calling convention included.
struct record_api {
#define RAZAZIZ_RECORD_MEMBER(name) decltype(&::name) name;
    RAZAZIZ_RECORD_FUNCTIONS(RAZAZIZ_RECORD_MEMBER)
#undef RAZAZIZ_RECORD_MEMBER
};

// Loads the library after load_razaziz; aborts when it cannot.
const record_api &load_shipped_record();
// Unloads it, before razaziz is unloaded.
void unload_shipped_record();

// What each platform provides: opening the library, finding a function by
// name (aborting when it is missing) and closing it again.
void open_shipped_library();
void *shipped_function(const char *name);
void close_shipped_library();
