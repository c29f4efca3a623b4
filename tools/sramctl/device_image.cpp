// Linux: the device is a device file that the library opens itself, or an
// image file served by the simulated driver.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>

#include "device.h"
#include "errors.h"
#include "numbers.h"
#include "rb24sim.h"

namespace sramctl {

namespace {

// A new image is a whole number of 4K pages; an existing one may hold any
// whole number of double-words, as a driver may report such a size.
constexpr uint32_t new_image_unit = 4096;
constexpr uint32_t image_unit = 4;
// Each dual bank then still holds the 8192-byte reserved block.
constexpr uint64_t smallest_size = 32 * 1024;
// vem_sram_size reports sizes as a signed 32-bit number.
constexpr uint64_t largest_size = 1024 * 1024 * 1024;
constexpr uint32_t default_size = 1024 * 1024;
constexpr const char *default_image = "sram.img";

std::string chosen_image;
std::string chosen_device_file;

std::string image_path(const device_request &request) {
    if (request.image)
        return *request.image;
    const char *from_environment = std::getenv("RB24SIM_IMAGE");
    if (from_environment != nullptr && *from_environment != '\0')
        return from_environment;
    return default_image;
}

void create_image(const std::string &path, uint32_t size) {
    std::ofstream created(path, std::ios::binary);
    std::error_code error;
    if (created)
        std::filesystem::resize_file(path, size, error);
    if (!created || error)
        throw bad_input(fmt::format("no device: image '{}' cannot be created", path));
}

bool allowed_size(uintmax_t bytes, uint32_t unit) {
    return bytes >= smallest_size && bytes <= largest_size && bytes % unit == 0;
}

// The library tells only that a device file cannot serve; the causes its
// open would meet are looked for first, so that the message can name them.
void check_device_file(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw bad_input(
            fmt::format("no device: device file '{}' cannot be opened for reading and writing: {}",
                        path, std::strerror(errno)));
    std::string cause;
    struct stat file {};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        cause = errno == EWOULDBLOCK ? "another process is using it" : std::strerror(errno);
    else if (fstat(fd, &file) != 0)
        cause = std::strerror(errno);
    else if (!S_ISREG(file.st_mode) && !S_ISBLK(file.st_mode) && !S_ISCHR(file.st_mode))
        cause = "it is neither a regular file nor a device";
    else if (S_ISREG(file.st_mode) && file.st_size == 0)
        cause = "it holds no bytes";
    ::close(fd);
    if (!cause.empty())
        throw bad_input(fmt::format("no device: device file '{}' cannot serve: {}", path, cause));
}

void select_device_file(const std::string &path) {
    check_device_file(path);
    setenv("RAZAZIZ_DEVICE", path.c_str(), 1);
    chosen_device_file = path;
}

} // namespace

device_request parse_device_request(const std::optional<std::string> &image,
                                    const std::optional<std::string> &size,
                                    const std::optional<std::string> &device_file) {
    device_request request{image, std::nullopt, device_file};
    if (device_file && device_file->empty())
        throw bad_input("--device '' names no file: give the device file's path");
    if (device_file && (image || size))
        throw bad_input("--device names a device file, --image and --size a simulated "
                        "device's image: give one of them");
    const char *from_environment = std::getenv("RAZAZIZ_DEVICE");
    if (!device_file && !image && from_environment != nullptr && *from_environment != '\0') {
        if (size)
            throw bad_input(fmt::format("--size makes a new image, but $RAZAZIZ_DEVICE names "
                                        "the device file '{}': give --image with it",
                                        from_environment));
        request.device_file = from_environment;
    }
    if (image && image->empty())
        throw bad_input("--image '' names no file: give the image file's path");
    if (size) {
        const uint64_t bytes = parse_byte_count(*size, "--size");
        if (!allowed_size(bytes, new_image_unit))
            throw bad_input(fmt::format(
                "--size '{}' is not allowed: give a multiple of 4K from 32K to 1024M", *size));
        request.size = static_cast<uint32_t>(bytes);
    }
    return request;
}

void select_device(const device_request &request) {
    if (request.device_file) {
        select_device_file(*request.device_file);
        return;
    }
    // The library opens the device file its environment names: an image
    // chosen here takes its place.
    unsetenv("RAZAZIZ_DEVICE");
    const std::string path = image_path(request);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        create_image(path, request.size.value_or(default_size));
    } else if (!std::filesystem::is_regular_file(status)) {
        throw bad_input(fmt::format("no device: image '{}' is not a regular file", path));
    } else {
        const uintmax_t held = std::filesystem::file_size(path, error);
        if (request.size && held != *request.size)
            throw bad_input(fmt::format("image '{}' holds {} bytes but --size asks for {}: give "
                                        "its size or another image",
                                        path, held, *request.size));
        if (!allowed_size(held, image_unit))
            throw bad_input(fmt::format("no device: image '{}' holds {} bytes: an image holds a "
                                        "multiple of 4 bytes from 32K to 1024M",
                                        path, held));
    }
    if (rb24sim_attach_image(path.c_str()) != 0)
        throw bad_input(fmt::format(
            "no device: image '{}' cannot be attached: it must be readable and writable", path));
    chosen_image = path;
}

std::string device_description() {
    if (!chosen_device_file.empty())
        return fmt::format("device file {}", chosen_device_file);
    return fmt::format("image {}", chosen_image);
}

std::string failed_call_context() {
    if (chosen_device_file.empty())
        return "";
    return fmt::format(" on device file {}", chosen_device_file);
}

} // namespace sramctl
