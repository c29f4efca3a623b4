// Which layouts a registration of the SAS area has set the area apart for.
// A registration in a single-bank layout takes the area off the ordinary
// range of every layout; one in the dual-bank layout, whose area lies at
// the top of each bank, takes it off that layout only. A registration lasts
// as long as the library stays loaded. A registration holds the library
// lock and makes its change inside a change of the shadow
// (core/shadow_sequence.h).
#pragma once

#include "core/state.h"
#include "razaziz_layout.h"

namespace razaziz {

// The area functions of the layout reach its area.
inline bool area_registered(razaziz_layout layout) {
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
    case RAZAZIZ_LAYOUT_MIRRORED:
        return state.sas_registered.load(std::memory_order_relaxed);
    case RAZAZIZ_LAYOUT_DUAL:
        return state.sas_dual_registered.load(std::memory_order_relaxed);
    }
    return false;
}

inline void register_area(razaziz_layout layout) {
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
    case RAZAZIZ_LAYOUT_MIRRORED:
        state.sas_registered.store(true, std::memory_order_relaxed);
        return;
    case RAZAZIZ_LAYOUT_DUAL:
        state.sas_dual_registered.store(true, std::memory_order_relaxed);
        return;
    }
}

// The usable size of the layout ends below the area.
inline bool area_set_apart(razaziz_layout layout) {
    return state.sas_registered.load(std::memory_order_relaxed) || area_registered(layout);
}

} // namespace razaziz
