// The first calls of a library that never saw a device, made from several
// threads at once. The call that comes first opens the device (and, for a
// registration, configures the library); the others find that done. Each
// round holds one handle, makes one open and at most one shadow load, and
// every call returns one of its documented results.
#include <algorithm>
#include <atomic>

#include "sram_fixture.h"
#include "threads.h"

namespace {

using lines = std::vector<std::string>;

constexpr int threads = 8;
constexpr int rounds = 20; // the calls meet differently in each

size_t count_of(const lines &seen, const std::string &request) {
    return static_cast<size_t>(std::count(seen.begin(), seen.end(), request));
}

const std::string shadow_load = "read 0 " + std::to_string(MiB);

class first_calls : public sram_test {
  protected:
    void SetUp() override {
        sram_test::SetUp();
        RAZAZIZ_NEEDS_SIMULATOR(); // counts opens, loads and handles
    }

    // A fresh library and device for each round.
    void next_round() {
        reload();
        attach(MiB);
    }
};

TEST_F(first_calls, RegistrationsConfigureTheLibraryOnce) {
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        next_round();
        std::atomic<int> odd_results{0};
        run_together(threads, [&](int) {
            if (sram().vem_sas_registration() != 0)
                ++odd_results;
        });
        EXPECT_EQ(odd_results.load(), 0);
        const lines seen = requests();
        EXPECT_EQ(count_of(seen, "open"), 1u);
        EXPECT_EQ(count_of(seen, "size"), 3u) << "the open's, the configuration's, one more";
        EXPECT_EQ(rb24sim_open_handles(), 1u);
        EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB - 4096));
        EXPECT_EQ(sram().vem_sram_writebyte(0, 7), 0) << "configured";
    }
}

TEST_F(first_calls, InventoriesOpenTheDeviceOnce) {
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        next_round();
        std::vector<sram_inventory> records(threads);
        std::atomic<int> odd_results{0};
        run_together(threads, [&](int t) {
            if (sram().vem_sram_inventory(&records[static_cast<size_t>(t)]) != 0)
                ++odd_results;
        });
        EXPECT_EQ(odd_results.load(), 0);
        for (const sram_inventory &record : records)
            EXPECT_STREQ(record.driver_text_1, "RB24 SRAM (simulated)");
        const lines seen = requests();
        EXPECT_EQ(count_of(seen, "open"), 1u);
        EXPECT_EQ(count_of(seen, shadow_load), 1u) << "mode 0 at the first open";
        EXPECT_EQ(count_of(seen, "inventory"), static_cast<size_t>(threads));
        EXPECT_EQ(rb24sim_open_handles(), 1u);
    }
}

// Registrations, inventories, range tests and data calls all at once: a
// data call meets the library either not yet configured (and refuses) or
// configured completely. A registration configures the library only when it
// is the first to open the device; after an inventory's open (in mode 0,
// with its shadow load) the library has seen a device and stays
// unconfigured.
TEST_F(first_calls, EveryCallBesideTheConfiguringOne) {
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        next_round();
        std::atomic<int> odd_results{0};
        run_together(threads, [&](int t) {
            const razaziz_api &s = sram();
            const auto at = static_cast<uint32_t>(2 * t);
            uint8_t b[2] = {0x5A, 0x5A};
            sram_inventory record;
            bool documented = true;
            switch (t % 4) {
            case 0:
                documented = s.vem_sas_registration() == 0;
                break;
            case 1:
                documented = s.vem_sram_inventory(&record) == 0;
                break;
            case 2: {
                const int32_t exceeded = s.sram_validation_res(0, 1);
                documented = exceeded == 0 || exceeded == 1;
                break;
            }
            default: {
                const uint8_t wrote = s.vem_sram_writeword(at, 0x1234);
                const int32_t read = s.vem_sram_read(at, b, 2);
                documented = (wrote == 0 || wrote == 0xFF) && (read == 0 || read == 2) &&
                             (read == 0 || wrote == 0xFF || (b[0] == 0x34 && b[1] == 0x12));
            }
            }
            if (!documented)
                ++odd_results;
        });
        EXPECT_EQ(odd_results.load(), 0);
        const lines seen = requests();
        EXPECT_EQ(count_of(seen, "open"), 1u);
        const size_t shadow_loads = count_of(seen, shadow_load);
        EXPECT_LE(shadow_loads, 1u);
        EXPECT_EQ(rb24sim_open_handles(), 1u);
        const bool registration_opened = shadow_loads == 0;
        EXPECT_EQ(sram().vem_sram_writebyte(0, 7), registration_opened ? 0 : 0xFF);
    }
}

} // namespace
