// The library under test, loaded afresh for every case: the one global
// state of a process starts from zero only in a newly loaded library.
#pragma once

#include "razaziz.h"

// Every exported function, in the order of the header.
#define RAZAZIZ_FUNCTIONS(X)                                                                       \
    X(vem_sram_access)                                                                             \
    X(vem_sram_size)                                                                               \
    X(vem_sram_read)                                                                               \
    X(vem_sram_write)                                                                              \
    X(vem_sram_readbyte)                                                                           \
    X(vem_sram_readword)                                                                           \
    X(vem_sram_readdword)                                                                          \
    X(vem_sram_writebyte)                                                                          \
    X(vem_sram_writeword)                                                                          \
    X(vem_sram_writedword)                                                                         \
    X(vem_sas_registration)                                                                        \
    X(vem_sram_writeexception)                                                                     \
    X(vem_sram_read_SAS)                                                                           \
    X(vem_sram_write_SAS)                                                                          \
    X(vem_res_mem_registration)                                                                    \
    X(vem_sram_read_res)                                                                           \
    X(vem_sram_write_res)                                                                          \
    X(sram_validation_res)                                                                         \
    X(vem_sram_inventory)

// Pointers of the declared types, calling convention included, as a program
// that loads the library by name holds them.
struct razaziz_api {
#define RAZAZIZ_API_MEMBER(name) decltype(&::name) name;
    RAZAZIZ_FUNCTIONS(RAZAZIZ_API_MEMBER)
#undef RAZAZIZ_API_MEMBER
};

// Loads a fresh copy of the shipped library with its device calls going to
// the simulated driver. Fails the test (and aborts) when it cannot.
const razaziz_api &load_razaziz();
void unload_razaziz();
