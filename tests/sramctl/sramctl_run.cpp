#include "sramctl_run.h"

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace sramctl_test {

namespace {

std::string slurp(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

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
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings) {
    std::vector<char *> p;
    for (std::string &s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

} // namespace

run_result run_sramctl(const std::vector<std::string> &args, const run_options &options,
                       const std::vector<std::string> &launcher) {
    const std::string streams = options.directory + "/.sramctl_";
    const std::string in = streams + "in", out = streams + "out", err = streams + "err";
    std::ofstream(in, std::ios::binary) << options.input;

    std::vector<std::string> argv_strings = launcher;
    argv_strings.emplace_back(SRAMCTL_PATH);
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = child_environment(options.environment);
    std::vector<char *> argv = pointers(argv_strings);
    std::vector<char *> envp = pointers(env_strings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    run_result result;
    int wait_status = 0;
    if (spawned == 0 && waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    result.out = slurp(out);
    result.err = slurp(err);
    for (const std::string &path : {in, out, err})
        unlink(path.c_str());
    return result;
}

} // namespace sramctl_test
