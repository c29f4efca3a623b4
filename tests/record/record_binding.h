// The record library's calls bound to the razaziz a test loaded: the record
// code in the test program calls the fresh copy of every case, as a
// program linked with the shipped libraries calls the one it loaded.
#pragma once

#include "library.h"

// Binds the record functions to api's functions until the next binding.
void bind_record_calls(const razaziz_api &api);
