// Linux: the device is a device file that the library opens itself, or an
// image file served by the simulated driver.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
// vem_sram_size reports the size as a signed 32-bit number: an image is
// smaller than 2 GiB, and a new one at most 2G - 4K.
constexpr uint64_t size_limit = uint64_t{1} << 31;
constexpr auto largest_new_image = static_cast<uint32_t>(size_limit - new_image_unit);
constexpr const char *new_image_sizes = "a multiple of 4K from 32K to 2G - 4K";
constexpr const char *default_image = "sram.img";

std::string chosen_image;
std::string chosen_device_file;

struct image_choice {
    std::string path;
    bool read_only; // RB24SIM_IMAGE asked for it with the read-only prefix
};

image_choice choose_image(const device_request &request) {
    if (request.image)
        return {*request.image, false};
    const char *from_environment = std::getenv("RB24SIM_IMAGE");
    if (from_environment == nullptr || *from_environment == '\0')
        return {default_image, false};
    const std::string_view named = from_environment;
    const std::string_view prefix = RB24SIM_READ_ONLY_PREFIX;
    if (named.substr(0, prefix.size()) == prefix)
        return {std::string(named.substr(prefix.size())), true};
    return {std::string(named), false};
}

// Never through a symbolic link: O_EXCL refuses any name that exists, a
// dangling link included, and O_NOFOLLOW says so twice.
void create_image(const std::string &path, uint32_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        throw no_device(
            fmt::format("no device: image '{}' cannot be created: {}", path, std::strerror(errno)));
    const bool sized = ftruncate(fd, size) == 0;
    const int error = errno;
    if (close(fd) != 0 || !sized) {
        unlink(path.c_str());
        throw no_device(fmt::format("no device: image '{}' cannot be created: {}", path,
                                    std::strerror(sized ? errno : error)));
    }
}

bool allowed_size(uintmax_t bytes, uint32_t unit) {
    return bytes >= smallest_size && bytes < size_limit && bytes % unit == 0;
}

// The library tells only that a device file cannot serve; the causes its
// open would meet are looked for first, so that the message can name them.
void check_device_file(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw no_device(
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
        throw no_device(fmt::format("no device: device file '{}' cannot serve: {}", path, cause));
}

void select_device_file(const std::string &path) {
    check_device_file(path);
    setenv("RAZAZIZ_DEVICE", path.c_str(), 1);
    chosen_device_file = path;
}

// An existing name: a regular file, or a link to one, of an allowed size.
void check_existing(const std::string &path, const struct stat &link,
                    std::optional<uint32_t> size) {
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) {
        std::error_code error;
        if (S_ISLNK(link.st_mode) && errno == ENOENT)
            throw no_device(fmt::format(
                "no device: image '{}' is a symbolic link to '{}', which does not exist: sramctl "
                "creates no image through a link; give the image's own path",
                path, std::filesystem::read_symlink(path, error).string()));
        throw no_device(
            fmt::format("no device: image '{}' cannot be reached: {}", path, std::strerror(errno)));
    }
    if (!S_ISREG(target.st_mode))
        throw no_device(fmt::format("no device: image '{}' is not a regular file", path));
    const auto held = static_cast<uintmax_t>(target.st_size);
    if (size && held != *size)
        throw bad_input(fmt::format("image '{}' holds {} bytes but --size asks for {}: give "
                                    "its size or another image",
                                    path, held, *size));
    if (!allowed_size(held, image_unit))
        throw no_device(fmt::format("no device: image '{}' holds {} bytes: an image holds a "
                                    "multiple of 4 bytes from 32K to 2G - 4",
                                    path, held));
}

constexpr std::string_view looking_commands =
    "info, read, get, dump, log, sas read, res read, check, verify and record read|show only "
    "look and work on it as it is";

// A command that changes the device needs an image it may write.
void require_writable_image(const image_choice &image) {
    if (image.read_only)
        throw no_device(fmt::format("no device to write: image '{}' is read-only (RB24SIM_IMAGE "
                                    "names it with {}), and this command writes to the device; {}",
                                    image.path, RB24SIM_READ_ONLY_PREFIX, looking_commands));
    const int fd = open(image.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return;
    }
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY)
        throw no_device(fmt::format("no device to write: image '{}' is read-only ({}): this "
                                    "command writes to the device; give a writable image ({})",
                                    image.path, std::strerror(error), looking_commands));
    throw no_device(fmt::format("no device: image '{}' cannot be opened: {}", image.path,
                                std::strerror(error)));
}

} // namespace

device_request parse_device_request(const std::optional<std::string> &image,
                                    const std::optional<std::string> &size, bool create,
                                    const std::optional<std::string> &device_file) {
    device_request request{image, std::nullopt, create, device_file};
    if (device_file && device_file->empty())
        throw bad_input("--device '' names no file: give the device file's path");
    if (device_file && (image || size || create))
        throw bad_input("--device names a device file, --image, --size and --create a simulated "
                        "device's image: give one of them");
    const char *from_environment = std::getenv("RAZAZIZ_DEVICE");
    if (!device_file && !image && from_environment != nullptr && *from_environment != '\0') {
        if (size || create)
            throw bad_input(fmt::format("--size and --create are for an image, but "
                                        "$RAZAZIZ_DEVICE names the device file '{}': give "
                                        "--image with them",
                                        from_environment));
        request.device_file = from_environment;
    }
    if (create && !size)
        throw bad_input("--create makes a new image of --size bytes: give --size too, e.g. "
                        "--size 1M");
    if (image && image->empty())
        throw bad_input("--image '' names no file: give the image file's path");
    if (size) {
        const uint32_t bytes =
            parse_number(*size, "--size", largest_new_image, "2G - 4K (2147479552 bytes)");
        if (!allowed_size(bytes, new_image_unit))
            throw bad_input(
                fmt::format("--size '{}' is not allowed: give {}", *size, new_image_sizes));
        request.size = bytes;
    }
    return request;
}

void select_device(const device_request &request, device_use use) {
    if (request.device_file) {
        select_device_file(*request.device_file);
        return;
    }
    // The library opens the device file its environment names: an image
    // chosen here takes its place.
    unsetenv("RAZAZIZ_DEVICE");
    const image_choice image = choose_image(request);
    const std::string &path = image.path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0) {
        check_existing(path, link, request.size);
    } else if (errno != ENOENT) {
        throw no_device(
            fmt::format("no device: image '{}' cannot be reached: {}", path, std::strerror(errno)));
    } else if (image.read_only) {
        throw no_device(fmt::format("no device: image '{}' does not exist, and RB24SIM_IMAGE asks "
                                    "for it read-only, so none is created",
                                    path));
    } else if (!request.create) {
        throw no_device(fmt::format("no device: image '{}' does not exist: give its path, or "
                                    "--create --size SIZE to make it",
                                    path));
    } else {
        create_image(path, *request.size);
    }
    if (use == device_use::writes)
        require_writable_image(image);
    const int attached = use != device_use::writes ? rb24sim_attach_image_readonly(path.c_str())
                                                   : rb24sim_attach_image(path.c_str());
    if (attached != 0)
        throw no_device(
            fmt::format("no device: image '{}' cannot be attached: it must be {}", path,
                        use != device_use::writes ? "readable" : "readable and writable"));
    chosen_image = path;
}

named_file requested_file(const device_request &request) {
    if (request.device_file)
        return {*request.device_file, true};
    return {choose_image(request).path, false};
}

void name_device(const named_file &file) {
    (file.device_file ? chosen_device_file : chosen_image) = file.path;
}

device_name chosen_device() {
    if (!chosen_device_file.empty())
        return {device_kind::device_file, chosen_device_file};
    return {device_kind::image, chosen_image};
}

// The simulator's trace, counted by kind: it holds every request since the
// image was attached, the first million of them (rb24sim.h) in full.
std::optional<device_requests> requests_so_far() {
    if (chosen_image.empty() && chosen_device_file.empty())
        return std::nullopt;
    device_requests told;
    told.device = chosen_device();
    if (chosen_image.empty())
        return told;
    struct request_kind {
        uint32_t request;
        const char *name;
    };
    constexpr request_kind kinds[] = {{RB24SIM_OPEN, "open"},
                                      {RB24SIM_GET_SIZE, "get size"},
                                      {RB24SIM_SET_OFFSET, "set offset"},
                                      {RB24SIM_GET_INVENTORY, "get inventory"},
                                      {RB24SIM_READ, "read"},
                                      {RB24SIM_WRITE, "write"},
                                      {RB24SIM_CLOSE, "close"}};
    constexpr size_t events_kept = 1000000;
    told.counted = true;
    told.requests = rb24sim_trace(nullptr, 0);
    // Slots the trace does not fill stay request 0, which no kind counts.
    std::vector<rb24sim_event> events(
        static_cast<size_t>(std::min<uint64_t>(told.requests, events_kept)));
    rb24sim_trace(events.data(), events.size());
    for (const request_kind &kind : kinds) {
        uint64_t count = 0;
        for (const rb24sim_event &e : events)
            count += e.request == kind.request;
        told.kinds.emplace_back(kind.name, count);
        told.traced += count;
    }
    for (const rb24sim_event &e : events) {
        told.bytes_read += e.request == RB24SIM_READ ? e.count : 0;
        told.bytes_written += e.request == RB24SIM_WRITE ? e.count : 0;
    }
    return told;
}

// The library keeps no error code, but a failed pread, pwrite or fdatasync
// of its device-file backend leaves errno as the system set it. The
// reasons that tell the file's state are named; any other errno may be
// left from an earlier call of sramctl's own.
std::string device_file_reason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
        return fmt::format(" ({})", std::strerror(error));
    default:
        return "";
    }
}

std::string failed_call_context() {
    const int error = errno;
    if (chosen_device_file.empty())
        return "";
    return fmt::format(" on device file {}{}", chosen_device_file, device_file_reason(error));
}

// With no device chosen the library would open whatever its environment
// names: a memory device serves instead, and touches nothing.
void prepare_identification() {
    if (!chosen_image.empty() || !chosen_device_file.empty())
        return;
    unsetenv("RAZAZIZ_DEVICE");
    rb24sim_attach(static_cast<uint32_t>(smallest_size));
}

} // namespace sramctl
