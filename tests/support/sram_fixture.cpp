#include "sram_fixture.h"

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
    ASSERT_EQ(sram().vem_sram_access(mode), 0) << "mode " << mode;
    forget_requests();
}

bytes sram_test::peek(uint32_t offset, uint32_t length) {
    bytes out(length);
    device_under_test().peek(offset, out.data(), length);
    return out;
}

void sram_test::poke(uint32_t offset, const bytes &data) {
    device_under_test().poke(offset, data.data(), static_cast<uint32_t>(data.size()));
}

std::vector<std::string> sram_test::requests() {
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

bytes mirrored(const bytes &logical) {
    bytes out;
    for (size_t i = 0; i + 1 < logical.size(); i += 2) {
        out.insert(out.end(), {logical[i], logical[i + 1], logical[i], logical[i + 1]});
    }
    return out;
}
