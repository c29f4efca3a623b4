/*
 * Gives each case a fresh device and library, and turns what reached the device into values a case
 * can compare. Device calls go through device_under_test(), library calls through the table in
 * api_, which is set at each load. The request trace is shared state: copy_image and
 * refuses_every_call clear it first, so a case that needs earlier requests must read them before
 * calling either.
 */
#include "sram_fixture.h"

#include <algorithm>
#include <utility>

#include "test_device.h"

void sram_test::SetUp() {
    attach(MiB);
    api_ = &load_razaziz();
}

// Unloading frees nothing, as a process ending frees everything: release
// first, or every case leaves its buffers behind in the test process.
void sram_test::release_and_unload() {
    sram().vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
    unload_razaziz();
}

void sram_test::TearDown() {
    release_and_unload();
    rb24sim_set_exclusive(0);
    rb24sim_clear_faults();
}

void sram_test::attach(uint32_t size) {
    device_under_test().attach(size);
}

bool sram_test::on_simulator() {
    return device_under_test().simulated();
}

bool sram_test::can_fail_requests() {
    return device_under_test().fails_requests();
}

void sram_test::fail_request(uint32_t request, uint32_t nth) {
    device_under_test().fail_request(request, nth);
}

bool sram_test::can_attach(uint32_t size) {
    return device_under_test().holds(size);
}

void sram_test::reload() {
    release_and_unload();
    api_ = &load_razaziz();
}

void sram_test::configure(uint32_t mode) {
    // A failed assertion leaves only this helper: the trace then keeps the configuring requests,
    // and the calling case runs on unless it checks.
    ASSERT_EQ(sram().vem_sram_access(mode), 0) << "mode " << mode;
    forget_requests();
}

bytes sram_test::peek(uint32_t offset, uint32_t length) {
    // Starts as zeros, so the part of a range past the device's end, where peek is clamped, reads
    // as zeros.
    bytes out(length);
    device_under_test().peek(offset, out.data(), length);
    return out;
}

void sram_test::poke(uint32_t offset, const bytes &data) {
    device_under_test().poke(offset, data.data(), static_cast<uint32_t>(data.size()));
}

bytes sram_test::copy_image(uint32_t offset, uint32_t length) {
    forget_requests();
    EXPECT_EQ(sram().vem_sram_access(0), 0);
    if (on_simulator()) {
        // A shadow load would show as a read beside the size request.
        EXPECT_EQ(requests(), std::vector<std::string>{"size"}) << "no shadow was loaded before";
    }
    // In the plain layout ordinary offsets end where the SAS area starts.
    const auto usable = static_cast<uint32_t>(sram().vem_sram_size());
    bytes out(length);
    // With 1 MiB attached, usable is 1044480: copying all of it takes 1044480 bytes here and the
    // last 4096 from SAS offset 0. An offset at or past usable gives 0, which also keeps the
    // subtraction from wrapping.
    const uint32_t below = offset >= usable ? 0 : std::min(length, usable - offset);
    EXPECT_EQ(sram().vem_sram_read(offset, out.data(), below), static_cast<int32_t>(below));
    const uint32_t above = length - below;
    if (above != 0) {
        EXPECT_EQ(sram().vem_sram_read_SAS(offset + below - usable, out.data() + below, above),
                  static_cast<int32_t>(above));
    }
    forget_requests();
    return out;
}

::testing::AssertionResult sram_test::refuses_every_call(uint32_t device_size) const {
    forget_requests();
    const bytes device = peek(0, device_size);
    uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const razaziz_api &s = sram();
    // A braced list is evaluated in order, so every call has been made by the time the last three
    // entries look at the buffer, the trace and the device. They must stay at the end. Peeking is
    // untraced and adds no request of its own.
    const std::pair<const char *, bool> refusals[] = {
        {"vem_sram_read", s.vem_sram_read(0, buffer, 4) == 0},
        {"vem_sram_write", s.vem_sram_write(0, buffer, 4) == 0},
        {"vem_sram_readbyte", s.vem_sram_readbyte(0) == RAZAZIZ_FAILED_BYTE},
        {"vem_sram_readword", s.vem_sram_readword(0) == RAZAZIZ_FAILED_VALUE},
        {"vem_sram_readdword", s.vem_sram_readdword(0) == RAZAZIZ_FAILED_VALUE},
        {"vem_sram_writebyte", s.vem_sram_writebyte(0, 1) == RAZAZIZ_FAILED_BYTE},
        {"vem_sram_writeword", s.vem_sram_writeword(0, 1) == RAZAZIZ_FAILED_BYTE},
        {"vem_sram_writedword", s.vem_sram_writedword(0, 1) == RAZAZIZ_FAILED_BYTE},
        {"vem_res_mem_registration", s.vem_res_mem_registration() == 0},
        {"vem_sram_writeexception", s.vem_sram_writeexception(9) == 0},
        {"vem_sram_read_SAS", s.vem_sram_read_SAS(0, buffer, 4) == 0},
        {"vem_sram_write_SAS", s.vem_sram_write_SAS(0, buffer, 4) == 0},
        {"vem_sram_read_res", s.vem_sram_read_res(0, buffer, 4) == 0},
        {"vem_sram_write_res", s.vem_sram_write_res(0, buffer, 4) == 0},
        {"the buffer untouched", buffer[0] == 1},
        {"no request", requests().empty()},
        {"the device unchanged", peek(0, device_size) == device},
    };
    for (const auto &[what, held] : refusals)
        if (!held)
            return ::testing::AssertionFailure() << "not refused: " << what;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sram_test::shadow_is_device_or_refusing(uint32_t device_size) {
    // A refused range answers 0 on a configured library, which refuses
    // nothing else; a library that is not configured answers 0xFF.
    if (sram().vem_sram_readbyte(UINT32_MAX) == RAZAZIZ_FAILED_BYTE)
        return refuses_every_call(device_size);
    return same_bytes(copy_image(0, device_size), peek(0, device_size)) << " (the shadow)";
}

std::vector<std::string> sram_test::requests() {
    // The call without a buffer gives the number of events to make room for; the second fills the
    // list, which is then cut to the number it returned.
    std::vector<rb24sim_event> events(rb24sim_trace(nullptr, 0));
    events.resize(rb24sim_trace(events.data(), events.size()));
    std::vector<std::string> lines;
    for (const rb24sim_event &e : events) {
        std::string line;
        switch (e.request) {
        case RB24SIM_OPEN:
            line = "open";
            break;
        case RB24SIM_GET_SIZE:
            line = "size";
            break;
        case RB24SIM_GET_INVENTORY:
            line = "inventory";
            break;
        case RB24SIM_CLOSE:
            line = "close";
            break;
        case RB24SIM_SET_OFFSET:
            line = "set " + std::to_string(e.offset);
            break;
        case RB24SIM_READ:
        case RB24SIM_WRITE:
            line = (e.request == RB24SIM_READ ? "read " : "write ") + std::to_string(e.offset) +
                   " " + std::to_string(e.length);
            // A read of 4 bytes at 12 that moved 2 becomes "read 12 4=2"; a failed one is "read 12
            // 4 fail", without a count.
            if (e.ok && e.count != e.length)
                line += "=" + std::to_string(e.count);
            break;
        default:
            line = "request " + std::to_string(e.request);
        }
        if (!e.ok)
            line += " fail";
        lines.push_back(line);
    }
    return lines;
}

// Each word is stored twice in a row: 1 2 3 4 becomes 1 2 1 2 3 4 3 4. The bound i + 1 < size
// holds for empty input too, and leaves out an odd last byte.
bytes mirrored(const bytes &logical) {
    bytes out;
    for (size_t i = 0; i + 1 < logical.size(); i += 2) {
        out.insert(out.end(), {logical[i], logical[i + 1], logical[i], logical[i + 1]});
    }
    return out;
}

::testing::AssertionResult same_bytes(const bytes &got, const bytes &want) {
    if (got == want)
        return ::testing::AssertionSuccess();
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " bytes, want " << want.size();
    // The sizes must be known equal here, since mismatch walks the second range for the length of
    // the first. The contents differ, so both iterators point at a real byte.
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
    return ::testing::AssertionFailure()
           << "first difference at " << (diff.first - got.begin()) << ": 0x" << std::hex
           << int{*diff.first} << ", want 0x" << int{*diff.second};
}
