// The file device backend driven directly through its table, as the
// library drives it: a temporary folder for each case's files, the hooks as
// short calls, and the backend's system calls put back after every case.
#pragma once

#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "pattern.h"
#include "platform/file_device/file_device.h"
#include "platform/file_device/system_calls.h"

namespace file_device_test {

using bytes = std::vector<uint8_t>;
namespace device = razaziz::file_device;

// Writes a file holding content; its path.
std::string write_file(const std::string &path, const bytes &content);
bytes read_file(const std::string &path);

// The backend's open of the file at path with the options (null: none), as
// RAZAZIZ_DEVICE and RAZAZIZ_DEVICE_OPTIONS name them; null when it refuses.
razaziz::device_handle open_named(const std::string &path, const char *options);

class file_device_case : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the case's folder holding content; its path.
    std::string make_file(const std::string &name, const bytes &content) const {
        return write_file(folder_ + "/" + name, content);
    }
    const std::string &folder() const { return folder_; }

    // open_named; the case closes the device at its end unless close did.
    razaziz::device_handle open(const std::string &path, const char *options = nullptr);
    void close(razaziz::device_handle handle);
    bool is_open() const { return opened_ != nullptr; }

    // The hooks; size and inventory expect to be served.
    static uint32_t size_of(razaziz::device_handle handle);
    static std::vector<std::string> inventory_texts(razaziz::device_handle handle);
    struct moved {
        bool ok;
        uint32_t count;
    };
    static moved read_at(razaziz::device_handle handle, uint32_t offset, bytes &into);
    static moved write_at(razaziz::device_handle handle, uint32_t offset, const bytes &from);

  private:
    std::string folder_;
    razaziz::device_handle opened_ = nullptr;
    device::system_calls saved_calls_{};
};

// The exit status of child() run in a child process made by fork, with its
// own copy of the test's memory; -1 when it did not exit.
template <typename Child> int in_child_process(Child child) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The name gtest shows for a case of a table whose rows say what they are:
// INSTANTIATE_TEST_SUITE_P(..., by_what).
struct by_what {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row> &row) const {
        std::string name = row.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

} // namespace file_device_test
