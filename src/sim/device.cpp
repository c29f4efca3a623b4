/*
 * Keeps the simulated memory in bytes_ and lays the stuck values over it only when it is read, so
 * the stored byte under a stuck one survives. Writes skip stuck offsets and go to the image before
 * memory, while pokes change memory first and then copy it out. There is no locking here: callers
 * hold the simulator's state lock while they use an attached device.
 */
#include "device.h"

#include <algorithm>
#include <cstring>

namespace rb24sim {

std::unique_ptr<device> device::in_memory(uint32_t size) {
    try {
        device_bytes bytes(size, 0);
        return std::unique_ptr<device>(new device(std::move(bytes), nullptr, false));
    } catch (...) {
        return nullptr; // No memory for the device's bytes.
    }
}

std::unique_ptr<device> device::from_image(const char *path, bool read_only) {
    try {
        device_bytes bytes;
        std::unique_ptr<image_file> image = image_file::open(path, read_only, bytes);
        if (image == nullptr) {
            return nullptr;
        }
        return std::unique_ptr<device>(new device(std::move(bytes), std::move(image), read_only));
    } catch (...) {
        return nullptr; // No memory for the image's bytes.
    }
}

uint32_t device::available(uint32_t offset, uint32_t length) const {
    // Tested first so that the subtraction below cannot wrap. With size 100, offset 90 and length
    // 20 give 10.
    if (offset >= size()) {
        return 0;
    }
    return std::min(length, size() - offset);
}

void device::read(uint32_t offset, uint8_t *target, uint32_t length) const {
    // An empty read may come with a null target, which memcpy must not get.
    if (length == 0) {
        return;
    }
    std::memcpy(target, bytes_.data() + offset, length);
    const uint64_t end = uint64_t{offset} + length;
    for (auto it = stuck_.lower_bound(offset); it != stuck_.end() && it->first < end; ++it) {
        target[it->first - offset] = it->second;
    }
}

template <typename Store>
bool device::for_each_free_run(uint32_t offset, uint32_t length, Store store) {
    const uint64_t end = uint64_t{offset} + length;
    uint64_t at = offset;
    for (auto it = stuck_.lower_bound(offset); it != stuck_.end() && it->first < end; ++it) {
        // The run may be empty: offset 10, length 6 with 12 and 13 stuck gives (10, 2), (13, 0)
        // and (14, 2).
        if (!store(static_cast<uint32_t>(at), static_cast<uint32_t>(it->first - at))) {
            return false;
        }
        at = uint64_t{it->first} + 1;
    }
    return store(static_cast<uint32_t>(at), static_cast<uint32_t>(end - at));
}

bool device::write(uint32_t offset, const uint8_t *source, uint32_t length) {
    // Tested before the length, so even an empty write fails on a read-only image.
    if (read_only_) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    // The file first, so that memory changes only once the file took the bytes.
    const bool filed =
        image_ == nullptr || for_each_free_run(offset, length, [&](uint32_t at, uint32_t count) {
            return image_->write(at, source + (at - offset), count);
        });
    if (!filed) {
        // Some of the new bytes may be in the file: it takes the old ones again.
        if (!write_through(offset, length)) {
            image_->read(offset, bytes_.data() + offset, length);
        }
        return false;
    }
    for_each_free_run(offset, length, [&](uint32_t at, uint32_t count) {
        std::memcpy(bytes_.data() + at, source + (at - offset), count);
        return true;
    });
    return true;
}

void device::poke(uint32_t offset, const uint8_t *source, uint32_t length) {
    const uint32_t count = available(offset, length);
    if (count == 0 || read_only_) {
        return;
    }
    // Stuck offsets are stored too, but reads show the new value only after unstick_all.
    std::memcpy(bytes_.data() + offset, source, count);
    write_through(offset, count);
}

void device::stick(uint32_t offset, uint8_t value) {
    if (offset < size()) {
        stuck_[offset] = value;
    }
}

bool device::write_through(uint32_t offset, uint32_t length) {
    return image_ == nullptr || image_->write(offset, bytes_.data() + offset, length);
}

} // namespace rb24sim
