/*
 * Runs this same program as a child on the other image and parses what it prints. output_of()
 * starts the child, drains its standard output and reaps it; command_on_image() builds the
 * arguments and strips the envelope from the document. The call blocks until the child has closed
 * its output and ended.
 */
#include "other_image.h"

#include <cerrno>
#include <cstring>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "errors.h"

extern char **environ;

namespace sramctl::inspector {

namespace {

constexpr const char *this_program = "/proc/self/exe";

// Standard output of this program run with argv.
std::string output_of(std::vector<std::string> argv) {
    int pipe_ends[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on its standard output
    // does not inherit the flag.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        throw run_error(exit_failed, std::string("compare: no pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    // These point into the strings of argv, which must stay unchanged until the spawn.
    std::vector<char *> args;
    for (std::string &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    // The server blocks the stop signals in its threads; the child takes them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, this_program, &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, the loop below would never see the end of the output.
    close(pipe_ends[1]);
    std::string out;
    char buffer[4096];
    // Read to the end before waiting: a child with more output than the pipe holds would otherwise
    // block, and so would waitpid.
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        out.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_ends[0]);
    // posix_spawn returns its error number, so it is kept until the pipe is closed and does not
    // come from errno.
    if (spawned != 0)
        throw run_error(exit_failed,
                        std::string("compare: sramctl cannot run: ") + std::strerror(spawned));
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return out;
}

} // namespace

nlohmann::ordered_json command_on_image(const std::string &path, uint8_t mode,
                                        const std::vector<std::string> &args) {
    std::vector<std::string> argv{"sramctl", "--image", path, "--mode", std::to_string(mode),
                                  "--json",  "-q"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Parsing without exceptions yields a discarded value for bad or empty text, which the object
    // test below turns into the error.
    nlohmann::ordered_json document =
        nlohmann::ordered_json::parse(output_of(argv), nullptr, false);
    if (!document.is_object())
        throw run_error(exit_failed,
                        fmt::format("compare: sramctl printed no document on '{}'", path));
    for (const char *envelope : {"json_format_version", "version", "exit_status"})
        document.erase(envelope);
    return document;
}

} // namespace sramctl::inspector
