#pragma once
// The table row of one quiz, survey or poll of a course (layout and reuse identifier
// "CourseQSPListCell"), filled from the item as the course stores it: the title, the completion
// (for a quiz with a result, passed or failed) and the score in per cent. An item that says
// nothing about its completion leaves the status as it was; a reused row starts with all three
// texts empty, so such an item shows no status of an earlier one. One accessibility element (a
// button) spoken as the title, the score and the status. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class CourseQSPListCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "CourseQSPListCell";
    static constexpr const char* ReuseIdentifier = "CourseQSPListCell";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
    static constexpr const char* PassedKey = "VST.EVENT.COURSE.QSP.PASSED.TITLE";
    static constexpr const char* FailedKey = "VST.EVENT.COURSE.QSP.FAILED.TITLE";
    static constexpr const char* PercentageKey = "VST.EVENT.COURSE.QSP.PERCENTAGE.TITLE";

    CourseQSPListCell();
    std::string_view className() const override { return "CourseQSPListCell"; }

    static void registerLayout();
    // A fresh row from the layout (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<CourseQSPListCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> quizTitleLabel() const { return quizTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> quizCompletionStatus() const { return quizCompletionStatus_.lock(); }
    std::shared_ptr<platform::Label> quizPercentageLabel() const { return quizPercentageLabel_.lock(); }

    // The item's "title", "isCompleted", "type", "isPassed" and "percentage".
    void configure(const platform::Dictionary& item);

    void awakeFromNib() override;
    void prepareForReuse() override;
    // Composed at each read; a label set from outside is kept by the base but never answered.
    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> quizTitleLabel_;
    std::weak_ptr<platform::Label> quizCompletionStatus_;
    std::weak_ptr<platform::Label> quizPercentageLabel_;
};

}  // namespace zova
