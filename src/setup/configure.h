// Configuring and sizing the library: the work of vem_sram_access and
// vem_sram_size, which the registration's configuring step shares. Callers
// hold the setup lock (core/setup_lock.h).
#pragma once

#include <cstdint>

#include "core/shadow_sequence.h"
#include "core/state.h"

namespace razaziz {

// vem_sram_access's work: true when the call succeeded. Leaves the library
// marked as not configured; the caller publishes what it is afterwards.
bool configure_library(uint32_t mode);

// vem_sram_size's work: the usable size, or RAZAZIZ_NO_DEVICE.
int32_t size_library();

// Marks the library configured or not, after everything a configured
// library holds is in place.
inline void publish_configuration(bool configured) {
    set_configured(configured);
}

// The configuring step of vem_sas_registration, safe from any thread: a
// library that is not configured and never sized a device is configured in
// the plain layout with direct device access, then sized once more.
void configure_unsized_library();

} // namespace razaziz
