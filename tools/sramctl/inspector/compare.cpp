/*
 * Compares the open device with another file and returns the result as JSON text. Both sides are
 * read in step, a piece at a time, and note() folds the differing bytes into one list of runs that
 * carries over from piece to piece. The log and records follow, ours built in this process and
 * theirs by running a command on the other image. The byte part needs the store opened raw first,
 * since read_ours() only reads.
 */
#include "compare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/documents.h"
#include "commands/hex_dump.h"
#include "errors.h"
#include "library_calls.h"
#include "other_image.h"
#include "razaziz.h"

namespace sramctl::inspector {

namespace {

constexpr uint32_t piece = 1024 * 1024;

class other_file {
  public:
    explicit other_file(const std::string &path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {
        struct stat status {};
        if (fd_ < 0 || fstat(fd_, &status) != 0)
            throw no_device(fmt::format("no device: --compare '{}' cannot be read: {}", path,
                                        std::strerror(errno)));
        // Reported only, not used to bound the reads: bytes beyond the device's size are not
        // compared, so a longer file shows by its size alone.
        size_ = static_cast<uint64_t>(status.st_size);
    }
    ~other_file() { ::close(fd_); }
    other_file(const other_file &) = delete;
    other_file &operator=(const other_file &) = delete;

    uint64_t size() const { return size_; }

    // The bytes at offset, zero past the end.
    std::vector<uint8_t> read(uint32_t offset, uint32_t length) const {
        std::vector<uint8_t> bytes(length);
        uint32_t done = 0;
        // pread may give fewer bytes than asked, so the loop goes on from done; at the end of the
        // file it gives 0 and the rest keeps the zeros the vector began with.
        while (done < length) {
            const ssize_t got =
                pread(fd_, bytes.data() + done, length - done, off_t{offset} + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<uint32_t>(got);
        }
        return bytes;
    }

  private:
    int fd_;
    uint64_t size_ = 0;
};

std::vector<uint8_t> read_ours(uint32_t offset, uint32_t length) {
    std::vector<uint8_t> bytes(length);
    const int32_t result = vem_sram_read(offset, bytes.data(), length);
    if (!whole(result, length))
        throw call_failed("vem_sram_read", result);
    return bytes;
}

// ours and theirs grow together and hold the first bytes of the run, shown_bytes at most, while
// length counts the whole run.
struct difference {
    uint32_t offset;
    uint32_t length;
    std::vector<uint8_t> ours;
    std::vector<uint8_t> theirs;
};

// Runs of differing bytes; a run that goes on into the next piece grows.
void note(std::vector<difference> &found, bool &more, uint32_t at, const std::vector<uint8_t> &ours,
          const std::vector<uint8_t> &theirs) {
    for (uint32_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i])
            continue;
        const uint32_t offset = at + i;
        // With a run of length 1 at 0xFFFFF and a difference at 0x100000, the sum equals the new
        // offset, so the run grows to 2 although the bytes came from two pieces. This is tested
        // before the limit, so the last run can still grow when the list is full.
        if (!found.empty() && found.back().offset + found.back().length == offset) {
            difference &d = found.back();
            ++d.length;
            // A run of 20 bytes ends with length 20 but 16 bytes kept of each side.
            if (d.ours.size() < shown_bytes) {
                d.ours.push_back(ours[i]);
                d.theirs.push_back(theirs[i]);
            }
        } else if (found.size() < difference_limit) {
            found.push_back({offset, 1, {ours[i]}, {theirs[i]}});
        } else {
            // Set only when a further run would have to start, so exactly difference_limit runs
            // leave it false.
            more = true;
            return;
        }
    }
}

} // namespace

std::string compare_document(const std::string &path, uint32_t device_size, uint8_t mode,
                             const std::vector<razaziz_record_area> &records) {
    const other_file other(path);
    std::vector<difference> found;
    bool more = false;
    open_store(raw_mode);
    // A device of 0x180000 bytes takes a piece of 0x100000 and one of 0x80000; the loop stops
    // early once more is set.
    for (uint32_t at = 0; at < device_size && !more; at += piece) {
        const uint32_t length = std::min(piece, device_size - at);
        note(found, more, at, read_ours(at, length), other.read(at, length));
    }
    nlohmann::ordered_json document;
    document["other"] = path;
    document["other_size"] = other.size();
    document["differences"] = nlohmann::ordered_json::array();
    for (const difference &d : found)
        document["differences"].push_back({{"offset", d.offset},
                                           {"length", d.length},
                                           {"ours", hex_string(d.ours)},
                                           {"theirs", hex_string(d.theirs)}});
    document["more"] = more;
    // Parsed back from text so that our document nests as an object beside theirs, not as a quoted
    // string.
    const auto ours = [](const json_object &fields) {
        return nlohmann::ordered_json::parse(fields.text());
    };
    document["log"] = {{"ours", ours(log_document(mode))},
                       {"theirs", command_on_image(path, mode, {"log"})}};
    document["records"] = nlohmann::ordered_json::array();
    for (const razaziz_record_area &r : records) {
        const std::vector<std::string> area{"record", "show", std::to_string(r.offset),
                                            std::to_string(r.size)};
        document["records"].push_back({{"offset", r.offset},
                                       {"size", r.size},
                                       {"ours", ours(record_show_document(mode, r).document)},
                                       {"theirs", command_on_image(path, mode, area)}});
    }
    return document.dump();
}

} // namespace sramctl::inspector
