// The reference driver's test codes (driver/rb24ram_test_codes.h), through
// the system's own calls: counters, resets, pokes and peeks, and failures
// armed for a kind of request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_calls.h"
#include "driver_device.h"
#include "pattern.h"
#include "razaziz_layout.h"

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t device_size = 4096;
const driver_calls &os = system_driver_calls;

driver_device &driver() {
    return reference_driver();
}

// Each test starts on a freshly attached device of 4096 bytes with one handle open. The attach
// comes before the open because attaching clears the counters: in the other order the fixture's
// own open would be missing from the counts that the counter test expects.
class test_codes : public ::testing::Test {
  protected:
    void SetUp() override {
        driver().attach(device_size);
        handle_ = os.open(RB24_DEVICE_PATH);
        ASSERT_GT(handle_, 0);
    }
    void TearDown() override { os.close(handle_); }

    // A 4-byte request's success and reply value.
    bool word_request(uint32_t code, uint32_t input, uint32_t *value = nullptr) const {
        uint8_t in[4];
        uint8_t out[4] = {};
        uint32_t returned = 0;
        razaziz_store_le32(in, input);
        const int ok = os.ioctl(handle_, code, in, sizeof in, out, sizeof out, &returned);
        // The reply is decoded even when the call fails. The output buffer starts zeroed, so a
        // failed call that writes no reply yields 0.
        if (value != nullptr)
            *value = razaziz_load_le32(out);
        return ok == 1;
    }
    bool set_offset(uint32_t offset) const {
        uint32_t status = 1;
        // Both must hold: the call succeeded, and the status word in its reply says the offset was
        // taken.
        return word_request(RB24_IOCTL_SRAM_SET_OFFSET, offset, &status) &&
               status == RB24_OFFSET_TAKEN;
    }
    uint32_t size() const {
        uint32_t value = 0;
        // A failed request marks the test as failed but does not stop it.
        EXPECT_TRUE(word_request(RB24_IOCTL_SRAM_GET_SIZE, 0, &value));
        return value;
    }
    // The bytes a read gave, empty when it failed.
    bytes read(uint32_t length) const {
        bytes out(length);
        uint32_t count = 0;
        if (os.read(handle_, out.data(), length, &count) != 1)
            return {};
        // Cut to the count the driver reported, so a read that succeeds at the device end with a
        // count of 0 looks the same as a failed one.
        out.resize(count);
        return out;
    }
    bool write(const bytes &data) const {
        uint32_t count = 0;
        // Only the call's success is reported and the count is dropped, so tests that care what
        // was stored peek at the device.
        return os.write(handle_, data.data(), static_cast<uint32_t>(data.size()), &count) == 1;
    }
    bool inventory() const {
        uint8_t in[4] = {};
        uint8_t out[RB24_INVENTORY_REPLY_SIZE];
        uint32_t returned = 0;
        return os.ioctl(handle_, RB24_IOCTL_SRAM_GET_INVENTORY, in, sizeof in, out, sizeof out,
                        &returned) == 1;
    }
    // One request of the kind, sent as the library sends it.
    bool send(uint32_t kind) const {
        // A read counts as served only if it gave at least one byte, so the position must lie
        // before the device end. The set-offset request moves the position to 0, and a kind not
        // named here is sent as a write.
        switch (kind) {
        case RB24RAM_REQUEST_GET_SIZE:
            return word_request(RB24_IOCTL_SRAM_GET_SIZE, 0);
        case RB24RAM_REQUEST_SET_OFFSET:
            return word_request(RB24_IOCTL_SRAM_SET_OFFSET, 0);
        case RB24RAM_REQUEST_GET_INVENTORY:
            return inventory();
        case RB24RAM_REQUEST_READ:
            return !read(4).empty();
        default:
            return write(bytes(4, 0x11));
        }
    }

    intptr_t handle_ = -1;
};

TEST_F(test_codes, counters_count_every_request_of_each_kind) {
    const intptr_t second = os.open(RB24_DEVICE_PATH);
    ASSERT_GT(second, 0);
    EXPECT_EQ(size(), device_size);
    EXPECT_TRUE(set_offset(8));
    EXPECT_FALSE(set_offset(device_size + 1)) << "refused, and counted";
    // The nth is counted from the arming, not from the attach: one size request was already served
    // above, yet 1 picks the very next one.
    driver().fail_request(RB24RAM_REQUEST_GET_SIZE, 1);
    EXPECT_FALSE(word_request(RB24_IOCTL_SRAM_GET_SIZE, 0)) << "failed, and counted";
    EXPECT_EQ(read(4).size(), 4u);
    EXPECT_TRUE(write(bytes(2, 7)));
    EXPECT_TRUE(inventory());
    EXPECT_FALSE(word_request(RB24_CONTROL_CODE(0x900u), 0));
    bytes seen(4);
    driver().peek(0, seen.data(), 4); // test codes are not counted
    EXPECT_EQ(os.close(second), 1);

    // The whole array is compared, so a kind not set below must have stayed at 0. The one close is
    // the second handle's, as the fixture's stays open until TearDown.
    driver_device::counts want{};
    want[RB24RAM_REQUEST_UNKNOWN] = 1;
    want[RB24RAM_REQUEST_OPEN] = 2; // the fixture's and the second
    want[RB24RAM_REQUEST_GET_SIZE] = 2;
    want[RB24RAM_REQUEST_SET_OFFSET] = 2;
    want[RB24RAM_REQUEST_GET_INVENTORY] = 1;
    want[RB24RAM_REQUEST_READ] = 1;
    want[RB24RAM_REQUEST_WRITE] = 1;
    want[RB24RAM_REQUEST_CLOSE] = 1;
    EXPECT_EQ(driver().counters(), want);
    driver().attach(device_size);
    EXPECT_EQ(driver().counters(), driver_device::counts{}) << "a reset clears them";
}

// The nth request of the kind fails, once; those before and after it are
// served, and a failed transfer moves nothing and leaves the position alone.
TEST_F(test_codes, an_armed_failure_fires_on_the_nth_request_only) {
    const bytes contents = pattern(device_size, 5);
    const bytes at_44(contents.begin() + 44, contents.begin() + 48);
    for (uint32_t kind = RB24RAM_REQUEST_GET_SIZE; kind <= RB24RAM_REQUEST_WRITE; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        driver().attach(device_size);
        driver().poke(0, contents.data(), device_size);
        // Sent before the arming, so that when the kind is set-offset this request is not taken
        // for the first of the counted ones.
        ASSERT_TRUE(set_offset(40));
        driver().fail_request(kind, 2);
        // A second failure for the same kind adds to the first instead of replacing it. The five
        // requests that follow go served, failed, served, failed, served; for transfers, the
        // served ones move 40..43, 44..47 and 48..51.
        driver().fail_request(kind, 4);
        EXPECT_TRUE(send(kind)); // a transfer moves 40..43
        EXPECT_FALSE(send(kind));
        bytes stored(4);
        driver().peek(44, stored.data(), 4);
        EXPECT_EQ(stored, at_44) << "nothing stored";
        if (kind == RB24RAM_REQUEST_READ) {
            // Stands in for send() as the third request, since send() drops the bytes that show
            // where the read began.
            EXPECT_EQ(read(4), at_44) << "the third read, from where the second was to start";
        } else {
            EXPECT_TRUE(send(kind));
        }
        if (kind == RB24RAM_REQUEST_WRITE) {
            driver().peek(44, stored.data(), 4);
            EXPECT_EQ(stored, bytes(4, 0x11)) << "the third write, where the second was to go";
        }
        EXPECT_FALSE(send(kind));
        EXPECT_TRUE(send(kind));
    }
}

TEST_F(test_codes, fail_refuses_what_it_cannot_arm) {
    struct armed {
        uint32_t kind;
        uint32_t nth;
    };
    // Kinds that cannot be armed come first, then a kind that can, with an nth just below and just
    // above the accepted range of 1 to RB24RAM_FAIL_NTH_MOST.
    for (const armed a :
         {armed{RB24RAM_REQUEST_UNKNOWN, 1}, armed{RB24RAM_REQUEST_OPEN, 1},
          armed{RB24RAM_REQUEST_CLOSE, 1}, armed{RB24RAM_REQUEST_KINDS, 1},
          armed{RB24RAM_REQUEST_READ, 0}, armed{RB24RAM_REQUEST_READ, RB24RAM_FAIL_NTH_MOST + 1}}) {
        EXPECT_FALSE(driver().control(RB24RAM_IOCTL_TEST_FAIL, {a.kind, a.nth}, nullptr, 0))
            << "kind " << a.kind << ", nth " << a.nth;
    }
    EXPECT_FALSE(driver().control(RB24RAM_IOCTL_TEST_FAIL, {RB24RAM_REQUEST_READ}, nullptr, 0))
        << "one word of input";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read(4).size(), 4u) << "nothing was armed";
    driver().fail_request(RB24RAM_REQUEST_READ, RB24RAM_FAIL_NTH_MOST);
    // Going back to offset 0 each time leaves every read a byte to give, so an empty result can
    // only mean a failure. The offset requests are of another kind and do not use up the armed
    // count.
    for (uint32_t n = 1; n < RB24RAM_FAIL_NTH_MOST; ++n)
        ASSERT_TRUE(set_offset(0) && !read(1).empty()) << "read " << n;
    EXPECT_TRUE(read(1).empty()) << "the last that can be armed";
}

TEST_F(test_codes, reset_sizes_and_fills_the_device) {
    // Valid in 4096 bytes but beyond the 100 left by the reset below, which does not rewind the
    // open handle to 0: the later read would otherwise give 4 bytes.
    ASSERT_TRUE(set_offset(4000));
    ASSERT_TRUE(driver().control(RB24RAM_IOCTL_TEST_RESET, {100, 0x1A5}, nullptr, 0));
    EXPECT_EQ(size(), 100u);
    bytes seen(100);
    driver().peek(0, seen.data(), 100);
    EXPECT_EQ(seen, bytes(100, 0xA5)) << "the fill's low byte";
    EXPECT_EQ(read(4).size(), 0u) << "a position beyond the smaller device moves nothing";
    EXPECT_FALSE(set_offset(101));
    // An offset equal to the size is still taken, and the first one refused is size + 1.
    EXPECT_TRUE(set_offset(100));

    EXPECT_FALSE(driver().control(RB24RAM_IOCTL_TEST_RESET, {0x80000000u, 0}, nullptr, 0))
        << "more than the driver holds";
    EXPECT_FALSE(driver().control(RB24RAM_IOCTL_TEST_RESET, {device_size}, nullptr, 0))
        << "no fill";
    EXPECT_FALSE(driver().control(RB24RAM_IOCTL_TEST_RESET, {0, 0}, nullptr, 0))
        << "size 0, which the service key refuses too";
    EXPECT_EQ(size(), 100u) << "a refused reset changes nothing";
}

TEST_F(test_codes, poke_and_peek_stop_at_the_device_end) {
    const bytes data = {1, 2, 3, 4};
    // Only two of the four bytes fit, at 4094 and 4095. The rest are dropped without wrapping to
    // the start or failing, and the peek from the same offset likewise returns 2 of the 4 bytes
    // asked for.
    driver().poke(device_size - 2, data.data(), 4);
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    uint32_t returned = 0;
    ASSERT_TRUE(driver().control(RB24RAM_IOCTL_TEST_PEEK, {device_size - 2}, out, 4, &returned));
    EXPECT_EQ(returned, 2u);
    EXPECT_EQ(bytes(out, out + 2), bytes(data.begin(), data.begin() + 2));
    // An offset past the end is not an error for a peek: it succeeds with a count of 0, whereas a
    // peek with no offset at all fails.
    ASSERT_TRUE(driver().control(RB24RAM_IOCTL_TEST_PEEK, {device_size + 5}, out, 4, &returned));
    EXPECT_EQ(returned, 0u);
    EXPECT_FALSE(driver().control(RB24RAM_IOCTL_TEST_PEEK, nullptr, 0, out, 4)) << "no offset";
}

} // namespace
