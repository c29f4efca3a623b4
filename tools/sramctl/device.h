// Which device the library opens. On Linux a device file (--device, else
// $RAZAZIZ_DEVICE), or an image file that the simulated driver serves,
// chosen before any library call; on Windows the real driver serves
// \\.\RB24_SRAM and there is nothing to choose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sramctl {

struct device_request {
    std::optional<std::string> image;       // --image FILE
    std::optional<uint32_t> size;           // --size, in bytes
    bool create = false;                    // --create: a missing image is made
    std::optional<std::string> device_file; // --device PATH, or $RAZAZIZ_DEVICE
};

// What a command does with the device, as its row in the command table
// declares. A command that reads gets an image read-only, so that nothing
// it does can change it, as root too; one that uses none never selects it.
enum class device_use { none, reads, writes };

// Checks --image, --size, --create and --device; bad_input when they are
// not allowed here or not together.
device_request parse_device_request(const std::optional<std::string> &image,
                                    const std::optional<std::string> &size, bool create,
                                    const std::optional<std::string> &device_file);

// Makes the requested device the one the library will open: on Linux the
// device file is named to the library, or the image is attached, read-only
// unless the command writes. A missing image is made zero-filled with
// --create only. no_device, naming the file and the cause, when there is no
// device to be had, or none to write to for a command that changes it.
// The simulated driver reads an image as the library asks for its bytes,
// so attaching one takes no time of its own.
void select_device(const device_request &request, device_use use);

// The file a request names, as select_device chooses it: the device file,
// else the image. For a program that reads a copy of it (sramctl serve).
struct named_file {
    std::string path;
    bool device_file;
};
named_file requested_file(const device_request &request);

// Names that file as the device that output tells, without selecting it.
void name_device(const named_file &file);

// The device as output names it: its kind and its path.
enum class device_kind { image, device_file, driver };
struct device_name {
    device_kind kind;
    std::string path; // the image or device file, or the driver's \\.\RB24_SRAM
};
device_name chosen_device();

// "image", "device file", "driver": the kind as text tells it.
const char *kind_text(device_kind kind);
// "image", "device_file", "driver": the kind as the JSON document tells it.
const char *kind_key(device_kind kind);

// A device as text: "image sram.img", "device file /dev/x".
std::string description(const device_name &name);
// The chosen device as text.
std::string device_description();

// The requests the device had since sramctl chose it, as --verbose tells
// them at the end of a run.
struct device_requests {
    device_name device;
    // Only the simulated driver counts requests; a device file and the
    // driver count none that sramctl could ask for.
    bool counted = false;
    std::vector<std::pair<const char *, uint64_t>> kinds; // "open", 1; "read", 512; ...
    uint64_t bytes_read = 0;
    uint64_t bytes_written = 0;
    uint64_t requests = 0; // all of them
    uint64_t traced = 0;   // those the counts cover: the simulator keeps the first million
};

// None when no device was chosen.
std::optional<device_requests> requests_so_far();

// What a failed library call's message adds about the device: on a device
// file its path, else nothing.
std::string failed_call_context();

// Lets the library identify itself when no device was selected: on Linux a
// memory device stands in; on Windows the driver is asked as it is.
void prepare_identification();

} // namespace sramctl
