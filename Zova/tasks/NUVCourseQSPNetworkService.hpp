#pragma once
// Keeps the course QSP package up to date: fetched when no ETag is stored or the content host's
// differs, unpacked into the QSP folder, and its ETag stored only after a good unpack. A failed
// unpack still completes without an error, with no ETag stored, so the next check fetches again.

#include <functional>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVCourseQSPNetworkService : public NUVNetworkService {
public:
    static constexpr const char* PackagePath = "public/zova_build/course_qsp_package/course_qsp_package.zip";

    // Exactly once, on the HTTP completion queue.
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;

    NUVCourseQSPNetworkService() = delete;

    static void checkForLatestCourseQSPPackageCompletion(Completion completion);
    // HEAD: no response or the stored ETag completes at once; another ETag fetches.
    static void fetchETagForCourseQSPContentCompletion(Completion completion);
    // GETs the archive's absolute address on the content host through a new API service.
    static void fetchCourseQSPPackageWithCompletion(Completion completion);
};

}  // namespace zova
