#pragma once
// The session screen's header (layout "SessionDetailHeaderView"): the session's title, place, time
// range, completed and no-show marks, description, the add-to-calendar button and, while the
// learner may not open the course, the registration-required note that can link to the event.
// Filled once from a stored session or from the stand-in record of one the learner holds none
// of. Its two actions only run the screen's closures. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class Button;
class Label;
class LayoutBuilder;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingSession;

class SessionDetailHeaderView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "SessionDetailHeaderView";
    static constexpr const char* NoShowKey = "NUV.MYEVENT.LEARNER.DERIVED.STATUS.NOSHOW";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
    static constexpr const char* AddToCalendarKey = "NUV.EVENTS.ADDTOCALENDAR.BUTTON.TITLE";
    static constexpr const char* DescriptionCaptionKey = "VST.EVENT.DESCRIPTION.TITLE";
    static constexpr const char* ChallengeRegistrationKey = "VST.EVENT.CHALLENGE.REGISTRATIONREQUIRED.TITLE";
    static constexpr const char* LinkedRegistrationKey = "VST.EVENT.REGISTRATIONREQUIRED.WITH.EVENTLINK.TITLE";
    static constexpr const char* RegistrationKey = "VST.EVENT.REGISTRATIONREQUIRED.TITLE";
    static constexpr const char* NotInvitedKey = "VST.EVENT.COURSE.NOTINVITED.MESSAGE";
    static constexpr const char* AddToCalendarAction = "addToCalendarTapped";
    static constexpr const char* ShowEventAction = "showEvent";
    static constexpr const char* TimeTemplate = "hh mm a";

    SessionDetailHeaderView();
    std::string_view className() const override { return "SessionDetailHeaderView"; }
    static void registerLayout();
    // The first top-level object of the layout, loaded for the owner; none when the layout is
    // missing or makes something else.
    static std::shared_ptr<SessionDetailHeaderView> loadFromLayout(const std::shared_ptr<platform::Object>& owner);

    std::shared_ptr<platform::Label> sessionTitleLabel() const { return sessionTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> addressLabel() const { return addressLabel_.lock(); }
    std::shared_ptr<platform::Label> sessionDateTimeLabel() const { return sessionDateTimeLabel_.lock(); }
    std::shared_ptr<platform::Button> addToCalendarButton() const { return addToCalendarButton_.lock(); }
    std::shared_ptr<platform::StackView> mainHeaderstackView() const { return mainHeaderstackView_.lock(); }
    std::shared_ptr<platform::StackView> sessionDescriptionStackView() const { return sessionDescriptionStackView_.lock(); }
    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::StackView> statusStackView() const { return statusStackView_.lock(); }
    std::shared_ptr<platform::Button> completedStatusButton() const { return completedStatusButton_.lock(); }
    std::shared_ptr<platform::Button> noShowStatusButton() const { return noShowStatusButton_.lock(); }
    std::shared_ptr<platform::Label> descriptionCaptionLabel() const { return descriptionCaptionLabel_.lock(); }
    std::shared_ptr<platform::Label> sessionDescriptionLabel() const { return sessionDescriptionLabel_.lock(); }
    std::shared_ptr<platform::Label> sessionUnavailableLabel() const { return sessionUnavailableLabel_.lock(); }

    bool showLinkToEvent = false;
    std::function<void()> addToCalendarBlock;
    std::function<void()> showEventBlock;

    // The caller sets showLinkToEvent first.
    void configure(const NUVTrainingSession& session);
    void configureUnavailable(const UnavailableSession& session);
    void addToCalendarTapped();
    void showEvent();

    // The session's time range as the header shows it: times only, the device's zone and locale;
    // empty without both times.
    static std::string timeRangeText(std::optional<std::int64_t> startMilliseconds, std::optional<std::int64_t> endMilliseconds);

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setUpAppearance();
    void showNote(const std::string& text);
    void setCalendarHidden(bool hide);

    std::weak_ptr<platform::Label> sessionTitleLabel_;
    std::weak_ptr<platform::Label> addressLabel_;
    std::weak_ptr<platform::Label> sessionDateTimeLabel_;
    std::weak_ptr<platform::Button> addToCalendarButton_;
    std::weak_ptr<platform::StackView> mainHeaderstackView_;
    std::weak_ptr<platform::StackView> sessionDescriptionStackView_;
    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::StackView> statusStackView_;
    std::weak_ptr<platform::Button> completedStatusButton_;
    std::weak_ptr<platform::Button> noShowStatusButton_;
    std::weak_ptr<platform::Label> descriptionCaptionLabel_;
    std::weak_ptr<platform::Label> sessionDescriptionLabel_;
    std::weak_ptr<platform::Label> sessionUnavailableLabel_;
    bool noteLinked_ = false;
};

}  // namespace zova
