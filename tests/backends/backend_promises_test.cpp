// What every device backend promises the library (platform/device_backend.h),
// hook by hook, checked on each row of backend_rows.h: a backend that
// breaks a promise fails here, whichever device it serves.
#include <cstring>
#include <gtest/gtest.h>

#include "backend_rows.h"
#include "mirrored_words_model.h"
#include "pattern.h"
#include "protocol/rb24_protocol.h"

namespace {

using backend_rows::bytes;
using razaziz::device_handle;

constexpr uint32_t device_size = 8192; // whole sectors, for a loop device
constexpr uint32_t unset_count = 0xC0C0C0C0u;
constexpr uint8_t untouched = 0xEE;

bytes slice(const bytes &of, uint32_t at, uint32_t length) {
    return bytes(of.data() + at, of.data() + at + length);
}

struct moved {
    bool ok;
    uint32_t count;
};

struct range {
    uint32_t offset;
    uint32_t length;
};

// Ranges inside the device: all of it, its first and last byte, and one at
// odd places.
constexpr range inside[] = {{0, device_size}, {0, 1}, {device_size - 1, 1}, {517, 1000}, {4, 4}};

// Ranges from the end of the device on, some far past it, one whose end
// lies beyond 2^32.
constexpr range past_the_end[] = {
    {device_size, 8}, {device_size + 1, 8}, {0x7FFFFFFFu, 16}, {0xFFFFFFFCu, 8}};

template <typename Row> class backend_promises : public ::testing::Test {
  protected:
    void TearDown() override {
        if (open_) {
            EXPECT_TRUE(backend().close(handle_));
        }
        row_.tear_down();
    }

    static const razaziz::device_backend &backend() { return Row::backend(); }

    // A device holding content_, open; skips where the row has no device.
    void open_device() {
        std::string why;
        if (!row_.stand_up(content_, why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(backend().open(handle_)) << "the open of a device that stands";
        open_ = true;
    }
    bool device_is_open() {
        open_device();
        return !this->IsSkipped() && !this->HasFatalFailure();
    }

    moved read(uint32_t offset, uint8_t *dst, uint32_t length) const {
        uint32_t count = unset_count;
        const bool ok = backend().read_at(handle_, offset, dst, length, count);
        return {ok, count};
    }
    moved write(uint32_t offset, const uint8_t *src, uint32_t length) const {
        uint32_t count = unset_count;
        const bool ok = backend().write_at(handle_, offset, src, length, count);
        return {ok, count};
    }

    Row row_;
    bytes content_ = pattern(device_size);
    device_handle handle_ = nullptr;
    bool open_ = false;
};

TYPED_TEST_SUITE(backend_promises, backend_rows::rows);

TYPED_TEST(backend_promises, table_names_its_folder_and_has_every_hook) {
    const razaziz::device_backend &backend = TestFixture::backend();
    ASSERT_NE(backend.name, nullptr);
    EXPECT_STREQ(backend.name, TypeParam::name);
    EXPECT_NE(backend.open, nullptr);
    EXPECT_NE(backend.close, nullptr);
    EXPECT_NE(backend.size, nullptr);
    EXPECT_NE(backend.inventory, nullptr);
    EXPECT_NE(backend.read_at, nullptr);
    EXPECT_NE(backend.write_at, nullptr);
}

TYPED_TEST(backend_promises, open_without_a_device_fails_and_leaves_the_handle) {
    this->row_.tear_down();
    int mark = 0;
    device_handle handle = &mark;
    EXPECT_FALSE(TestFixture::backend().open(handle));
    EXPECT_EQ(handle, &mark);
}

TYPED_TEST(backend_promises, close_gives_the_device_back_for_the_next_open) {
    if (!this->device_is_open())
        return;
    EXPECT_NE(this->handle_, nullptr);
    this->open_ = false;
    ASSERT_TRUE(TestFixture::backend().close(this->handle_));
    ASSERT_TRUE(TestFixture::backend().open(this->handle_));
    this->open_ = true;
}

// A backend may refuse a second open while one is held; then the second
// handle is untouched and the first serves on.
TYPED_TEST(backend_promises, a_second_open_is_refused_or_gets_its_own_handle) {
    if (!this->device_is_open())
        return;
    int mark = 0;
    device_handle second = &mark;
    if (TestFixture::backend().open(second)) {
        EXPECT_NE(second, &mark);
        EXPECT_TRUE(TestFixture::backend().close(second));
    } else {
        EXPECT_EQ(second, &mark);
    }
    uint8_t first = 0;
    const moved m = this->read(0, &first, 1);
    EXPECT_TRUE(m.ok && m.count == 1);
    EXPECT_EQ(first, this->content_[0]);
}

TYPED_TEST(backend_promises, size_is_the_device_size) {
    if (!this->device_is_open())
        return;
    uint32_t size = 0;
    ASSERT_TRUE(TestFixture::backend().size(this->handle_, size));
    EXPECT_EQ(size, device_size);
}

TYPED_TEST(backend_promises, inventory_holds_three_terminated_texts) {
    if (!this->device_is_open())
        return;
    uint8_t reply[rb24::inventory_reply_size];
    std::memset(reply, untouched, sizeof reply);
    ASSERT_TRUE(TestFixture::backend().inventory(this->handle_, reply));
    for (uint32_t text = 0; text < 3; ++text) {
        const uint8_t *first = reply + text * rb24::inventory_text_size;
        EXPECT_NE(std::memchr(first, '\0', rb24::inventory_text_size), nullptr) << "text " << text;
    }
}

TYPED_TEST(backend_promises, reads_move_the_asked_bytes_and_change_nothing_else) {
    if (!this->device_is_open())
        return;
    for (const range r : inside) {
        SCOPED_TRACE(testing::Message() << "offset " << r.offset << ", length " << r.length);
        bytes into(r.length + 16, untouched);
        const moved m = this->read(r.offset, into.data(), r.length);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.count, r.length);
        EXPECT_EQ(slice(into, 0, r.length), slice(this->content_, r.offset, r.length));
        EXPECT_EQ(slice(into, r.length, 16), bytes(16, untouched)) << "bytes past the length";
    }
    EXPECT_EQ(this->row_.device_bytes(), this->content_);
}

TYPED_TEST(backend_promises, writes_move_the_asked_bytes_and_only_those) {
    if (!this->device_is_open())
        return;
    bytes expected = this->content_;
    uint8_t seed = 90;
    for (const range r : inside) {
        SCOPED_TRACE(testing::Message() << "offset " << r.offset << ", length " << r.length);
        const bytes from = pattern(r.length, seed++);
        const moved m = this->write(r.offset, from.data(), r.length);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.count, r.length);
        std::copy(from.begin(), from.end(), expected.data() + r.offset);
        bytes back(r.length);
        ASSERT_TRUE(this->read(r.offset, back.data(), r.length).ok);
        EXPECT_EQ(back, from);
    }
    EXPECT_EQ(this->row_.device_bytes(), expected);
}

// A range that runs past the end moves no byte beyond it, a read writes
// nothing of dst past the bytes moved, and a write never grows the device.
TYPED_TEST(backend_promises, transfers_across_the_end_stop_at_it) {
    if (!this->device_is_open())
        return;
    constexpr uint32_t before_end = 3, length = 16, offset = device_size - before_end;
    bytes into(length, untouched);
    const moved r = this->read(offset, into.data(), length);
    if (r.ok) {
        ASSERT_LE(r.count, before_end);
        EXPECT_EQ(slice(into, 0, r.count), slice(this->content_, offset, r.count));
        EXPECT_EQ(slice(into, r.count, length - r.count), bytes(length - r.count, untouched));
    } else {
        EXPECT_EQ(r.count, 0u);
    }
    const bytes from = pattern(length, 77);
    const moved w = this->write(offset, from.data(), length);
    EXPECT_TRUE(w.ok ? w.count <= before_end : w.count == 0) << "count " << w.count;
    const bytes after = this->row_.device_bytes();
    ASSERT_EQ(after.size(), device_size);
    EXPECT_EQ(slice(after, 0, offset), slice(this->content_, 0, offset));
    uint32_t size = 0;
    ASSERT_TRUE(TestFixture::backend().size(this->handle_, size));
    EXPECT_EQ(size, device_size);
}

TYPED_TEST(backend_promises, transfers_past_the_end_move_nothing) {
    if (!this->device_is_open())
        return;
    for (const range r : past_the_end) {
        SCOPED_TRACE(testing::Message() << "offset " << r.offset << ", length " << r.length);
        bytes into(r.length, untouched);
        const moved m = this->read(r.offset, into.data(), r.length);
        EXPECT_EQ(m.count, 0u);
        if (m.ok) {
            EXPECT_EQ(into, bytes(r.length, untouched));
        }
        const bytes from = pattern(r.length, 55);
        EXPECT_EQ(this->write(r.offset, from.data(), r.length).count, 0u);
    }
    EXPECT_EQ(this->row_.device_bytes(), this->content_);
}

TYPED_TEST(backend_promises, failed_transfers_tell_no_bytes_moved) {
    if (!this->device_is_open())
        return;
    std::string why;
    if (!this->row_.make_transfers_fail(why))
        GTEST_SKIP() << why;
    bytes into(64, untouched);
    const moved r = this->read(0, into.data(), 64);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.count, 0u);
    const bytes from = pattern(64, 33);
    const moved w = this->write(0, from.data(), 64);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.count, 0u);
}

TYPED_TEST(backend_promises, a_short_read_tells_its_count) {
    if (!this->device_is_open())
        return;
    constexpr uint32_t length = 64, short_count = 5;
    std::string why;
    if (!this->row_.make_next_read_short(short_count, why))
        GTEST_SKIP() << why;
    bytes into(length, untouched);
    const moved m = this->read(0, into.data(), length);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.count, short_count);
    EXPECT_EQ(slice(into, 0, short_count), slice(this->content_, 0, short_count));
}

// Each transfer names its offset: size and inventory between two transfers
// move no position.
TYPED_TEST(backend_promises, size_and_inventory_leave_transfers_alone) {
    if (!this->device_is_open())
        return;
    const bytes from = pattern(32, 11);
    ASSERT_EQ(this->write(1000, from.data(), 32).count, 32u);
    uint32_t size = 0;
    uint8_t reply[rb24::inventory_reply_size];
    ASSERT_TRUE(TestFixture::backend().size(this->handle_, size));
    ASSERT_TRUE(TestFixture::backend().inventory(this->handle_, reply));
    bytes back(32);
    ASSERT_EQ(this->read(1000, back.data(), 32).count, 32u);
    EXPECT_EQ(back, from);
}

// The one-pass hooks: a backend has all three or none. Where a handle says
// its bytes are in memory, n double-words move through the translation it
// is given, at the device offset, up to the device's end; here the
// translation is the test's own model of the mirrored layout.

TYPED_TEST(backend_promises, one_pass_hooks_are_all_there_or_none) {
    const razaziz::device_backend &backend = TestFixture::backend();
    const bool any = backend.holds_in_memory != nullptr;
    EXPECT_EQ(backend.read_decoded != nullptr, any);
    EXPECT_EQ(backend.write_encoded != nullptr, any);
}

TYPED_TEST(backend_promises, bytes_in_memory_pass_through_the_translation) {
    const razaziz::device_backend &backend = TestFixture::backend();
    if (backend.holds_in_memory == nullptr || !this->device_is_open())
        return;
    if (!backend.holds_in_memory(this->handle_))
        GTEST_SKIP() << "this device's bytes are not in memory";
    constexpr uint32_t at = 1000, n = 100;
    const bytes words = pattern(2 * n, 21);
    uint32_t count = unset_count;
    ASSERT_TRUE(backend.write_encoded(this->handle_, at, words.data(), n,
                                      mirrored_words_model::encode, count));
    EXPECT_EQ(count, n);
    bytes expected = this->content_;
    mirrored_words_model::encode(words.data(), expected.data() + at, n);
    EXPECT_EQ(this->row_.device_bytes(), expected);
    bytes back(2 * n, untouched);
    count = unset_count;
    ASSERT_TRUE(backend.read_decoded(this->handle_, at, back.data(), n,
                                     mirrored_words_model::decode_checked, count));
    EXPECT_EQ(count, n);
    EXPECT_EQ(back, words);
    // Across the end: the double-words that lie on the device, no more.
    constexpr uint32_t on_device = 3;
    const uint32_t last = device_size - 4 * on_device;
    count = unset_count;
    ASSERT_TRUE(backend.write_encoded(this->handle_, last, words.data(), n,
                                      mirrored_words_model::encode, count));
    EXPECT_EQ(count, on_device);
    count = unset_count;
    ASSERT_TRUE(backend.read_decoded(this->handle_, last, back.data(), n,
                                     mirrored_words_model::decode_checked, count));
    EXPECT_EQ(count, on_device);
    EXPECT_EQ(this->row_.device_bytes().size(), device_size) << "the device did not grow";
}

} // namespace
