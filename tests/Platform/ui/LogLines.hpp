#pragma once
// The lines the toolkit logs under "ui" while it lives.

#include <string>
#include <vector>

#include "Platform/runtime/Log.hpp"

namespace zovatest {

class UiLogLines {
public:
    UiLogLines() {
        platform::Log::setSink([this](const platform::Log::Entry& entry) {
            if (entry.category == "ui") lines.emplace_back(entry.text);
        });
    }
    ~UiLogLines() { platform::Log::setSink({}); }
    UiLogLines(const UiLogLines&) = delete;
    UiLogLines& operator=(const UiLogLines&) = delete;
    std::vector<std::string> lines;
};

}  // namespace zovatest
