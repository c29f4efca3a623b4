// The fuzz target (libFuzzer). An input is a small simulated device, its
// content, and a sequence of calls of all nineteen functions (any mode
// byte, offsets and lengths biased to the edges, NULL buffers and records),
// with the simulator's faults, stuck bytes, pokes and power cuts between
// them. After every call:
//   - its result is one the header documents for it;
//   - no device byte changed outside the bytes the call may write
//     (device_bytes.h);
//   - while the shadow is loaded it equals the device, but for bytes the
//     device changed behind the library (pokes, stuck bytes): a failed or
//     cut write leaves it equal, or no longer loaded;
// and at the end, reads from the shadow equal direct reads after
// reconfiguring. A finding aborts with its reason; ASan and UBSan report the
// rest.
//
// Each input gets a fresh library: the target links the library's sources
// and gives the one state record back its initial value, after freeing
// what a process's end would (buffers, lock, the held handle). Loading and
// unloading librazaziz.so for each input would do the same, but the shadow
// check must see the shadow, and a library loaded at another address would
// hand libFuzzer a new set of coverage counters each time.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/state.h"
#include "device_bytes.h"
#include "input.h"
#include "link/link.h"
#include "razaziz.h"
#include "razaziz_layout.h"
#include "rb24sim.h"

// A size fault may make the library allocate a shadow of gigabytes: such an
// allocation fails, as it may on a real machine, instead of ending the run.
extern "C" const char *__asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace fuzz {
namespace {

using razaziz::state;

constexpr uint32_t largest_device = 12 * 1024; // room for the SAS area in every layout
constexpr uint32_t buffer_limit = 64 * 1024;   // caller buffers passed whole up to this
constexpr uint32_t calls_per_input = 256;
constexpr uint8_t untouched = 0x5A; // what a caller's record holds before a call

[[noreturn]] void finding(const char *what, uint32_t call) {
    std::fprintf(stderr, "razaziz_fuzz: call %u: %s\n", call, what);
    std::abort();
}

void require(bool holds, const char *what, uint32_t call) {
    if (!holds)
        finding(what, call);
}

// What the end of a process gives back, given back, and the state record
// as a fresh load of the library starts it.
void fresh_library() {
    std::free(state.scratch);
    razaziz::drop_shadow();
    if (state.lock_ready)
        DeleteCriticalSection(&state.lock);
    razaziz::close_link();
    state.~sram_state();
    new (&state) razaziz::sram_state();
}

enum op : uint8_t {
    // the library
    op_access,
    op_size,
    op_read,
    op_write,
    op_readbyte,
    op_readword,
    op_readdword,
    op_writebyte,
    op_writeword,
    op_writedword,
    op_sas_registration,
    op_writeexception,
    op_read_sas,
    op_write_sas,
    op_res_registration,
    op_read_res,
    op_write_res,
    op_validation_res,
    op_inventory,
    // the simulator, between calls
    op_fault,
    op_stick,
    op_poke,
    op_cut_power,
    op_restore_power,
    op_clear_faults,
    op_exclusive,
    op_inventory_reply,
    op_count
};

class session {
  public:
    explicit session(uint32_t size) : size_(size), apart_(size), stuck_(size) {}

    // One call or simulator step, and the checks after it.
    void step(input &in, uint32_t call);

    // Reads from the shadow equal direct reads after reconfiguring.
    void finish(uint32_t call);

  private:
    std::vector<uint8_t> device() const {
        std::vector<uint8_t> bytes(size_);
        rb24sim_peek(0, bytes.data(), size_);
        return bytes;
    }

    edges sizes() const { return {size_, state.logical_size, state.usable_size}; }

    void allow(uint64_t offset, uint64_t length) {
        mark_logical(may_write_, state.mode.layout, state.device_size, offset, length);
    }

    // The SAS area of the current layout as ordinary logical offsets.
    uint64_t area_start() const {
        return razaziz_sas_area_start(state.mode.layout, state.device_size);
    }

    void library_call(op what, input &in, uint32_t call);
    void simulator_step(op what, input &in);
    void block_call(op what, input &in, uint32_t call);
    void check_shadow(const std::vector<uint8_t> &now, uint32_t call);

    uint32_t size_;
    byte_set apart_; // where the shadow may hold other bytes than the device
    byte_set stuck_;
    byte_set may_write_;
    uint32_t mode_ = 0; // the latest mode byte configured
    bool shadow_was_loaded_ = false;
};

// The bytes writes store: buffer_limit bytes from any of its first 256
// offsets, made once.
const uint8_t *write_pattern() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> made(buffer_limit + 256);
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = static_cast<uint8_t>(i * 13 + (i >> 8) * 7);
        return made;
    }();
    return bytes.data();
}

bool documented_block(int32_t result, uint32_t length) {
    return result == 0 || (length != 0 && result == static_cast<int32_t>(length));
}

bool documented_write(uint8_t result) {
    return result == 0 || result == RAZAZIZ_FAILED_BYTE;
}

// A block function: a caller's buffer of length bytes, or NULL. A length the
// library may accept is passed with a buffer that holds it (up to
// buffer_limit); a longer one, which it must refuse, with a shorter buffer,
// so that a transfer beyond it is an overflow ASan reports.
void session::block_call(op what, input &in, uint32_t call) {
    const uint32_t offset = edge_value(in, sizes());
    uint32_t length = edge_value(in, sizes());
    const bool null = (in.byte() & 0x0F) == 0;
    const uint64_t bound = what == op_read_sas || what == op_write_sas ? 4096
                           : what == op_read_res || what == op_write_res
                               ? uint64_t{state.logical_size}
                               : uint64_t{state.usable_size};
    if (length > buffer_limit && length <= bound)
        length = buffer_limit;
    const uint8_t *pattern = write_pattern() + in.byte(); // what a write stores
    std::vector<uint8_t> buffer(pattern, pattern + std::min(length, buffer_limit));
    void *at = null ? nullptr : buffer.data();
    int32_t result = 0;
    switch (what) {
    case op_read:
        result = vem_sram_read(offset, at, length);
        break;
    case op_write:
        allow(offset, length);
        result = vem_sram_write(offset, at, length);
        break;
    case op_read_sas:
        result = vem_sram_read_SAS(offset, at, length);
        break;
    case op_write_sas:
        allow(area_start() + offset, length);
        result = vem_sram_write_SAS(offset, at, length);
        break;
    case op_read_res:
        result = vem_sram_read_res(offset, at, length);
        break;
    default: {
        const int64_t start = razaziz_reserved_block_start(state.usable_size) + offset;
        if (start >= 0)
            allow(static_cast<uint64_t>(start), length);
        result = vem_sram_write_res(offset, at, length);
    }
    }
    require(documented_block(result, length), "a block result neither 0 nor the length", call);
    require(!null || length == 0 || result == 0, "a NULL buffer was not refused", call);
}

void session::library_call(op what, input &in, uint32_t call) {
    const edges e = sizes();
    switch (what) {
    case op_access: {
        mode_ = in.byte();
        const uint8_t result = vem_sram_access(mode_);
        require(documented_write(result), "vem_sram_access result", call);
        return;
    }
    case op_size: {
        const int32_t result = vem_sram_size();
        require(result >= RAZAZIZ_NO_DEVICE, "a negative size", call);
        return;
    }
    case op_readbyte:
        vem_sram_readbyte(edge_value(in, e));
        return;
    case op_readword: {
        const int32_t result = vem_sram_readword(edge_value(in, e));
        require(result == RAZAZIZ_FAILED_VALUE || (result >= 0 && result <= 0xFFFF),
                "a word out of 16 bits", call);
        return;
    }
    case op_readdword:
        vem_sram_readdword(edge_value(in, e));
        return;
    case op_writebyte:
    case op_writeword:
    case op_writedword: {
        const uint32_t offset = edge_value(in, e);
        const uint32_t value = in.u32();
        const uint32_t width = what == op_writebyte ? 1 : what == op_writeword ? 2 : 4;
        allow(offset, width);
        const uint8_t result = what == op_writebyte   ? vem_sram_writebyte(offset, value)
                               : what == op_writeword ? vem_sram_writeword(offset, value)
                                                      : vem_sram_writedword(offset, value);
        require(documented_write(result), "a scalar write result", call);
        return;
    }
    case op_sas_registration:
    case op_res_registration: {
        const int32_t result =
            what == op_sas_registration ? vem_sas_registration() : vem_res_mem_registration();
        allow(area_start(), 1); // the count byte, in the layout configured now
        require(result == 0, "a registration result", call);
        return;
    }
    case op_writeexception:
        allow(area_start(), RAZAZIZ_EXCEPTION_LOG_BYTES);
        require(vem_sram_writeexception(in.u16()) == 0, "an append result", call);
        return;
    case op_validation_res: {
        const int32_t result = sram_validation_res(edge_value(in, e), edge_value(in, e));
        require(result == 0 || result == 1, "sram_validation_res result", call);
        return;
    }
    case op_inventory: {
        sram_inventory record;
        std::memset(&record, untouched, sizeof record);
        const bool null = (in.byte() & 0x07) == 0;
        const int32_t result = vem_sram_inventory(null ? nullptr : &record);
        require(result == 0 || result == RAZAZIZ_NO_DEVICE, "vem_sram_inventory result", call);
        require(!null || result == RAZAZIZ_NO_DEVICE, "a NULL record was not refused", call);
        const auto *raw = reinterpret_cast<const uint8_t *>(&record);
        const size_t written = result == 0 ? offsetof(sram_inventory, library_revision) +
                                                 std::strlen(state.revision) + 1
                                           : 0;
        for (size_t i = written; i < sizeof record; ++i)
            require(raw[i] == untouched, "a record byte written past the texts", call);
        return;
    }
    case op_read:
    case op_write:
    case op_read_sas:
    case op_write_sas:
    case op_read_res:
    case op_write_res:
        block_call(what, in, call);
        return;
    default:
        return; // a simulator step: session::step takes those apart
    }
}

void session::simulator_step(op what, input &in) {
    switch (what) {
    case op_fault: {
        const uint32_t request = 1 + in.byte() % RB24SIM_CLOSE;
        const uint32_t nth = 1 + in.byte() % 4;
        const uint32_t kind = 1 + in.byte() % RB24SIM_TORN;
        rb24sim_inject(request, nth, kind, edge_value(in, sizes()));
        return;
    }
    case op_stick: {
        if (size_ == 0)
            return;
        const uint32_t offset = in.u16() % size_;
        rb24sim_stick(offset, in.byte());
        stuck_[offset] = 1;
        return;
    }
    case op_poke: {
        if (size_ == 0)
            return;
        const uint32_t offset = in.u16() % size_;
        const std::vector<uint8_t> bytes = in.take(1 + in.byte() % 64);
        rb24sim_poke(offset, bytes.data(), static_cast<uint32_t>(bytes.size()));
        mark(apart_, offset, uint64_t{offset} + bytes.size());
        return;
    }
    case op_cut_power:
        rb24sim_cut_power_after(in.byte() % 64);
        return;
    case op_restore_power:
    case op_clear_faults:
        // Both unstick every byte: a stuck byte's stored value shows again.
        if (what == op_restore_power)
            rb24sim_restore_power();
        else
            rb24sim_clear_faults();
        for (uint32_t i = 0; i < size_; ++i)
            apart_[i] |= stuck_[i];
        stuck_.assign(size_, 0);
        return;
    case op_exclusive:
        rb24sim_set_exclusive(in.byte() & 1);
        return;
    default: {
        const std::vector<uint8_t> reply = in.take(in.byte());
        rb24sim_set_inventory(reply.data(), static_cast<uint32_t>(reply.size()));
    }
    }
}

void session::check_shadow(const std::vector<uint8_t> &now, uint32_t call) {
    const bool loaded = state.shadow != nullptr && state.shadow_loaded;
    if (loaded && !shadow_was_loaded_)
        apart_.assign(size_, 0); // the load read the device as it stood
    shadow_was_loaded_ = loaded;
    if (!loaded)
        return;
    const uint32_t shared = std::min(size_, state.device_size);
    for (uint32_t i = 0; i < shared; ++i)
        if (!apart_[i] && !stuck_[i] && state.shadow[i] != now[i])
            finding("the loaded shadow differs from the device", call);
}

// Whether the requests since the trace was cleared moved bytes: a call that
// moved none changed neither the device nor the shadow.
bool transferred() {
    std::vector<rb24sim_event> events(rb24sim_trace(nullptr, 0));
    events.resize(rb24sim_trace(events.data(), events.size()));
    for (const rb24sim_event &e : events)
        if (e.request == RB24SIM_READ || e.request == RB24SIM_WRITE)
            return true;
    return false;
}

void session::step(input &in, uint32_t call) {
    const auto what = static_cast<op>(in.byte() % op_count);
    if (what >= op_fault) {
        simulator_step(what, in); // the shadow's checks after a poke or a stuck byte: apart_
        return;
    }
    const std::vector<uint8_t> before = device();
    may_write_.assign(size_, 0);
    rb24sim_clear_trace();
    library_call(what, in, call);
    if (!transferred())
        return;
    const std::vector<uint8_t> after = device();
    for (uint32_t i = 0; i < size_; ++i)
        if (after[i] != before[i] && !may_write_[i])
            finding("a device byte changed outside the call's own", call);
    check_shadow(after, call);
}

void session::finish(uint32_t call) {
    if (!state.configured.load() || !state.shadow_loaded || !rb24sim_has_power())
        return;
    const auto read_all = [&](uint32_t mode, std::vector<uint8_t> &out) {
        if (vem_sram_access(mode) != 0)
            return false;
        out.resize(std::min(state.usable_size, buffer_limit));
        const auto length = static_cast<uint32_t>(out.size());
        return vem_sram_read(0, out.data(), length) == static_cast<int32_t>(length);
    };
    const uint32_t mode = mode_ & ~(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
    std::vector<uint8_t> from_shadow;
    std::vector<uint8_t> from_device;
    if (!read_all(mode, from_shadow) || !read_all(mode | SRAM_MODE_DIRECT, from_device) ||
        from_shadow.size() != from_device.size())
        return;
    byte_set untrusted = apart_;
    for (uint32_t d = 0; d < size_; ++d)
        untrusted[d] |= stuck_[d];
    for (uint32_t i = 0; i < from_shadow.size(); ++i)
        if (from_shadow[i] != from_device[i] &&
            !any_marked(untrusted, state.mode.layout, state.device_size, i, 1))
            finding("a read from the shadow differs from a direct read", call);
}

// The device: its size, edge-biased up to largest_device, and its content:
// zero, a pattern, a pattern with both copies of every word alike, or bytes
// of the input.
uint32_t start_device(input &in) {
    const uint32_t sizes[] = {0, 1, 2, 3, 4, 6, 7, 8, 16, 4095, 4096, 4097, 4100, 8192, 8200};
    const uint8_t pick = in.byte();
    const uint32_t size =
        pick < sizeof sizes / sizeof sizes[0] ? sizes[pick] : in.u16() % (largest_device + 1);
    if (rb24sim_attach(size) != 0)
        std::abort();
    std::vector<uint8_t> content(size);
    const uint8_t kind = in.byte();
    const uint8_t seed = in.byte();
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t word = kind % 4 == 2 ? i / 4 * 2 + (i & 1) : i; // copies alike
        content[i] = kind % 4 == 0 ? 0 : static_cast<uint8_t>(seed + word * 7 + (word >> 8));
    }
    if (kind % 4 == 3) {
        const std::vector<uint8_t> given = in.take(size);
        std::copy(given.begin(), given.end(), content.begin());
    }
    rb24sim_poke(0, content.data(), size);
    return size;
}

const char inventory_reply[] = "RB24 SRAM (fuzz)";

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace fuzz;
    input in(data, size);
    fresh_library();
    rb24sim_set_exclusive(0);
    rb24sim_set_inventory(inventory_reply, sizeof inventory_reply);
    session s(start_device(in));
    uint32_t call = 0;
    for (; in.more() && call < calls_per_input; ++call)
        s.step(in, call);
    s.finish(call);
    rb24sim_restore_power(); // so that the held handle can be closed
    fresh_library();
    rb24sim_detach();
    return 0;
}
