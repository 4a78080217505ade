#pragma once
// One section of the progress screen ("CollectionProgressSectionListCell", dequeued as
// "collectionProgressSectionListCell"): the section's upper-cased title beside its own ring and
// status word. Filled on every reuse. Outlets are held weakly. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class CollectionSection;
class NUVRadialCompletionIndicator;

class CollectionProgressSectionListCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "CollectionProgressSectionListCell";
    static constexpr const char* ReuseIdentifier = "collectionProgressSectionListCell";

    CollectionProgressSectionListCell();
    std::string_view className() const override { return "CollectionProgressSectionListCell"; }

    static void registerLayout();

    std::shared_ptr<NUVRadialCompletionIndicator> progressIndicator() const { return progressIndicator_.lock(); }
    std::shared_ptr<platform::Label> sectionTitleLabel() const { return sectionTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> completionStatusLabel() const { return completionStatusLabel_.lock(); }

    // Title, ring and status word of the section; the word is set on every call.
    void configure(const CollectionSection& section);

    std::optional<std::string> accessibilityLabel() const override;
    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<NUVRadialCompletionIndicator> progressIndicator_;
    std::weak_ptr<platform::Label> sectionTitleLabel_;
    std::weak_ptr<platform::Label> completionStatusLabel_;
};

}  // namespace zova
