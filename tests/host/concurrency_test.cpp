// Calls from several threads at once: the library lock keeps each transfer
// whole, so no reader ever meets a word whose copies disagree or a record
// half written. Host only: the Windows test toolchain has no std::thread.
#include <atomic>
#include <thread>

#include "sram_fixture.h"

namespace {

class concurrency : public sram_test {};

TEST_F(concurrency, TransfersOfManyThreadsStayWhole) {
    configure(SRAM_MODE_DUAL | SRAM_MODE_VERIFY);
    constexpr uint32_t record = 64;
    constexpr int writers = 4;
    constexpr int rounds = 200;
    std::atomic<int> torn{0};
    std::atomic<int> failed{0};

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int round = 0; round < rounds; ++round) {
                // A record is all one byte value, so a torn one shows.
                const bytes data(record, static_cast<uint8_t>(w * rounds + round));
                if (sram().vem_sram_write(1, data.data(), record) != static_cast<int32_t>(record))
                    ++failed;
                if (sram().vem_sram_writeword(1000 + 2 * static_cast<uint32_t>(w), 0xABCD) != 0)
                    ++failed;
            }
        });
    }
    threads.emplace_back([&] {
        bytes got(record);
        for (int round = 0; round < writers * rounds; ++round) {
            if (sram().vem_sram_read(1, got.data(), record) != static_cast<int32_t>(record))
                ++failed;
            else if (std::count(got.begin(), got.end(), got[0]) != record)
                ++torn;
        }
    });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    for (uint32_t w = 0; w < writers; ++w)
        EXPECT_EQ(sram().vem_sram_readword(1000 + 2 * w), 0xABCD);
}

} // namespace
