/*
 * Turns an application's four texts into a keyed archive and back, and registers the decoder under
 * the archived class name. Encoding and decoding must use the same keys, or archives already
 * stored can no longer be read in full.
 */
#include "Trackline/model/ApplicationInfo.hpp"

#include <mutex>

#include "Trackline/support/BundleFacts.hpp"

namespace trackline {

ApplicationInfo::ApplicationInfo(std::optional<std::string> appName, std::string appId, std::string bizArea,
                                 std::string bizAreaId)
    : appName_(appName ? std::move(*appName) : bundleName()),
      appId_(std::move(appId)),
      bizArea_(std::move(bizArea)),
      bizAreaId_(std::move(bizAreaId)) {}

std::shared_ptr<ApplicationInfo> ApplicationInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto appName = coder.text("appName");
    auto appId = coder.text("appId");
    auto bizArea = coder.text("bizArea");
    auto bizAreaId = coder.text("bizAreaId");
    // Only appName may be missing, because the constructor can put the bundle's name in its place;
    // the other three have no substitute.
    if (!appId || !bizArea || !bizAreaId) return nullptr;
    return std::make_shared<ApplicationInfo>(std::move(appName), std::move(*appId), std::move(*bizArea),
                                             std::move(*bizAreaId));
}

void ApplicationInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("appName", appName_);
    coder.encode("appId", appId_);
    coder.encode("bizArea", bizArea_);
    coder.encode("bizAreaId", bizAreaId_);
}

void ApplicationInfo::registerArchiveClass() {
    static std::once_flag once;
    // Concurrent callers wait here until the first one has registered the class, and later calls
    // do nothing.
    std::call_once(once, [] {
        platform::KeyedArchive::registerClass(ArchiveClassName, [](platform::KeyedUnarchiver& coder) {
            return std::static_pointer_cast<platform::Archivable>(initWithCoder(coder));
        });
    });
}

}  // namespace trackline
