// The fixture of the record tests: a fresh device (test_device.h) and a freshly
// loaded razaziz for every case, with the record code bound to it, and the
// record functions in short forms that keep their results.
#pragma once

#include <ostream>

#include "record_binding.h"
#include "record_model.h"

inline std::ostream &operator<<(std::ostream &os, const razaziz_record_result &r) {
    os << "status " << r.status << ", generation " << r.generation << ", slot " << r.slot
       << ", length " << r.length;
    if (r.failed_call != nullptr)
        os << ", " << r.failed_call << " returned " << r.call_result;
    return os;
}

// What a read found: its result and the payload it placed.
struct read_back {
    razaziz_record_result result;
    bytes payload;
};

class record_test : public regions::region_test {
  protected:
    void SetUp() override {
        region_test::SetUp();
        bind_record_calls(sram());
    }

    // Unloads and loads razaziz again, as a program that starts anew after a
    // power loss does, and binds the record code to it.
    void fresh_library() {
        reload();
        bind_record_calls(sram());
    }

    static razaziz_record_result format(const razaziz_record_area &area) {
        razaziz_record_result r{};
        EXPECT_EQ(razaziz_record_format(&area, &r), r.status);
        return r;
    }

    static razaziz_record_result write(const razaziz_record_area &area, const bytes &payload) {
        razaziz_record_result r{};
        EXPECT_EQ(
            razaziz_record_write(&area, payload.data(), static_cast<uint32_t>(payload.size()), &r),
            r.status);
        return r;
    }

    // Reads into a buffer of buffer_size bytes; the payload is the bytes the
    // result's length says were placed.
    static read_back read(const razaziz_record_area &area, uint32_t buffer_size) {
        read_back got{{}, bytes(buffer_size, 0xEE)};
        EXPECT_EQ(razaziz_record_read(&area, got.payload.data(), buffer_size, &got.result),
                  got.result.status);
        got.payload.resize(got.result.status == RAZAZIZ_RECORD_OK ? got.result.length : 0);
        return got;
    }
};
