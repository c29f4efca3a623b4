/*
 * Runs a program in a child process and collects its output and exit status. Arguments,
 * environment and terminals are prepared before the fork; the child then sets up its streams and
 * limits and executes the program. The parent reads the terminals until they end, waits for the
 * child, and only then reads the output files. Ordinary output goes to files, so a child never
 * blocks on a full pipe. The files have fixed names in the working directory, so two runs must not
 * use one directory at the same time.
 */
#include "sramctl_run.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace sramctl_test {

namespace {

constexpr uid_t nobody = 65534;
// The status a shell gives for a command it cannot find. Here it also stands for a step that
// failed before execve.
constexpr int exec_failed = 127;

std::string slurp(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// True for a NAME=VALUE setting that begins with one of the names. The "=" belongs to the match,
// so a longer name that merely starts alike is kept.
bool chooses_device(const std::string &setting) {
    for (const char *name : {"RB24SIM_IMAGE=", "RAZAZIZ_DEVICE=", "RAZAZIZ_DEVICE_OPTIONS="})
        if (setting.rfind(name, 0) == 0)
            return true;
    return false;
}

std::vector<std::string> child_environment(const std::vector<std::string> &added) {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e)
        if (!chooses_device(*e))
            env.emplace_back(*e);
    // Added after the filtering, so a test can itself set the variables that are taken out of the
    // inherited ones.
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

// The argument form execve takes, ended by a null pointer. The pointers lead into strings, which
// must stay alive and unchanged while they are used.
std::vector<char *> pointers(std::vector<std::string> &strings) {
    std::vector<char *> p;
    for (std::string &s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// A pseudo-terminal: the parent reads what the child writes to the other end.
struct terminal {
    // -1 stands for an end that is not open, and for a terminal nobody asked for.
    int reader = -1;
    int writer = -1;
};

// With columns, the terminal is that wide and writes the bytes as they
// come, without turning line ends into carriage return and line end.
terminal open_terminal(std::optional<unsigned short> columns = std::nullopt) {
    terminal t;
    // Close-on-exec keeps both ends out of the executed program. The copies dup2 makes as its
    // standard streams do not carry the flag and stay open.
    t.reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.reader < 0 || grantpt(t.reader) != 0 || unlockpt(t.reader) != 0)
        return t;
    t.writer = open(ptsname(t.reader), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.writer < 0 || !columns)
        return t;
    const winsize size{24, *columns, 0, 0};
    termios modes{};
    if (ioctl(t.writer, TIOCSWINSZ, &size) != 0 || tcgetattr(t.writer, &modes) != 0)
        return t;
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(t.writer, TCSANOW, &modes);
    return t;
}

// What the child writes to the terminals, read as it comes, so that
// neither fills up while the other is read. Reading one ends with EIO once
// the child, the last writer, has gone.
void drain(const std::vector<std::pair<int, std::string *>> &terminals) {
    std::vector<pollfd> open;
    for (const auto &[fd, text] : terminals)
        open.push_back({fd, POLLIN, 0});
    while (!open.empty()) {
        // Waits without a time limit until a terminal has data or hangs up.
        if (poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Backwards, because erasing an entry moves only those after it, which have been handled
        // already.
        for (size_t i = open.size(); i-- > 0;) {
            // A hang-up sets revents as well, so the read below still fetches what is left and
            // then meets the end.
            if (open[i].revents == 0)
                continue;
            char chunk[4096];
            const ssize_t got = read(open[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                for (const auto &[fd, text] : terminals)
                    if (fd == open[i].fd)
                        text->append(chunk, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void become_child(char *const *argv, char *const *envp, const run_options &options,
                               const char *in, const char *out, const char *err, int out_terminal,
                               int err_terminal) {
    // Comes first, so relative input and output paths count from the options' directory.
    if (chdir(options.directory.c_str()) != 0)
        _exit(exec_failed);
    const int in_fd = open(in, O_RDONLY);
    const int out_fd =
        out_terminal >= 0 ? out_terminal : open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd =
        err_terminal >= 0 ? err_terminal : open(err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
        dup2(err_fd, 2) < 0)
        _exit(exec_failed);
    if (options.address_space) {
        // The soft and the hard limit are the same. Both stay in force across execve.
        const rlimit limit{*options.address_space, *options.address_space};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(exec_failed);
    }
    // Groups and group id go first, since after setuid the process may no longer change them. The
    // streams are already open by now, so files that only root may open still serve. A run not
    // started by root stays the user it is.
    if (options.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
        _exit(exec_failed);
    execve(argv[0], argv, envp);
    // Reached only when execve fails. _exit skips the exit handlers and buffered output inherited
    // from the test process, which exit would run and write a second time.
    _exit(exec_failed);
}

} // namespace

run_result run_program(const std::vector<std::string> &args, const run_options &options) {
    const std::string streams = options.directory + "/.sramctl_";
    const std::string in_file = streams + "in", out_file = streams + "out",
                      err_file = streams + "err";
    // The stream closes at the end of the statement, so the input is complete on disk before the
    // child opens it.
    std::ofstream(in_file, std::ios::binary) << options.input;
    const std::string in = options.input_path.value_or(in_file);
    const std::string out = options.output_path.value_or(out_file);

    // These copies own the characters argv and envp point to. They are built before the fork
    // because the child must not allocate memory.
    std::vector<std::string> argv_strings = args;
    std::vector<std::string> env_strings = child_environment(options.environment);
    std::vector<char *> argv = pointers(argv_strings);
    std::vector<char *> envp = pointers(env_strings);
    const terminal err_term = options.stderr_terminal ? open_terminal() : terminal{};
    const terminal out_term = options.stdout_terminal_columns
                                  ? open_terminal(options.stdout_terminal_columns)
                                  : terminal{};

    run_result result;
    const pid_t pid = fork();
    if (pid == 0)
        become_child(argv.data(), envp.data(), options, in.c_str(), out.c_str(), err_file.c_str(),
                     out_term.writer, err_term.writer);
    std::vector<std::pair<int, std::string *>> terminals;
    // The parent has to close its own writing ends. Otherwise it would remain a writer itself, and
    // drain would wait forever for the terminal to end.
    for (const auto &[term, text] : {std::pair{out_term, &result.out}, {err_term, &result.err}}) {
        if (term.writer >= 0)
            close(term.writer);
        if (term.reader >= 0)
            terminals.emplace_back(term.reader, text);
    }
    // Before waitpid, because a child stuck on a full terminal would never exit.
    drain(terminals);
    for (const auto &[fd, text] : terminals)
        close(fd);
    int wait_status = 0;
    // After a failed fork or a death by signal, the status stays -1.
    if (pid > 0 && waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    // Output sent to a given path is not read back, so out stays empty; a terminal's output was
    // collected by drain.
    if (!options.output_path && !options.stdout_terminal_columns)
        result.out = slurp(out_file);
    if (!options.stderr_terminal)
        result.err = slurp(err_file);
    for (const std::string &path : {in_file, out_file, err_file})
        unlink(path.c_str());
    return result;
}

run_result run_sramctl(const std::vector<std::string> &args, const run_options &options,
                       const std::vector<std::string> &launcher) {
    // Without a launcher, sramctl is the program itself. A launcher's first word has to be a path,
    // since execve does not search PATH.
    std::vector<std::string> argv = launcher;
    argv.emplace_back(SRAMCTL_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, options);
}

run_options in_folder(const std::string &directory) {
    run_options options;
    options.directory = directory;
    return options;
}

} // namespace sramctl_test
