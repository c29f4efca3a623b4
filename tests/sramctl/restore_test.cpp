// restore reads back what it wrote and compares it, so a byte the device
// did not keep fails the run (exit status 1); --no-verify leaves it out.
// The stuck byte is the simulator's (rb24sim_stick), set in sramctl's own
// process by a preloaded shim.
#include <fstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

constexpr uint32_t stuck_offset = 0x1234;

class restore_test : public sramctl_case {
  protected:
    void SetUp() override {
        sramctl_case::SetUp();
        bytes saved(image_size);
        for (size_t i = 0; i < saved.size(); ++i)
            saved[i] = static_cast<uint8_t>(i * 5 + 3);
        std::ofstream(saved_path(), std::ios::binary)
            .write(reinterpret_cast<const char *>(saved.data()), std::streamsize(saved.size()));
        saved_ = saved;
    }

    std::string saved_path() const { return folder() + "/saved.img"; }

    // restore with the device byte at stuck_offset stuck at 0.
    run_result restore_stuck(std::vector<std::string> args) const {
        run_options options;
        options.environment = {"LD_PRELOAD=" SRAMCTL_STUCK_BYTE_SHIM,
                               "SRAMCTL_TEST_STUCK_BYTE=" + std::to_string(stuck_offset) + ":0",
                               // The sanitizer's runtime need not come first.
                               "ASAN_OPTIONS=verify_asan_link_order=0"};
        args.push_back(saved_path());
        return run_with(args, options);
    }

    bytes saved_;
};

TEST_F(restore_test, a_restore_the_device_kept_passes) {
    ASSERT_TRUE(succeeded(run({"restore", saved_path()})));
    EXPECT_EQ(image(), saved_);
}

TEST_F(restore_test, catches_a_byte_the_device_did_not_keep) {
    const run_result r = restore_stuck({"restore"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sramctl: restore: the device did not keep 1 of the 65536 bytes written from "
                     "file '" +
                         saved_path() +
                         "': the first at 0x00001234 holds 0x00, the file 0x07; 'sramctl verify' "
                         "with the file lists them\n");
    bytes expected = saved_;
    expected[stuck_offset] = 0;
    EXPECT_EQ(image(), expected) << "every other byte was written";
}

TEST_F(restore_test, the_json_document_tells_the_failure) {
    const run_result r = restore_stuck({"--json", "restore"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(fields_of(r).find(R"({"error":{"message":"restore: the device did not keep 1 of)"),
              std::string::npos)
        << r.out;
}

TEST_F(restore_test, no_verify_leaves_the_reading_back_out) {
    const run_result r = restore_stuck({"restore", "--no-verify"});
    EXPECT_TRUE(succeeded(r));
    EXPECT_EQ(image_at(stuck_offset, 1), bytes{0}) << "the byte was not kept, and not looked at";
}

} // namespace
} // namespace sramctl_test
