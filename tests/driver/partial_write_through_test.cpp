// A backing file that takes only the first part of a write: on the stand
// "partial_write" (ctest's driver_partial_write_through) the driver's host
// may write no file beyond RB24RAM_FILE_LIMIT bytes, which lies inside each
// request's range. The request fails, and the device and the file hold the
// same bytes, the old ones: a write, a poke and a reset alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "device_handle.h"
#include "driver_device.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes file_bytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Where two images first differ, for a message that fits on a line.
std::string difference(const bytes &seen, const bytes &wanted) {
    if (seen.size() != wanted.size())
        return std::to_string(seen.size()) + " bytes, not " + std::to_string(wanted.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] != wanted[i])
            return "differ first at " + std::to_string(i);
    }
    return "alike";
}

struct partial_case {
    const char *what;
    // The request, given the limit; its error.
    std::function<DWORD(const device_handle &, uint32_t, uint32_t)> request;
};

const std::vector<partial_case> partial_cases = {
    {"a write across the limit",
     [](const device_handle &handle, uint32_t limit, uint32_t) {
         return handle.write(limit - 100, bytes(1024, 0x11));
     }},
    {"a poke across the limit",
     [](const device_handle &handle, uint32_t limit, uint32_t) {
         return handle.control(RB24RAM_IOCTL_TEST_POKE, words({limit - 900}, bytes(1000, 0x22)));
     }},
    {"a reset of the whole device",
     [](const device_handle &handle, uint32_t, uint32_t size) {
         return handle.control(RB24RAM_IOCTL_TEST_RESET, words({size, 0x33}));
     }},
};

TEST(partial_write_through, leaves_device_and_file_alike) {
    if (!on_stand("partial_write"))
        GTEST_SKIP() << "needs a file size limit on the driver's host "
                        "(ctest's driver_partial_write_through)";
    const std::string path = environment("RB24RAM_BACKING_FILE");
    const auto limit =
        static_cast<uint32_t>(std::strtoul(environment("RB24RAM_FILE_LIMIT").c_str(), nullptr, 0));
    const device_handle handle(GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(handle.opened());
    const uint32_t size = handle.size();
    ASSERT_GT(limit, 1000u);
    ASSERT_LT(limit, size);
    for (const partial_case &c : partial_cases) {
        SCOPED_TRACE(c.what);
        bytes before(size);
        reference_driver().peek(0, before.data(), size);
        ASSERT_EQ(difference(file_bytes(path), before), "alike") << "before the request";
        EXPECT_NE(c.request(handle, limit, size), 0u) << "the request fails";
        bytes after(size);
        reference_driver().peek(0, after.data(), size);
        EXPECT_EQ(difference(after, before), "alike") << "the device keeps its bytes";
        EXPECT_EQ(difference(file_bytes(path), before), "alike") << "and the file holds them";
    }
}

} // namespace
