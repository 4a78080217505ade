#pragma once
// The maker's private device-information library, opened by path at run time (the environment
// setting LibraryPathSetting names another file). Where it is not installed every answer is
// nothing.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace zova {

struct Plivex {
    static constexpr const char* LibraryPath = "/usr/lib/libPlivex.dylib";
    static constexpr const char* LibraryPathSetting = "ZOVA_PLIVEX_LIBRARY";
    static constexpr const char* QueryFunctionName = "PlivexCopyAnswer";

    struct AnswerDeleter {
        void operator()(char* answer) const { std::free(answer); }
    };
    // The library's own answer, which the caller owns.
    using Answer = std::unique_ptr<char, AnswerDeleter>;

    [[nodiscard]] static std::optional<std::string> valueForProperty(const std::string& property);
    [[nodiscard]] static Answer queryValue(const std::string& property);
};

}  // namespace zova
