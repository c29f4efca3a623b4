#include "device.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rb24sim {

std::unique_ptr<device> device::in_memory(uint32_t size) {
    try {
        device_bytes bytes(size, 0);
        return std::unique_ptr<device>(new device(size, std::move(bytes), nullptr, false));
    } catch (...) {
        return nullptr; // No memory for the device's bytes.
    }
}

std::unique_ptr<device> device::from_image(const char *path, bool read_only) {
    try {
        uint32_t size = 0;
        std::unique_ptr<image_file> image = image_file::open(path, read_only, size);
        if (image == nullptr) {
            return nullptr;
        }
        return std::unique_ptr<device>(new device(size, {}, std::move(image), read_only));
    } catch (...) {
        return nullptr; // No memory for the device.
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

bool device::read(uint32_t offset, uint8_t *target, uint32_t length) const {
    if (length == 0) {
        return true;
    }
    if (image_ != nullptr) {
        if (!image_->read(offset, target, length)) {
            return false;
        }
    } else {
        std::memcpy(target, bytes_.data() + offset, length);
    }
    const uint64_t end = uint64_t{offset} + length;
    for (auto it = stuck_.lower_bound(offset); it != stuck_.end() && it->first < end; ++it) {
        target[it->first - offset] = it->second;
    }
    return true;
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
    if (read_only_) {
        return false;
    }
    if (image_ == nullptr) {
        for_each_free_run(offset, length, [&](uint32_t at, uint32_t count) {
            if (count != 0) {
                std::memcpy(bytes_.data() + at, source + (at - offset), count);
            }
            return true;
        });
        return true;
    }
    for (uint32_t done = 0; done < length;) {
        const uint32_t count = std::min(length - done, write_piece);
        if (!write_piece_to_file(offset + done, source + done, count)) {
            return false;
        }
        done += count;
    }
    return true;
}

bool device::write_piece_to_file(uint32_t offset, const uint8_t *source, uint32_t length) {
    try {
        std::vector<uint8_t> old(length);
        if (!image_->read(offset, old.data(), length)) {
            return false;
        }
        const bool filed = for_each_free_run(offset, length, [&](uint32_t at, uint32_t count) {
            return image_->write(at, source + (at - offset), count);
        });
        if (!filed) {
            // Some of the new bytes may be in the file: it takes the old ones again.
            image_->write(offset, old.data(), length);
        }
        return filed;
    } catch (...) {
        return false; // No memory for the old bytes: nothing was written.
    }
}

void device::poke(uint32_t offset, const uint8_t *source, uint32_t length) {
    const uint32_t count = available(offset, length);
    if (count == 0 || read_only_) {
        return;
    }
    if (image_ != nullptr) {
        image_->write(offset, source, count);
    } else {
        std::memcpy(bytes_.data() + offset, source, count);
    }
}

void device::stick(uint32_t offset, uint8_t value) {
    if (offset < size()) {
        stuck_[offset] = value;
    }
}

} // namespace rb24sim
