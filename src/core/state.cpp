#include "core/state.h"

namespace razaziz {

sram_state state;

} // namespace razaziz
