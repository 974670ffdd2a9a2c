// A child started as a shell starts one: standard input from the null device, standard output to
// a file or a descriptor, standard error to a file, the ending signals at their defaults and none
// blocked, in the caller's process group or in one of its own (as a job).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

extern "C" char** environ;

namespace TestSupport {

// Where the child's standard output and error go: `outFd` when it is not negative, else the file
// `outPath` (created or emptied); standard error to the file `errPath`.
struct SpawnStreams {
    int outFd = -1;
    std::string outPath;
    std::string errPath;
};

enum class ProcessGroup { Inherited, OwnGroup };

// The pid of `program` run with the arguments, or -1 with errno saying why it did not start.
inline pid_t spawnWithDefaultSignals(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const SpawnStreams& streams, ProcessGroup group) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (streams.outFd >= 0) {
        posix_spawn_file_actions_adddup2(&files, streams.outFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, streams.outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, streams.errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (group == ProcessGroup::OwnGroup) {
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    return pid;
}

}  // namespace TestSupport
