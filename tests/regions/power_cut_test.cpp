// Power lost in the middle of every kind of write the library makes: the
// device takes only N more bytes of writes, for every N from 0 to all the
// write sends, then power returns and a fresh library reads what it stored.
// Every read gives the old value, the new value or a reported failure,
// never a byte that was never written; a cut write never reports success;
// and the exception log never counts a code it does not hold. A library
// that keeps the shadow holds one equal to the device after every cut, or
// (the device answering nothing, not even the read of the cut range)
// refuses every call, also once power is back, until it is configured.
//
// Where a layout cannot tell a torn block write from a whole one, the sweep
// pins what a fresh library reads back:
//   plain     every cut reads back whole: new bytes before the cut, old after.
//   mirrored  a cut between two double-words reads back whole, as a mix of
//             new and old words (a cut inside one leaves its copies apart).
//   dual      a cut in bank A's pass reads back whole and old, as a block
//             read returns bank B without comparing the banks; a cut in bank
//             B's pass as in the mirrored layout.
#include <functional>

#include "layout_model.h"

using namespace regions;

namespace {

constexpr uint32_t device_size = 64 * 1024;
constexpr uint32_t log_bytes = 128;
constexpr uint8_t setup_codes[] = {0x21, 0x22, 0x23}; // appended before the cut
constexpr uint8_t cut_code = 0x99;

uint32_t area_first(uint32_t mode) {
    return area_start(mode, device_size);
}

uint32_t block_first(uint32_t mode) {
    return logical_size(mode, device_size) - 4096;
}

// One kind of write: where its bytes lie among the ordinary offsets of a
// library with no registration, the bytes, and the call that stores them.
struct cut_write {
    const char *name;
    uint32_t (*first)(uint32_t mode);
    bytes data;
    // The exported call; true when it reported success.
    std::function<bool(const razaziz_api &, const bytes &data)> run;
    uint32_t width = 0;    // a scalar write's width: the value is read back at it too
    bool one_word = false; // its bytes lie in one mirrored word
};

template <uint32_t offset> uint32_t at(uint32_t) {
    return offset;
}

uint32_t le_of(const bytes &data) {
    uint32_t value = 0;
    for (size_t i = 0; i < data.size(); ++i)
        value |= uint32_t{data[i]} << (8 * i);
    return value;
}

// New bytes are 0x80 to 0xFE, old ones below 0x80: the two always differ, and
// neither is the failure value of a byte read.
bytes new_bytes(uint32_t length) {
    bytes out(length);
    for (uint32_t i = 0; i < length; ++i)
        out[i] = static_cast<uint8_t>(0x80 + (i * 37) % 0x7F);
    return out;
}

const std::vector<cut_write> &cut_writes() {
    static const std::vector<cut_write> writes = {
        {"block", at<3>, new_bytes(9),
         [](const razaziz_api &s, const bytes &d) {
             return s.vem_sram_write(3, d.data(), 9) == 9;
         }},
        {"byte", at<5>, new_bytes(1),
         [](const razaziz_api &s, const bytes &d) {
             return s.vem_sram_writebyte(5, le_of(d)) == 0;
         },
         1, true},
        {"even word", at<8>, new_bytes(2),
         [](const razaziz_api &s, const bytes &d) {
             return s.vem_sram_writeword(8, le_of(d)) == 0;
         },
         2, true},
        {"odd word", at<13>, new_bytes(2),
         [](const razaziz_api &s, const bytes &d) {
             return s.vem_sram_writeword(13, le_of(d)) == 0;
         },
         2},
        {"double-word", at<16>, new_bytes(4),
         [](const razaziz_api &s, const bytes &d) {
             return s.vem_sram_writedword(16, le_of(d)) == 0;
         },
         4},
        {"SAS area", [](uint32_t mode) { return area_first(mode) + 10; }, new_bytes(6),
         [](const razaziz_api &s, const bytes &d) {
             return s.vem_sram_write_SAS(10, d.data(), 6) == 6;
         }},
        {"reserved block", [](uint32_t mode) { return block_first(mode) + 200; }, new_bytes(7),
         [](const razaziz_api &s, const bytes &d) {
             return s.vem_sram_write_res(200, d.data(), 7) == 7;
         }},
    };
    return writes;
}

// A scalar read at a width, and whether it gave that width's failure value.
struct scalar {
    uint32_t value;
    bool failed;
};

scalar read_scalar(const razaziz_api &s, uint32_t width, uint32_t offset) {
    switch (width) {
    case 1: {
        const uint8_t b = s.vem_sram_readbyte(offset);
        return {b, b == RAZAZIZ_FAILED_BYTE};
    }
    case 2: {
        const int32_t w = s.vem_sram_readword(offset);
        return {static_cast<uint32_t>(w), w == RAZAZIZ_FAILED_VALUE};
    }
    default: {
        const int32_t d = s.vem_sram_readdword(offset);
        return {static_cast<uint32_t>(d), d == RAZAZIZ_FAILED_VALUE};
    }
    }
}

// Whether a scalar read after a cut gives the whole old or new value or
// fails: where the two banks are compared, or the two copies of the one
// mirrored word the write touched. Elsewhere the bytes of a torn value may
// mix, old and new.
bool reads_whole(uint32_t mode, const cut_write &w) {
    if (is_dual(mode))
        return true;
    return is_mirrored(mode) && (mode & SRAM_MODE_NOCHECK) == 0 && w.one_word;
}

enum class outcome { old_bytes, new_bytes, mix, failed };

class power_cut : public region_test, public ::testing::WithParamInterface<layout_mode> {
  protected:
    void SetUp() override {
        region_test::SetUp();
        RAZAZIZ_NEEDS_SIMULATOR(); // cuts the simulated driver's power
    }

    uint32_t mode() const { return GetParam().mode; }
    bool keeps_shadow() const { return (mode() & SRAM_MODE_DIRECT) == 0; }

    // A fresh device holding the same logical bytes in every bank, both
    // copies of each word alike, and a fresh library configured on it with
    // the SAS area registered and three codes in the log.
    void start() {
        attach(device_size);
        bytes logical(logical_size(mode(), device_size));
        for (size_t i = 0; i < logical.size(); ++i)
            logical[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0x7F);
        bytes image(device_size, 0);
        put(image, mode(), 0, logical);
        poke(0, image);
        reload();
        configure(mode());
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        for (const uint8_t code : setup_codes)
            sram().vem_sram_writeexception(code);
        forget_requests();
    }

    // Power returns to the device, and a fresh library reads it.
    void restart() {
        rb24sim_restore_power();
        reload();
        configure(mode());
    }

    // Starts afresh and reads length bytes at first as they stand before the
    // call, then makes it whole: the bytes of writes it sent.
    uint32_t dry_run(const std::function<void()> &call, uint32_t first, uint32_t length,
                     bytes &before) {
        start();
        before = read_back(first, length);
        forget_requests();
        call();
        uint32_t sent = 0;
        std::vector<rb24sim_event> events(rb24sim_trace(nullptr, 0));
        events.resize(rb24sim_trace(events.data(), events.size()));
        for (const rb24sim_event &e : events)
            sent += e.request == RB24SIM_WRITE ? e.count : 0;
        return sent;
    }

    // What a fresh library reads at ordinary offsets; empty on failure.
    bytes read_back(uint32_t first, uint32_t length) const {
        bytes out(length);
        if (sram().vem_sram_read(first, out.data(), length) != static_cast<int32_t>(length))
            return {};
        return out;
    }

    // Cuts the write after every number of bytes it sends and checks what a
    // fresh library reads around it; the outcome of each cut, by N.
    std::vector<outcome> sweep(const cut_write &w);

    // Right after a cut: the shadow equals the device, or the library
    // refuses every call, before power returns and after, until it is
    // configured again.
    void expect_shadow_is_device_or_refusing() {
        const bool refusing = sram().vem_sram_readbyte(UINT32_MAX) == RAZAZIZ_FAILED_BYTE;
        ++(refusing ? refusing_ : shadow_kept_);
        EXPECT_TRUE(shadow_is_device_or_refusing(device_size));
        if (!refusing)
            return;
        rb24sim_restore_power();
        EXPECT_TRUE(refuses_every_call(device_size)) << "with power back";
        // The handle held across the cut is dead: the release gives it
        // back, and the configuration after it opens the device anew.
        sram().vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
        ASSERT_EQ(sram().vem_sram_access(mode()), 0);
        EXPECT_TRUE(shadow_is_device_or_refusing(device_size)) << "configured again";
    }

    int shadow_kept_ = 0; // cuts after which the shadow equalled the device
    int refusing_ = 0;    // cuts after which the library refused every call
};

// The window read around a write: four bytes either side.
struct window {
    uint32_t first;
    uint32_t length;
};

window around(uint32_t first, uint32_t length) {
    const uint32_t start = first < 4 ? 0 : first - 4;
    return {start, first + length + 4 - start};
}

std::vector<outcome> power_cut::sweep(const cut_write &w) {
    const uint32_t first = w.first(mode());
    const auto length = static_cast<uint32_t>(w.data.size());
    const window win = around(first, length);
    bytes old;
    const uint32_t total = dry_run([&] { w.run(sram(), w.data); }, win.first, win.length, old);
    EXPECT_EQ(old.size(), win.length);
    const auto into = static_cast<std::ptrdiff_t>(first - win.first); // the write in the window
    bytes fresh = old;
    std::copy(w.data.begin(), w.data.end(), fresh.begin() + into);

    std::vector<outcome> outcomes;
    for (uint32_t cut = 0; cut <= total; ++cut) {
        SCOPED_TRACE(std::string(w.name) + ", cut after " + std::to_string(cut) + " of " +
                     std::to_string(total) + " bytes");
        start();
        rb24sim_cut_power_after(cut);
        const bool reported = w.run(sram(), w.data);
        EXPECT_EQ(reported, cut == total) << "a cut write reports failure, a whole one success";
        if (keeps_shadow())
            expect_shadow_is_device_or_refusing();
        restart();

        const bytes got = read_back(win.first, win.length);
        if (got.empty()) {
            outcomes.push_back(outcome::failed);
        } else {
            for (uint32_t i = 0; i < win.length; ++i)
                EXPECT_TRUE(got[i] == old[i] || got[i] == fresh[i]) << "window byte " << i;
            outcomes.push_back(got == old     ? outcome::old_bytes
                               : got == fresh ? outcome::new_bytes
                                              : outcome::mix);
        }
        for (uint32_t i = 0; i < length; ++i) {
            const uint8_t b = sram().vem_sram_readbyte(first + i);
            const uint8_t was = old[static_cast<size_t>(into) + i];
            EXPECT_TRUE(b == was || b == w.data[i] || b == RAZAZIZ_FAILED_BYTE) << "byte " << i;
        }
        if (w.width != 0) {
            const bytes was(old.begin() + into,
                            old.begin() + into + static_cast<std::ptrdiff_t>(length));
            const scalar value = read_scalar(sram(), w.width, first);
            for (uint32_t i = 0; i < length && !value.failed; ++i) {
                const auto b = static_cast<uint8_t>(value.value >> (8 * i));
                EXPECT_TRUE(b == was[i] || b == w.data[i]) << "value byte " << i;
            }
            if (reads_whole(mode(), w)) {
                EXPECT_TRUE(value.failed || value.value == le_of(was) ||
                            value.value == le_of(w.data))
                    << "value " << value.value;
            }
        }
    }
    EXPECT_EQ(outcomes.back(), outcome::new_bytes) << "a write power lets through is whole";
    return outcomes;
}

// The outcomes are recorded as properties of the case (--gtest_output=xml).
TEST_P(power_cut, EveryCutReadsBackOldNewOrAFailure) {
    int tally[4] = {};
    for (const cut_write &w : cut_writes())
        for (const outcome o : sweep(w))
            ++tally[static_cast<int>(o)];
    RecordProperty("cuts", tally[0] + tally[1] + tally[2] + tally[3]);
    RecordProperty("read_old", tally[static_cast<int>(outcome::old_bytes)]);
    RecordProperty("read_new", tally[static_cast<int>(outcome::new_bytes)]);
    RecordProperty("read_mixed", tally[static_cast<int>(outcome::mix)]);
    RecordProperty("read_failed", tally[static_cast<int>(outcome::failed)]);
    RecordProperty("shadow_kept", shadow_kept_);
    RecordProperty("refusing", refusing_);
}

TEST_P(power_cut, TornBlockWritesReadBackAsTheLayoutStoresThem) {
    const std::vector<outcome> got = sweep(cut_writes().front());
    const auto total = static_cast<uint32_t>(got.size() - 1);
    const uint32_t bank_a = is_dual(mode()) ? total / 2 : 0; // bytes of bank A's pass
    for (uint32_t cut = 0; cut <= total; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(total));
        const outcome o = got[cut];
        if (bank_a != 0 && cut <= bank_a) {
            EXPECT_EQ(o, outcome::old_bytes) << "bank B decides a dual-bank block read";
            continue;
        }
        const uint32_t into = cut - bank_a; // bytes of the pass that reached the device
        if (is_mirrored(mode()) && into % 4 != 0)
            continue; // inside a double-word: its copies differ, unless the byte kept its value
        EXPECT_EQ(o, into == 0      ? outcome::old_bytes
                     : cut == total ? outcome::new_bytes
                                    : outcome::mix)
            << "a write cut between words reads back whole";
    }
}

// Appending a code: the code first, then the count. A fresh library finds
// the old count with the code slot old or new, or the new count with the
// code in its slot, or a failure; never a count naming a slot without its
// code.
TEST_P(power_cut, AnAppendNeverCountsACodeItDoesNotHold) {
    const uint32_t first = area_first(mode());
    const auto count = static_cast<uint8_t>(std::size(setup_codes));
    const uint8_t slot = count + 1;
    bytes old;
    const uint32_t total =
        dry_run([&] { sram().vem_sram_writeexception(cut_code); }, first, log_bytes, old);
    ASSERT_EQ(old.size(), log_bytes);
    ASSERT_EQ(old[0], count);
    size_t failed = 0;
    for (uint32_t cut = 0; cut <= total; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(total));
        start();
        rb24sim_cut_power_after(cut);
        EXPECT_EQ(sram().vem_sram_writeexception(cut_code), 0);
        if (keeps_shadow())
            expect_shadow_is_device_or_refusing();
        restart();
        const bytes got = read_back(first, log_bytes);
        if (got.empty()) {
            ++failed;
            continue;
        }
        EXPECT_TRUE(got[0] == count || (got[0] == slot && got[slot] == cut_code))
            << "count " << int{got[0]} << ", slot " << int{slot} << " holds " << int{got[slot]};
        EXPECT_TRUE(got[slot] == old[slot] || got[slot] == cut_code);
        for (uint32_t i = 1; i < log_bytes; ++i) {
            if (i != slot) {
                EXPECT_EQ(got[i], old[i]) << "log byte " << i;
            }
        }
        if (cut == total) {
            EXPECT_EQ(got[0], slot) << "an append power lets through is counted";
        }
    }
    EXPECT_LT(failed, static_cast<size_t>(total)) << "some cuts read back whole";
    RecordProperty("cuts", static_cast<int>(total + 1));
    RecordProperty("shadow_kept", shadow_kept_);
    RecordProperty("refusing", refusing_);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, power_cut,
    ::testing::Values(
        layout_mode{"plain", 0}, layout_mode{"plain_verify", SRAM_MODE_DIRECT | SRAM_MODE_VERIFY},
        layout_mode{"plain_shadow_verify", SRAM_MODE_VERIFY},
        layout_mode{"mirrored_shadow_verify", SRAM_MODE_MIRROR | SRAM_MODE_VERIFY},
        layout_mode{"dual_shadow_verify", SRAM_MODE_DUAL | SRAM_MODE_VERIFY},
        layout_mode{"mirrored", SRAM_MODE_MIRROR},
        layout_mode{"mirrored_verify", SRAM_MODE_MIRROR | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY},
        layout_mode{"nocheck", SRAM_MODE_NOCHECK}, layout_mode{"dual", SRAM_MODE_DUAL},
        layout_mode{"dual_verify", SRAM_MODE_DUAL | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY}),
    layout_name);

} // namespace
