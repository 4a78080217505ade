#pragma once
// Runs one disabled test case of this test program in a child process, with settings of its own,
// and waits for it: how a test lets a process really crash (or exit) and looks at what it left.
// The sanitizers' own handling of the crash signals is switched off in the child, so the app's
// handlers see them as they would in a plain build.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace zovatest {

struct ChildEnding {
    bool started = false;
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
};

inline constexpr const char* SanitizerCrashOptions =
    "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:handle_sigtrap=0:"
    "allow_user_segv_handler=1:detect_leaks=0";

// `testCase` is "Suite.DISABLED_Case"; `settings` are added to (or replace) the environment.
inline ChildEnding runChildCase(const std::string& testCase, const std::map<std::string, std::string>& settings) {
    ChildEnding ending;
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return ending;
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    environment["ASAN_OPTIONS"] = SanitizerCrashOptions;
    environment["UBSAN_OPTIONS"] = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
    environment["TSAN_OPTIONS"] = SanitizerCrashOptions;
    for (const auto& [key, value] : settings) environment[key] = value;
    std::vector<std::string> entries;
    for (const auto& [key, value] : environment) entries.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + testCase;
    char* argv[] = {self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()) != 0) return ending;
    ending.started = true;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return ending;
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    return ending;
}

}  // namespace zovatest
