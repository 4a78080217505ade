/*
 * Builds the course header from stacks of labels under a picture and fills it from either kind of
 * course. The layout builder makes and connects the views, awakeFromNib then sets the fixed
 * captions and spacing, and a configure call fills in the course and starts the picture. The
 * picture is read from a file named by the course ID, or fetched and then read from that same
 * file. imageCourseID_ joins the two halves of a fetch: it is set when a picture is asked for and
 * compared when the answer arrives.
 */
#include "Zova/events/ui/course/CourseDetailHeaderView.hpp"

#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Height as a share of width: a header 375 wide gets a picture about 211 high.
constexpr double CourseHeaderImageAspect = 9.0 / 16.0;
constexpr double CourseHeaderMargin = 16;

std::string courseHeaderText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Makes a label that follows the user's text size and wraps without a line limit, so the header's
// height depends on its width and its texts. The controller measures it again for that reason.
std::shared_ptr<platform::Label> courseHeaderLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::FontWeight weight,
                                             platform::Color color) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

// Stacks the views vertically and stretches them to the stack's full width, which gives the
// wrapping labels a width to wrap at.
std::shared_ptr<platform::StackView> courseHeaderStack(platform::LayoutBuilder& build, std::vector<std::shared_ptr<platform::View>> views,
                                                 double spacing) {
    auto stack = build.make<platform::StackView>(std::move(views));
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setSpacing(spacing);
    stack->setAlignment(platform::StackView::Alignment::Fill);
    return stack;
}

}  // namespace

// Each name must be the one build passes to build.outlet. The members are weak, so every user of
// an accessor in this class checks for null first.
CourseDetailHeaderView::CourseDetailHeaderView() {
    declareOutlet("courseImageView", courseImageView_);
    declareOutlet("courseTitleLabel", courseTitleLabel_);
    declareOutlet("courseDurationLabel", courseDurationLabel_);
    declareOutlet("courseDescriptionStackView", courseDescriptionStackView_);
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("mainHeaderstackView", mainHeaderstackView_);
    declareOutlet("descriptionCaptionLabel", descriptionCaptionLabel_);
    declareOutlet("courseDescriptionLabel", courseDescriptionLabel_);
    declareOutlet("courseCaptionLabel", courseCaptionLabel_);
    declareOutlet("accessLabel", accessLabel_);
}

// Works in a fixed order: views first, then stacks, then both parts into the header, then the
// constraints that need a common ancestor, and the outlets last.
std::shared_ptr<CourseDetailHeaderView> CourseDetailHeaderView::build(platform::LayoutBuilder& build) {
    auto header = build.makeTopLevel<CourseDetailHeaderView>();
    // Only a starting size; the real height follows from the constraints once the header is fitted
    // in its table.
    header->setFrame({0, 0, 375, 420});
    header->setBackgroundColor(platform::SystemColor::systemGroupedBackground());

    auto image = build.make<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill scales the picture until it covers the view, so parts of it can reach past the
    // edges and have to be cut off.
    image->setClipsToBounds(true);
    // Shown while the picture is missing or still on its way.
    image->setBackgroundColor(platform::SystemColor::systemGray5());
    image->setTranslatesAutoresizingMaskIntoConstraints(false);

    const auto secondary = platform::SystemColor::secondaryLabel();
    auto caption = courseHeaderLabel(build, platform::TextStyle::Footnote, platform::FontWeight::Semibold, secondary);
    auto title = courseHeaderLabel(build, platform::TextStyle::Title2, platform::FontWeight::Bold, platform::SystemColor::label());
    auto duration = courseHeaderLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, secondary);
    auto access = courseHeaderLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Semibold, platform::SystemColor::systemRed());
    // The order of the list is the order on screen. A hidden label takes no room in its stack, so
    // a missing duration or note leaves no gap.
    auto mainStack = courseHeaderStack(build, {caption, title, duration, access}, 4);

    auto descriptionCaption = courseHeaderLabel(build, platform::TextStyle::Footnote, platform::FontWeight::Semibold, secondary);
    auto description = courseHeaderLabel(build, platform::TextStyle::Body, platform::FontWeight::Regular, platform::SystemColor::label());
    auto descriptionStack = courseHeaderStack(build, {descriptionCaption, description}, 4);

    // Two groups 16 apart, each with its own spacing of 4, so the description moves as one block.
    auto root = courseHeaderStack(build, {mainStack, descriptionStack}, 16);
    root->setTranslatesAutoresizingMaskIntoConstraints(false);

    header->addSubview(image);
    header->addSubview(root);
    auto imageHeight = image->heightAnchor().constraintEqualTo(image->widthAnchor(), CourseHeaderImageAspect, 0);
    // Gives way while the header is measured at a width it does not keep.
    imageHeight->setPriority(999);
    // The texts keep to the readable width, while the picture runs from edge to edge.
    auto readable = header->readableContentGuide();
    // The chain from the header's top through picture and texts to its bottom is unbroken, and
    // that is what lets the header be measured from its content.
    platform::LayoutConstraint::activate({
        image->topAnchor().constraintEqualTo(header->topAnchor()),
        image->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
        header->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
        imageHeight,
        root->topAnchor().constraintEqualTo(image->bottomAnchor(), CourseHeaderMargin),
        root->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
        readable->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        // The description keeps its distance from the rows below.
        header->bottomAnchor().constraintEqualTo(root->bottomAnchor(), SpacingAfterDescription),
    });

    build.outlet(header, "courseImageView", image);
    build.outlet(header, "courseTitleLabel", title);
    build.outlet(header, "courseDurationLabel", duration);
    build.outlet(header, "courseDescriptionStackView", descriptionStack);
    build.outlet(header, "rootStackView", root);
    build.outlet(header, "mainHeaderstackView", mainStack);
    build.outlet(header, "descriptionCaptionLabel", descriptionCaption);
    build.outlet(header, "courseDescriptionLabel", description);
    build.outlet(header, "courseCaptionLabel", caption);
    build.outlet(header, "accessLabel", access);
    return header;
}

// The returned pointer is not needed, as the builder collects what it makes. The header comes
// first in the load, and the controller relies on this by taking the front object.
void CourseDetailHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& builder) { (void)build(builder); });
}

// Sets what does not depend on a course. It needs the outlets connected, and it skips whatever
// part is missing.
void CourseDetailHeaderView::awakeFromNib() {
    if (auto stack = mainHeaderstackView()) {
        // Overrides the stack's spacing of 4 after these two labels only: 10 follows the title and
        // 11 the duration.
        if (auto title = courseTitleLabel()) stack->setCustomSpacing(SpacingAfterTitle, title);
        if (auto duration = courseDurationLabel()) stack->setCustomSpacing(SpacingAfterDuration, duration);
    }
    if (auto root = rootStackView())
        if (auto description = courseDescriptionStackView()) root->setCustomSpacing(SpacingAfterDescription, description);
    if (auto title = courseTitleLabel()) {
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2, platform::FontWeight::Bold));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto caption = courseCaptionLabel()) caption->setText(courseHeaderText(CourseCaptionKey));
    if (auto caption = descriptionCaptionLabel()) caption->setText(courseHeaderText(DescriptionCaptionKey));
    // Hidden until configure knows whether the course is accessible, so the note does not show on
    // an unfilled header.
    if (auto access = accessLabel()) access->setHidden(true);
}

// Tests whether a value is present, not its size: 90 puts "90" into the localized template, 0
// would still show a line, and no value hides the label and clears its text.
void CourseDetailHeaderView::showDuration(std::optional<std::int64_t> minutes) {
    auto label = courseDurationLabel();
    if (!label) return;
    // A course without a duration shows no empty line.
    label->setHidden(!minutes);
    label->setText(minutes ? std::optional<std::string>(platform::TextTemplate::fill(courseHeaderText(DurationKey), {std::to_string(*minutes)}))
                           : std::nullopt);
}

// Fills every course-dependent part, so the header can be filled again for another course.
void CourseDetailHeaderView::configure(const NUVTrainingCourse& course) {
    if (auto title = courseTitleLabel()) title->setText(course.title());
    showDuration(course.courseDuration());
    if (auto access = accessLabel()) {
        // The note is the reverse of access: an accessible course hides and clears it, any other
        // shows the registration text.
        const bool accessible = course.isAccessible();
        access->setHidden(accessible);
        access->setText(accessible ? std::nullopt : std::optional<std::string>(courseHeaderText(RegistrationRequiredKey)));
    }
    // Plain text, as the back end sends it.
    if (auto description = courseDescriptionLabel()) description->setText(course.titleDesc());
    // A course without an ID is looked up as 0, and 0 is then also the ID a fetched answer must
    // carry.
    loadCourseImage(course.courseID().value_or(0), course.portraitImageURL());
}

// The record has no access state, so the note is hidden, also when an earlier course had shown it.
void CourseDetailHeaderView::configure(const UnavailableCourse& course) {
    if (auto title = courseTitleLabel()) title->setText(course.title);
    if (auto description = courseDescriptionLabel()) description->setText(course.titleDesc);
    showDuration(course.courseDuration);
    if (auto access = accessLabel()) access->setHidden(true);
    loadCourseImage(course.courseID, course.imageURL);
}

// Tries the file first and returns on success; the fetch starts only when the file gives no image
// and there is an address.
void CourseDetailHeaderView::loadCourseImage(std::int64_t courseID, const std::optional<std::string>& imageURL) {
    // Set before any return below, so that an answer still under way for an earlier course no
    // longer matches.
    imageCourseID_ = courseID;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // An empty string stands for "no path" from here on, both in the test below and in
    // showDownloadedImage.
    const std::string path = fetcher.imagePathForType(NUVImageTypeCourse, courseID).value_or(std::string());
    if (!path.empty())
        if (auto image = platform::Image::imageWithContentsOfFile(path)) {
            if (auto view = courseImageView()) view->setImage(std::move(image));
            return;
        }
    if (!imageURL) return;
    // The fetch holds the header weakly, so a closed screen can go away while the download runs.
    // shared_from_this requires that the header is already owned by a shared_ptr.
    std::weak_ptr<CourseDetailHeaderView> weak = std::static_pointer_cast<CourseDetailHeaderView>(shared_from_this());
    // The image passed to the callback is not used. The header reads the file at the path worked
    // out above, so this depends on the fetcher having stored the picture there.
    fetcher.fetchImageURL(imageURL, NUVImageTypeCourse, courseID,
                          [weak, courseID, path](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // An answer without an item ID, or for another item, is dropped
                              // before any work is queued.
                              if (!itemID || *itemID != courseID) return;
                              // Views may be touched on the main thread only, so the rest is
                              // queued there and the header is looked up again when it runs.
                              platform::DispatchQueue::main()->async([weak, courseID, path] {
                                  if (auto header = weak.lock()) header->showDownloadedImage(courseID, path);
                              });
                          });
}

// The course is compared again because the header may have been refilled in the meantime. Filled
// for 9813 and then for 9814, it drops the late answer for 9813.
void CourseDetailHeaderView::showDownloadedImage(std::int64_t courseID, const std::string& path) {
    // Filled again for another course while the download ran: not this picture's place.
    if (imageCourseID_ != courseID || path.empty()) return;
    auto view = courseImageView();
    if (!view) return;
    view->setImage(platform::Image::imageWithContentsOfFile(path));
}

// "picture=shown" means an image is set, not that it belongs to the course named next to it. The
// course ID is left out until a picture has been asked for.
void CourseDetailHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    auto view = courseImageView();
    node.addWord(std::string("picture=") + (view && view->image() ? "shown" : "none"));
    if (imageCourseID_) node.addWord("courseID=" + std::to_string(*imageCourseID_));
}

}  // namespace zova
