// A file system of its own for a case: a small tmpfs mounted as root in a
// folder, to be filled up, and unmounted at the end.
#pragma once

#include <cstdint>
#include <string>

namespace file_device_test {

class small_file_system {
  public:
    small_file_system() = default;
    ~small_file_system();
    small_file_system(const small_file_system &) = delete;
    small_file_system &operator=(const small_file_system &) = delete;

    // A tmpfs of bytes at folder (made here). False, with why set, when it
    // cannot be mounted (not root, or not allowed to mount).
    bool mount(const std::string &folder, uint64_t bytes, std::string &why);
    // Takes every block still free with a file of its own.
    void fill() const;
    // Detaches it at once; its files go when nothing holds them open.
    void unmount();
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

} // namespace file_device_test
