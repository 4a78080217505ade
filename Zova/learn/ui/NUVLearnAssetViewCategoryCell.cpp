/*
 * Shows one learn category in a list row: a small picture and a title beside it. Filling the row
 * records the category and sets the title at once; a stored picture is read on a background queue
 * and handed back to the main queue, where it is shown only if the row still holds the same
 * category. Without a stored file the placeholder goes in directly. Views are touched on the main
 * queue, so initCategory has to be called there.
 */
#include "Zova/learn/ui/NUVLearnAssetViewCategoryCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowPicture.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

NUVLearnAssetViewCategoryCell::NUVLearnAssetViewCategoryCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("categoryImage", categoryImage_);
    declareOutlet("categoryTitle", categoryTitle_);
    setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    // That background is light in either appearance: the title resolves for it.
    setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Light);
    if (!NUVDeviceAdditions::isTavix()) setSelectionStyle(SelectionStyle::None);
}

void NUVLearnAssetViewCategoryCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVLearnAssetViewCategoryCell>();
        cell->setFrame({0, 0, 375, 64});
        auto content = cell->contentView();
        auto image = build.make<platform::ImageView>(nullptr);
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(4);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::systemFont(17));
        title->setTextColor(platform::SystemColor::label());
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        // The 64-point row leaves 8 points above and below the 48-point picture. The title starts
        // at 15 + 48 + 12 = 75; its trailing edge is only a limit, so in a 375-wide row it may
        // take up to 285 points, while a short title stays at its own width.
        platform::LayoutConstraint::activate({image->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 15),
                                              image->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
                                              image->widthAnchor().constraintEqualToConstant(48),
                                              image->heightAnchor().constraintEqualToConstant(48),
                                              title->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
                                              title->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
                                              content->trailingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 15)});
        build.outlet(cell, "categoryImage", image);
        build.outlet(cell, "categoryTitle", title);
    });
}

void NUVLearnAssetViewCategoryCell::awakeFromNib() { ListCell::awakeFromNib(); }

void NUVLearnAssetViewCategoryCell::prepareForReuse() {
    ListCell::prepareForReuse();
    // The next picture may arrive later from the background read; clearing keeps the previous
    // category's picture from showing in the meantime.
    if (auto image = categoryImage()) image->setImage(nullptr);
}

void NUVLearnAssetViewCategoryCell::initCategory(const std::shared_ptr<NUVLearnAssetCategory>& category) {
    // Stored before anything else, because the late picture is checked against it.
    category_ = category;
    if (!category) return;
    if (auto title = categoryTitle()) title->setText(category->title());
    auto path = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeCategory, category->categoryID().value_or(0));
    auto placeholder = NUVLearnPersistentService::learnAssetCategoryPlaceholder();
    // Nothing to read, so the placeholder is set now, without a trip through the queues. A file
    // that vanishes after this check still ends at the placeholder, since picture() tests again.
    if (!path || !platform::FileManager::defaultManager().fileExists(*path)) {
        if (auto image = categoryImage()) image->setImage(NUVLearnAssetRowPicture::picture(std::nullopt, placeholder, "learnAssetCategoryPlaceholder"));
        return;
    }
    // Read off the main thread; shown only while this row still shows the category.
    std::weak_ptr<NUVLearnAssetViewCategoryCell> weak = std::static_pointer_cast<NUVLearnAssetViewCategoryCell>(shared_from_this());
    // Both are captured weakly, so a pending read by itself keeps neither the row nor the category
    // alive; the category is looked at again only on the main queue.
    std::weak_ptr<NUVLearnAssetCategory> asked = category;
    platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Background)->async([weak, asked, path, placeholder] {
        auto picture = NUVLearnAssetRowPicture::picture(path, placeholder, "learnAssetCategoryPlaceholder");
        platform::DispatchQueue::main()->async([weak, asked, picture] {
            auto self = weak.lock();
            // Say the row asks for A, is reused for B, and then A's picture arrives: category_ is
            // B by now, so A's picture is dropped and B's own fill supplies the picture.
            if (!self || self->category_ != asked.lock()) return;
            if (auto image = self->categoryImage()) image->setImage(picture);
        });
    });
}

}  // namespace zova
