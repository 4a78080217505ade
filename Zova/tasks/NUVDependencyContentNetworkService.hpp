#pragma once
// Keeps the dependency packages a package's manifest lists up to date, one at a time in list order:
// a package with a stored ETag is asked for its headers first and fetched only when the ETag
// changed; one without is fetched at once. A fetch removes the package's folder and ETag, stores
// the archive in the folder named after the reply's suggested file name (without its extension),
// unpacks it there and stores the reply's ETag. The first failure ends the check. A stored ETag
// counts only while the folder of the package's name is there, so a package whose folder was
// removed (or went to a folder of another name) is fetched again.
//
// A listed dependency is the address of one archive on the content host: a relative path (one
// leading "/" allowed) or an absolute URL of the environment's content host, without "..", user
// information or a network path ("//host/..."), whose last component without its extension (the
// package name, also the key of its ETag) is one plain path component. Others are refused with an
// error. In the "QA" environment every request carries the QA query item.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVDependencyContentNetworkService : public NUVNetworkService {
public:
    // Exactly once: on the HTTP completion queue, or on the caller's thread for an empty list or a
    // refused address.
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;

    NUVDependencyContentNetworkService() = delete;

    static void checkDependencyContents(const std::vector<std::string>& dependencies, Completion completion);
    static void fetchETagForDependencyContent(const std::string& dependency, Completion completion);
    static void downloadDependencyContent(const std::string& dependency, Completion completion);

    // The texts of a manifest's "dependencies" value (a list; anything else gives none), in order.
    [[nodiscard]] static std::vector<std::string> dependencyList(const std::optional<platform::Value>& dependencies);
    // The package name of an acceptable address; nothing (with the reason) for a refused one.
    [[nodiscard]] static std::optional<std::string> packageName(const std::string& dependency,
                                                                platform::Error* error = nullptr);
    // The absolute address requested for an acceptable dependency, the QA query item added in the
    // QA environment.
    [[nodiscard]] static std::optional<std::string> dependencyURLString(const std::string& dependency,
                                                                        platform::Error* error = nullptr);
};

}  // namespace zova
