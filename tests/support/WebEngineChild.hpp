#pragma once
// Runs disabled cases of this test program under scripts/with-display (a private X server) for the
// real web engine, and waits for them. The engine's own shared pointers pass through our
// instrumented release, so the child reads the engine's UBSan suppressions.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/SourceTree.hpp"

namespace zovatest {

// `filter` is a gtest filter ("Suite.DISABLED_*").
inline ChildEnding runUnderDisplay(const std::string& filter) {
    ChildEnding ending;
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return ending;
    std::string launcher = sourcePath("scripts/with-display");
    std::string filterArgument = "--gtest_filter=" + filter;
    char* argv[] = {launcher.data(), self, filterArgument.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    std::vector<std::string> variables;
    std::string sanitizer = "UBSAN_OPTIONS=";
    for (char** variable = environ; *variable; ++variable) {
        std::string_view text(*variable);
        if (text.starts_with("UBSAN_OPTIONS="))
            sanitizer = std::string(text) + ":";
        else
            variables.emplace_back(text);
    }
    variables.push_back(sanitizer + "suppressions=" + sourcePath("tests/support/ubsan-webengine.supp"));
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, launcher.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return ending;
    ending.started = true;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return ending;
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    return ending;
}

}  // namespace zovatest
