#pragma once
// What a tap on a learning-path entry opens: the content-locked sheet for a locked entry (whatever
// its kind), the badge detail of the badge an entry marked "show as badge" earns, a course's
// session detail, or the entry's own detail through the entity router. The path screen calls it
// with "learningSeeAll" and the path's collection ID, For You with "learning" and 0; each keeps
// one handler for its lifetime. Without a navigation controller nothing is shown. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/Object.hpp"

namespace platform {
class NavigationController;
}

namespace zova {

class ActivityDetailPresentationController;
class ActivityEntityInfo;
class ZOVAEntity;

class LearnerPathDetailPresentationHandler : public platform::Object {
public:
    using Navigation = std::shared_ptr<platform::NavigationController>;
    using Entry = std::shared_ptr<ZOVAEntity>;

    LearnerPathDetailPresentationHandler();
    ~LearnerPathDetailPresentationHandler() override;
    std::string_view className() const override { return "LearnerPathDetailPresentationHandler"; }

    // The one entry: decides by the entry's lock, badge flag and kind (a none entry does nothing).
    void presentContentLocked(const Entry& entry, const Navigation& presenter, const std::string& eventFrom,
                              std::int64_t eventFromID);

    // The router, made on first use and kept.
    const std::shared_ptr<ActivityDetailPresentationController>& activityPresentationController();

    // The badge detail of the entry's first badge, with the entry as its up-next option: a form
    // sheet on a regular width (earned and unearned sizes), else pushed. Nothing for an entry whose
    // record is neither an asset nor a collection, or has no badge.
    void presentBadgeDetail(const ZOVAEntity& entry, const Navigation& navigation);
    // The session detail of a course: its applicable session with the link to its event, else the
    // stand-in made from the course's asset; a 540 x 750 form sheet on a regular width, else pushed.
    void presentSessionDetail(const ZOVAEntity& entry, const Navigation& navigation);

    // After an entry was handed to the router: the info, eventFrom and eventFromID it was given.
    static platform::CapturePoint<const ActivityEntityInfo&, const std::string&, std::int64_t>& routedCapture();

private:
    void presentLocked(const Navigation& navigation);

    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
};

}  // namespace zova
