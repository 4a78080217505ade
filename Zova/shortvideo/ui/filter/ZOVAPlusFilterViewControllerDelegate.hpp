#pragma once
// Told of every change of the short-video filter sheet at once, in this order: the chosen option
// texts, then the chosen lines of business (topic ID to title). Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zova {

class ZOVAPlusFilterViewControllerDelegate {
public:
    virtual ~ZOVAPlusFilterViewControllerDelegate() = default;
    virtual void applyFilterValues(const std::vector<std::string>& selectedFilterValues) = 0;
    virtual void applyLinesOfBusiness(const std::map<std::int64_t, std::string>& linesOfBusiness) = 0;
};

}  // namespace zova
