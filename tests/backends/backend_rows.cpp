#include "backend_rows.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/file_device/file_device.h"
#include "platform/null_device/null_device.h"
#include "platform/rb24_driver/rb24_driver.h"
#include "rb24sim.h"

namespace backend_rows {

const razaziz::device_backend &rb24_driver_on_simulator::backend() {
    return razaziz::rb24_driver::backend;
}

bool rb24_driver_on_simulator::stand_up(const bytes &content, std::string &why) {
    rb24sim_detach();
    rb24sim_clear_faults();
    size_ = static_cast<uint32_t>(content.size());
    if (rb24sim_attach(size_) != 0) {
        why = "the simulated driver attaches no device";
        return false;
    }
    rb24sim_poke(0, content.data(), size_);
    return true;
}

void rb24_driver_on_simulator::tear_down() {
    rb24sim_clear_faults();
    rb24sim_detach();
}

bytes rb24_driver_on_simulator::device_bytes() const {
    bytes out(size_);
    rb24sim_peek(0, out.data(), size_);
    return out;
}

bool rb24_driver_on_simulator::make_transfers_fail(std::string &) {
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    rb24sim_inject(RB24SIM_WRITE, 1, RB24SIM_FAIL, 0);
    return true;
}

bool rb24_driver_on_simulator::make_next_read_short(uint32_t count, std::string &) {
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_SHORT, count);
    return true;
}

const razaziz::device_backend &file_device_row::backend() {
    return razaziz::file_device::backend;
}

bool file_device_row::write_file(const bytes &content, std::string &why) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "backend_promises_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        why = "no temporary folder";
        return false;
    }
    folder_ = pattern;
    file_ = folder_ + "/device";
    std::ofstream(file_, std::ios::binary)
        .write(reinterpret_cast<const char *>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return true;
}

void file_device_row::name_device(const std::string &path, const char *options) {
    device_ = path;
    setenv("RAZAZIZ_DEVICE", path.c_str(), 1);
    if (options != nullptr)
        setenv("RAZAZIZ_DEVICE_OPTIONS", options, 1);
    else
        unsetenv("RAZAZIZ_DEVICE_OPTIONS");
}

void file_device_row::fail_system_transfers() {
    razaziz::file_device::calls.pread = [](int, void *, size_t, off_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    razaziz::file_device::calls.pwrite = [](int, const void *, size_t, off_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
}

void file_device_row::tear_down() {
    razaziz::file_device::calls = saved_calls_;
    unsetenv("RAZAZIZ_DEVICE");
    unsetenv("RAZAZIZ_DEVICE_OPTIONS");
    device_.clear();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    folder_.clear();
}

// By its own descriptor: a loop device's writes sit in the block device's
// cache, which its backing file does not see until they are written back.
bytes file_device_row::device_bytes() const {
    std::ifstream file(device_, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(file), {});
}

bool file_device_mapped::make_transfers_fail(std::string &why) {
    if (truncate(file_.c_str(), 0) != 0) {
        why = "the file cannot be cut";
        return false;
    }
    return true;
}

bool file_device_on_loop_device::stand_up(const bytes &content, std::string &why) {
    if (!loop_devices_available(why) || !write_file(content, why) || !loop_.attach(file_, why))
        return false;
    name_device(loop_.path(), nullptr);
    return true;
}

const razaziz::device_backend &null_device_row::backend() {
    return razaziz::null_device::backend;
}

} // namespace backend_rows
