// An image file for one test, removed when the test is done with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace simtest {

class temp_image {
  public:
    // The process id keeps parallel test runs apart and the counter keeps images within one run
    // apart. The stream closes when the constructor ends, so the bytes are in the file before a
    // caller can use the path.
    explicit temp_image(const std::vector<uint8_t> &contents) {
        static int made = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("rb24sim_" + std::to_string(getpid()) + "_" + std::to_string(made++) + ".img"))
                    .string();
        std::ofstream file(path_, std::ios::binary);
        file.write(reinterpret_cast<const char *>(contents.data()),
                   static_cast<std::streamsize>(contents.size()));
    }
    // The error_code form reports a failed removal without throwing from the destructor.
    ~temp_image() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    // A copy would remove the file while the other object still uses it.
    temp_image(const temp_image &) = delete;
    temp_image &operator=(const temp_image &) = delete;

    // Valid as long as the object lives.
    const char *path() const { return path_.c_str(); }

    std::vector<uint8_t> contents() const {
        std::ifstream file(path_, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

  private:
    std::string path_;
};

} // namespace simtest
