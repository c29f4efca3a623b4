#include "platform/file_device/system_calls.h"

#include <sys/mman.h>
#include <unistd.h>

namespace razaziz::file_device {

system_calls calls = {::pread, ::pwrite, ::fdatasync, ::msync};

} // namespace razaziz::file_device
