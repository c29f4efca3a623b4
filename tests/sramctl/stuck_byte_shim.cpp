// Loaded into sramctl with LD_PRELOAD by the restore tests: once an image
// is attached for writing, the device byte SRAMCTL_TEST_STUCK_BYTE names
// ("OFFSET:VALUE", decimal) ignores writes and reads as VALUE, as
// rb24sim_stick makes it: a byte the device does not keep.
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include "rb24sim.h"

extern "C" RB24SIM_API int rb24sim_attach_image(const char *path) {
    using attach = int (*)(const char *);
    static const auto attach_image =
        reinterpret_cast<attach>(dlsym(RTLD_NEXT, "rb24sim_attach_image"));
    const int attached = attach_image(path);
    unsigned offset = 0;
    unsigned value = 0;
    const char *stuck = std::getenv("SRAMCTL_TEST_STUCK_BYTE");
    if (attached == 0 && stuck != nullptr && std::sscanf(stuck, "%u:%u", &offset, &value) == 2)
        rb24sim_stick(offset, static_cast<uint8_t>(value));
    return attached;
}
