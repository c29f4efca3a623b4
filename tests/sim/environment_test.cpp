// RB24SIM_IMAGE: the device a process gets when it never chose one. Each
// case needs a process whose simulator is untouched, so it runs in a
// freshly started copy of this program (a threadsafe death test).
#include <cstdio>
#include <cstdlib>

#include "sim_calls.h"
#include "temp_image.h"

namespace simtest {
namespace {

// Counts within the child process; each case returns it to become the exit code.
int failures = 0;

// An EXPECT that fails in a death test's child is not recorded by the parent, so cases count
// failures here and print the reason to stderr.
void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

// Nothing attaches explicitly here: the first open reads the variable and loads the file, and the
// calls after it work on that device.
int names_an_image() {
    const temp_image image(counting_bytes(40, 5));
    setenv("RB24SIM_IMAGE", image.path(), 1);
    const intptr_t handle = open_sram();
    check(handle > 0, "the first open attaches the image");
    check(get_size(handle).value == 40, "the size is the file's");
    std::vector<uint8_t> got(40);
    check(read(handle, got).count == 40 && got == counting_bytes(40, 5),
          "the bytes are the file's");
    // Offset 39 is the last of the 40 bytes, so the single byte written must show up as the file's
    // last.
    set_offset(handle, 39);
    write(handle, {0x77});
    check(image.contents().back() == 0x77, "writes reach the file");
    check(open_sram() > 0, "later opens use the same device");
    return failures;
}

// The first failed open settles the matter: a file that appears under the name afterwards is not
// picked up.
int names_a_missing_file() {
    const temp_image image({});
    const std::string missing = std::string(image.path()) + ".missing";
    setenv("RB24SIM_IMAGE", missing.c_str(), 1);
    check(open_sram() == -1, "the open fails when the image cannot be attached");
    const temp_image later({1, 2, 3});
    // Puts a real image at the missing path, so the second open could succeed if the variable were
    // read again.
    std::rename(later.path(), missing.c_str());
    check(open_sram() == -1, "the environment is asked only once");
    // The file no longer has the name that `later` knows, so it is removed by its new one.
    std::remove(missing.c_str());
    check(trace().size() == 2, "both opens are traced");
    return failures;
}

int is_unset() {
    unsetenv("RB24SIM_IMAGE");
    check(open_sram() == -1, "no device without the variable");
    return failures;
}

int is_empty() {
    setenv("RB24SIM_IMAGE", "", 1);
    check(open_sram() == -1, "an empty name is no image");
    return failures;
}

// Detaching counts as choosing, even with nothing attached, so the variable is not consulted
// afterwards.
int comes_after_detach() {
    const temp_image image(counting_bytes(8));
    setenv("RB24SIM_IMAGE", image.path(), 1);
    rb24sim_detach();
    check(open_sram() == -1, "a process that chose no device gets none");
    return failures;
}

// An explicit attach wins over the variable: the size is 16, not the image's 8.
int comes_after_attach() {
    const temp_image image(counting_bytes(8));
    setenv("RB24SIM_IMAGE", image.path(), 1);
    check(rb24sim_attach(16) == 0, "attach");
    check(get_size(open_sram()).value == 16, "the attached device, not the image");
    return failures;
}

int comes_after_a_failed_attach() {
    const temp_image image(counting_bytes(8));
    setenv("RB24SIM_IMAGE", image.path(), 1);
    check(rb24sim_attach_image("/nonexistent/rb24sim.img") == -1, "the attach fails");
    check(open_sram() == -1, "even a failed attach chose the device");
    return failures;
}

// Attaching through the variable keeps pending faults, whereas an explicit attach drops them. The
// two events are the open that attached the image and the get_size.
int keeps_what_came_before() {
    const temp_image image(counting_bytes(8));
    setenv("RB24SIM_IMAGE", image.path(), 1);
    rb24sim_inject(RB24SIM_GET_SIZE, 1, RB24SIM_SIZE, 7);
    const intptr_t handle = open_sram();
    check(get_size(handle).value == 7, "a fault armed before the first open stays");
    check(trace().size() == 2, "the trace keeps the open");
    return failures;
}

// The name becomes the test's name suffix, so it must be unique and a valid identifier part.
struct environment_case {
    const char *name;
    int (*run)();
};

class environment_test : public ::testing::TestWithParam<environment_case> {};

// The threadsafe style starts the program again for the child, so the simulator has no state from
// earlier tests. std::exit does not destroy locals, but run() has already returned by then and its
// temp_image objects are gone. The empty pattern accepts whatever stderr holds; only the exit code
// decides.
TEST_P(environment_test, in_a_fresh_process) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const environment_case c = GetParam();
    EXPECT_EXIT(std::exit(c.run()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    cases, environment_test,
    ::testing::Values(environment_case{"names_an_image", names_an_image},
                      environment_case{"names_a_missing_file", names_a_missing_file},
                      environment_case{"is_unset", is_unset},
                      environment_case{"is_empty", is_empty},
                      environment_case{"comes_after_detach", comes_after_detach},
                      environment_case{"comes_after_attach", comes_after_attach},
                      environment_case{"comes_after_a_failed_attach", comes_after_a_failed_attach},
                      environment_case{"keeps_what_came_before", keeps_what_came_before}),
    [](const ::testing::TestParamInfo<environment_case> &param) { return param.param.name; });

} // namespace
} // namespace simtest
