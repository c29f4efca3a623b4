/*
 * Hands out one table of razaziz calls, which rebinding overwrites in place, so pointers fetched
 * earlier stay valid.
 */
#include "record_binding.h"

#include "record_calls.h"

namespace {

record_calls bound{};

} // namespace

void bind_record_calls(const razaziz_api &api) {
    bound = {api.vem_sram_read, api.vem_sram_write, api.sram_validation_res};
}

extern "C" const record_calls *razaziz_record_calls(void) {
    return &bound;
}
