/*
 * Shows a table with one section per program and one row per level, under a header with the page
 * title and the learner's name and current program. Loading the header layout with the controller
 * as owner connects the labels, so viewDidLoad fills them only after that. The table callbacks all
 * read through one cached list, which keeps section and row counts in step with each other. The
 * header's height depends on its wrapped texts, so it is measured again after layout passes and
 * size transitions.
 */
#include "Zova/programs/ui/journeys/NUVAllProgramsInfoTableVC.hpp"

#include <vector>

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLearnerProgramLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/CustomHeaderView.hpp"
#include "Zova/programs/ui/journeys/NUVLevelInfoCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"

namespace zova {

namespace {

constexpr const char* SectionHeaderIdentifier = "programHeader";

std::string allProgramsText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Zero lines means no limit: long texts wrap, so the header's height depends on its width and
// can't be fixed in the layout. sizeHeaderToFit measures it.
std::shared_ptr<platform::Label> allProgramsLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::FontWeight weight,
                                                  const platform::Color& color) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

// The header is the one top-level object made here, and viewDidLoad takes the first loaded object
// as the header. Another top-level object made before it would take its place.
void buildAllProgramsHeader(platform::LayoutBuilder& build) {
    auto header = build.makeTopLevel<CustomHeaderView>();
    // A starting frame only: sizeHeaderToFit replaces the width with the table's and the height
    // with the measured one.
    header->setFrame({0, 0, 375, 160});
    header->setBackgroundColor(platform::Color::white());
    auto title = allProgramsLabel(build, platform::TextStyle::Title1, platform::FontWeight::Bold, platform::Color::black());
    auto name = allProgramsLabel(build, platform::TextStyle::Headline, platform::FontWeight::Semibold, platform::Color::black());
    auto program = allProgramsLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Semibold, platform::SystemColor::systemGray());
    auto description = allProgramsLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, platform::SystemColor::systemGray());
    auto info = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{name, program, description});
    info->setAxis(platform::LayoutAxis::Vertical);
    info->setSpacing(4);
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, info});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setSpacing(12);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    header->addSubview(stack);
    // The stack is tied to both top and bottom, so the header's height follows from its content: a
    // stack 100 high gives 20 + 100 + 12 = 132. Without the bottom constraint the measuring in
    // sizeHeaderToFit would have nothing to work from.
    platform::LayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(header->topAnchor(), 20),
        header->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 12),
        stack->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 16),
        header->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
    });
    // Name, program and description are connected twice: here to the header view, and below,
    // without a target, for the controller that loads the layout. The names are plain strings and
    // must match the ones declared in the controller's constructor.
    build.outlet(header, "userNameLabel", name);
    build.outlet(header, "programNameLabel", program);
    build.outlet(header, "programDescriptionLabel", description);
    build.outlet("allProgramsTitleLabel", title);
    build.outlet("programInfoView", info);
    build.outlet("userNameLabel", name);
    build.outlet("programNameLabel", program);
    build.outlet("programDescriptionLabel", description);
}

}  // namespace

// The outlets are weak references, as the header's view tree owns the labels. Their accessors
// return null until the header is loaded, which is why each use checks first.
NUVAllProgramsInfoTableVC::NUVAllProgramsInfoTableVC() : ListViewController(platform::ListView::Style::Plain) {
    declareOutlet("allProgramsTitleLabel", allProgramsTitleLabel_);
    declareOutlet("programInfoView", programInfoView_);
    declareOutlet("userNameLabel", userNameLabel_);
    declareOutlet("programNameLabel", programNameLabel_);
    declareOutlet("programDescriptionLabel", programDescriptionLabel_);
}

NUVAllProgramsInfoTableVC::~NUVAllProgramsInfoTableVC() = default;

// Calling this beforehand is optional for the page itself: viewDidLoad registers whichever of the
// two layouts is absent.
void NUVAllProgramsInfoTableVC::registerLayouts() {
    platform::LayoutResource::registerLayout(HeaderLayoutName, buildAllProgramsHeader);
    NUVLevelInfoCell::registerLayout();
}

// The factory makes a new controller on each call, so the cached programs are not shared between
// two openings of the page.
bool NUVAllProgramsInfoTableVC::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ForYouStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVAllProgramsInfoTableVC>(); });
}

// A separate flag marks the read as done because an empty optional is also a valid result. Testing
// the list alone would repeat a read that found nothing on each table callback. The returned
// reference points at a member and lives as long as the controller.
const std::optional<std::vector<Program>>& NUVAllProgramsInfoTableVC::userPrograms() {
    if (!programsRead_) {
        programsRead_ = true;
        // The session's list holds the learner's program entries, never this page's values:
        // the page makes them from what the store holds of the learner's programs.
        programs_ = Program::learnersStoredPrograms();
    }
    return programs_;
}

void NUVAllProgramsInfoTableVC::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto table = listView();
    table->setBackgroundColor(platform::Color::white());
    // Rows get their height from NUVLevelInfoCell::systemLayoutSizeFitting; 72 is just the
    // estimate used before a row is measured.
    table->setRowHeight(platform::ListView::AutomaticDimension);
    table->setEstimatedRowHeight(72);
    if (!platform::LayoutResource::exists(NUVLevelInfoCell::LayoutName)) NUVLevelInfoCell::registerLayout();
    table->registerCellResource(NUVLevelInfoCell::ReuseIdentifier, NUVLevelInfoCell::LayoutName);
    table->registerHeaderFooterView<platform::ListHeaderFooterView>(SectionHeaderIdentifier);
    if (!platform::LayoutResource::exists(HeaderLayoutName)) platform::LayoutResource::registerLayout(HeaderLayoutName, buildAllProgramsHeader);
    // Passing the controller as owner connects its outlets during the load, so the texts below
    // must be set after this line. If nothing is loaded, headerView is null, the table gets no
    // header and the label checks skip the texts.
    auto objects = platform::LayoutResource::load(HeaderLayoutName, shared_from_this());
    headerView = objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::View>(objects.front());
    // The scene's table header on every width.
    if (headerView) table->setTableHeaderView(headerView);
    table->setTableFooterView(std::make_shared<platform::View>());

    const auto title = allProgramsText(TitleKey);
    // Regular width replaces this title further down, while the label in the header keeps the
    // all-programs text.
    navigationItem()->setTitle(title);
    // The header carries the page's big title.
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    if (auto label = allProgramsTitleLabel()) label->setText(title);

    auto details = NUVAppSession::sharedSession().learnerDetails();
    auto current = NUVLearnerDetails::currentProgram();
    // Missing learner details clear the name instead of leaving the layout's text.
    if (auto name = userNameLabel()) name->setText(details ? details->preferredName : std::nullopt);
    if (auto program = programNameLabel())
        program->setText(current ? std::optional<std::string>(NUVLearnerProgramLocalization::levelNameWithProgramName(*current)) : std::nullopt);
    if (auto description = programDescriptionLabel()) {
        // Two levels can be absent: the program may have no description, and a description may
        // have no text. Either way the label is cleared.
        auto text = current ? current->programDescription() : std::nullopt;
        description->setText(text && text->text() ? std::optional<std::string>(*text->text()) : std::nullopt);
    }

    // Not in a window yet, the view has no size class of its own: the app's is the one it gets.
    auto sizeClass = view()->traitCollection().horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    // Judged once, at load, with the size class settled just above.
    if (sizeClass == platform::SizeClass::Regular) {
        navigationItem()->setTitle(allProgramsText(RegularTitleKey));
        if (auto info = programInfoView())
            if (auto description = programDescriptionLabel()) info->setCustomSpacing(20, description);
        table->setTableHeaderView(headerView);
        // Missing details or a missing program list count as 0. One program leaves the name and
        // program lines visible; from two on they are hidden, and the sections alone name the
        // programs.
        const auto count = details && details->learnerPrograms ? details->learnerPrograms->size() : 0;
        if (auto info = programInfoView(); info && count >= 2) info->setHidden(true);
    }
}

// Works in a fixed order: take the table's width, lay the header out at that width so the labels
// wrap as they will on screen, then measure. Measuring first would give the height for the old
// width.
void NUVAllProgramsInfoTableVC::sizeHeaderToFit() {
    auto table = listView();
    auto header = table->tableHeaderView();
    if (!header) return;
    auto frame = header->frame();
    frame.size.width = table->bounds().width();
    header->setFrame(frame);
    header->layoutIfNeeded();
    // Compressed in height at the table's width.
    const double height = header->systemLayoutSizeFitting({frame.size.width, 0}, platform::LayoutPriority::Required, 50).height;
    // This return ends the cycle with viewDidLayoutSubviews: setting the header can cause another
    // layout pass, which calls this method again. A header of 160 measured at 132 is set once; the
    // next pass finds 132 equal to 132 and stops.
    if (height == frame.size.height) return;
    frame.size.height = height;
    header->setFrame(frame);
    table->setTableHeaderView(header);
}

void NUVAllProgramsInfoTableVC::viewDidLayoutSubviews() {
    ListViewController::viewDidLayoutSubviews();
    sizeHeaderToFit();
}

// The refit reads the table's current width, so it is left to the transition's completion, when
// the new size is in place.
void NUVAllProgramsInfoTableVC::viewWillTransitionToSize(platform::Size size,
                                                         const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ListViewController::viewWillTransitionToSize(size, coordinator);
    // Weak, so that a running transition does not keep a closed page alive.
    std::weak_ptr<NUVAllProgramsInfoTableVC> weak = std::static_pointer_cast<NUVAllProgramsInfoTableVC>(shared_from_this());
    auto refit = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = weak.lock()) screen->sizeHeaderToFit();
    };
    // The empty first argument means no animation, just the completion. Without a coordinator, or
    // when it declines, no completion would come, so the header is refitted at once.
    if (!coordinator || !coordinator->animateAlongsideTransition({}, refit)) sizeHeaderToFit();
}

std::size_t NUVAllProgramsInfoTableVC::numberOfSections(platform::ListView&) {
    const auto& programs = userPrograms();
    return programs ? programs->size() : 0;
}

// A missing list or a section past its end gives 0 rows instead of an out-of-range read.
std::size_t NUVAllProgramsInfoTableVC::numberOfRows(platform::ListView&, std::size_t section) {
    const auto& programs = userPrograms();
    return programs && section < programs->size() ? (*programs)[section].levels.size() : 0;
}

// A dequeued cell is returned in every case; it stays unfilled when its class, section or row does
// not fit. The list is tested before its size is read, so the order of the conditions matters.
std::shared_ptr<platform::ListCell> NUVAllProgramsInfoTableVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(NUVLevelInfoCell::ReuseIdentifier, path);
    const auto& programs = userPrograms();
    if (auto row = std::dynamic_pointer_cast<NUVLevelInfoCell>(cell); row && programs && path.section < programs->size()) {
        const auto& levels = (*programs)[path.section].levels;
        if (path.row < levels.size()) row->configure(levels[path.row]);
    }
    return cell;
}

// Text, font and colour are set on each call because the view may be a reused one. A section
// without a title gets an empty text, which clears the former one.
std::shared_ptr<platform::View> NUVAllProgramsInfoTableVC::viewForHeader(platform::ListView& list, std::size_t section) {
    auto header = list.dequeueReusableHeaderFooterView(SectionHeaderIdentifier);
    if (!header) return nullptr;
    const auto& programs = userPrograms();
    auto label = header->textLabel();
    label->setText(programs && section < programs->size() ? (*programs)[section].title.value_or("") : std::string());
    label->setFont(platform::Font::systemFont(20, platform::FontWeight::Semibold));
    label->setTextColor(platform::Color::black());
    return header;
}

// The footer is a thin grey rule that separates the sections. Its height and the one
// heightForFooter reports come from the same constant, so change them together.
std::shared_ptr<platform::View> NUVAllProgramsInfoTableVC::viewForFooter(platform::ListView&, std::size_t) {
    auto line = std::make_shared<platform::View>();
    line->setFrame({0, 0, 0, SectionFooterHeight});
    line->setBackgroundColor(platform::Color::lightGray());
    return line;
}

}  // namespace zova
