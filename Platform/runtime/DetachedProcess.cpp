/*
 * Spawns the program, then leaves its pid to a detached thread that blocks in waitpid, so the
 * exited child does not remain a zombie.
 */
#include "Platform/runtime/DetachedProcess.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform {

bool startDetachedProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty()) return false;
    // argv needs mutable, null-terminated strings; its pointers refer into this copy.
    std::vector<std::string> owned = arguments;
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (auto& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([child] {
        int status = 0;
        (void)waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform
