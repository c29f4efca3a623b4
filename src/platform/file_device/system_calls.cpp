/*
 * Points each table entry at the system's call, in the struct's member order.
 */
#include "platform/file_device/system_calls.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace razaziz::file_device {

system_calls calls = {::pread, ::pwrite, ::fdatasync, ::msync, ::fstat};

} // namespace razaziz::file_device
