#pragma once
// The pager over the fixture store as the toolbar state sees it: what its bottom toolbar and its
// title show, and a course's event stored so that its page finds one.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace toolbarstatetest {

// One stored asset as the toolbar cases describe it.
inline pagertest::PagerAsset toolbarAsset(std::int64_t id, std::string type, std::int64_t published = 0, bool downloaded = false,
                                          bool certification = false) {
    pagertest::PagerAsset asset;
    asset.id = id;
    asset.published = published;
    if (type == "COURSE" || type == "RECOMMENDATION") asset.resourceType = type;
    asset.type = std::move(type);
    asset.downloaded = downloaded;
    asset.certification = certification;
    return asset;
}

class ToolbarStateTest : public pagertest::PagerTest {
protected:
    // A registered upcoming event teaching the course.
    void storeCourseEvent(std::int64_t courseID) {
        auto event = main()->insert<zova::NUVTrainingEvent>();
        event->setEventID(courseID + 50000);
        event->setLearnerID(eventtest::Learner);
        event->setStatus(std::string("registered"));
        event->setStartDate(eventtest::Now + 2 * eventtest::Day);
        event->setEndDate(eventtest::Now + 3 * eventtest::Day);
        auto session = main()->insert<zova::NUVTrainingSession>();
        session->setSessionID(courseID + 60000);
        auto course = main()->insert<zova::NUVTrainingCourse>();
        course->setCourseID(courseID);
        session->setCourse(course);
        event->sessions().add(session);
        store().saveContext(main());
    }

    std::vector<std::shared_ptr<platform::BarButtonItem>> toolbarItems() const {
        auto bar = pager_ ? pager_->toolBar() : nullptr;
        return bar ? bar->items() : std::vector<std::shared_ptr<platform::BarButtonItem>>{};
    }
    bool inToolbar(const std::shared_ptr<platform::BarButtonItem>& item) const {
        auto items = toolbarItems();
        return item && std::find(items.begin(), items.end(), item) != items.end();
    }
    // The page counter's text (none without a label title).
    std::string titleText() const {
        auto item = pager_ ? pager_->titleItem() : nullptr;
        auto label = item ? std::dynamic_pointer_cast<platform::Label>(item->customView()) : nullptr;
        return label && label->text() ? *label->text() : std::string("<none>");
    }
};

}  // namespace toolbarstatetest
