// The page's layout file: the video and its still fill the page; close at the top left, full
// screen and options at the top right; play, pause and replay in the middle with the related
// panel under them; the caption box above the title; the title at the bottom left with "more"
// over its last line and the like button beside it.

#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/ResourceImageView.hpp"

namespace zova {

namespace {

// Builds the short-video page in code: registerLayout stores a builder under a name, and
// loadFromLayout later runs it and hands back the finished cell. The builder makes the views from
// back to front, ties them together with constraints, then attaches them to the cell by name.
// declareOutlets holds the other half of that link, tying the same names to the cell's members and
// its tap handlers to action names. The layout must be registered before a load, and a name
// changed on one side must be changed on the other. Three constraints start with default values
// and are handed to the cell along with the views.
constexpr double Margin = 16;
constexpr double SmallButton = 40;
constexpr double CentreButton = 64;

// Adds a plain view that covers its parent edge to edge. The order inside matters: the
// autoresizing mask is switched off first, or it would add constraints of its own that clash with
// these, and the view joins its parent before activation because a constraint needs both views in
// one hierarchy.
std::shared_ptr<platform::View> pinnedView(platform::LayoutBuilder& build, const std::shared_ptr<platform::View>& parent) {
    auto view = build.make<platform::View>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    platform::LayoutConstraint::activate({view->topAnchor().constraintEqualTo(parent->topAnchor()),
                                          view->leadingAnchor().constraintEqualTo(parent->leadingAnchor()),
                                          parent->trailingAnchor().constraintEqualTo(view->trailingAnchor()),
                                          parent->bottomAnchor().constraintEqualTo(view->bottomAnchor())});
    return view;
}

// A square backdrop with a white symbol button filling it.
std::pair<std::shared_ptr<platform::View>, std::shared_ptr<platform::Button>> roundButton(platform::LayoutBuilder& build,
                                                                                        const std::shared_ptr<platform::View>& parent,
                                                                                        double side, const char* symbol,
                                                                                        double pointSize) {
    // The container and the button are returned as a pair because the cell gets an outlet to both.
    // Placing is left to the caller: this fixes the size and what lies inside, so a container
    // without position constraints from outside would have no defined place.
    auto container = build.make<platform::View>();
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Alpha 0 makes the backdrop fully clear at first, so the symbol alone is seen until something
    // gives the container a colour.
    container->setBackgroundColor(platform::Color(0, 0, 0, 0));
    parent->addSubview(container);
    auto button = build.make<platform::Button>();
    button->setImage(platform::systemImageNamed(symbol, platform::SymbolConfiguration::withPointSize(pointSize, platform::FontWeight::Semibold)));
    button->setTintColor(platform::Color::white());
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(button);
    // The side is set on the container and the button follows through its four edges, so changing
    // the container's size resizes the tap area too. The symbol keeps its own point size.
    platform::LayoutConstraint::activate({container->widthAnchor().constraintEqualToConstant(side),
                                          container->heightAnchor().constraintEqualToConstant(side),
                                          button->topAnchor().constraintEqualTo(container->topAnchor()),
                                          button->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
                                          container->trailingAnchor().constraintEqualTo(button->trailingAnchor()),
                                          container->bottomAnchor().constraintEqualTo(button->bottomAnchor())});
    return {container, button};
}

// Makes a label for the related panel with up to two lines; the header and the time cut that to
// one. Following the user's text size works because the font is a preferred text style. Neither a
// parent nor the autoresizing switch is set here, since the stack view that receives the label
// takes care of both.
std::shared_ptr<platform::Label> panelLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::Color color) {
    auto label = build.make<platform::Label>();
    label->setFont(platform::Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(2);
    return label;
}

}  // namespace

// Registers the builder without building anything yet. The lambda captures nothing, so it does not
// depend on any cell being alive when it runs, and each run makes a new set of views.
void ZOVAPlusScrollViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The 390 by 844 frame is a starting size. What follows hangs on the content view's edges
        // and centre, so the page adapts when the cell is given another size. The numbers quoted
        // in the comments below use this one.
        auto cell = build.makeTopLevel<ZOVAPlusScrollViewCell>(platform::Rect{0, 0, 390, 844});
        auto content = cell->contentView();
        content->setBackgroundColor(platform::Color::black());

        // The page is the common parent of what is drawn over the video. Later subviews lie above
        // earlier ones, so the order from here on is also the stacking order: still, video,
        // overlay, round buttons, panel, title, like button, captions.
        auto page = pinnedView(build, content);
        page->setClipsToBounds(true);
        auto still = build.make<platform::ImageView>();
        // Aspect fill scales by the larger ratio and crops the rest. A 1600 by 900 still on a 390
        // by 844 page is scaled by 844 / 900, about 0.94, and becomes roughly 1500 wide, of which
        // the middle 390 is seen. Without clipping the sides would spill over the neighbouring
        // pages.
        still->setContentMode(platform::ContentMode::ScaleAspectFill);
        still->setClipsToBounds(true);
        still->setTranslatesAutoresizingMaskIntoConstraints(false);
        page->addSubview(still);
        platform::LayoutConstraint::activate({still->topAnchor().constraintEqualTo(page->topAnchor()),
                                              still->leadingAnchor().constraintEqualTo(page->leadingAnchor()),
                                              page->trailingAnchor().constraintEqualTo(still->trailingAnchor()),
                                              page->bottomAnchor().constraintEqualTo(still->bottomAnchor())});
        // Added after the still, so whatever the video view draws covers it, and the still shows
        // through while the video view is empty and clear.
        auto video = pinnedView(build, page);
        // Lies above the picture but below the controls, which are added later, so it dims the
        // video and leaves the buttons at full brightness. It starts hidden, and with interaction
        // off it takes no touches from the views beneath when it is shown.
        auto overlay = pinnedView(build, page);
        overlay->setBackgroundColor(platform::Color(0, 0, 0, 0.45));
        overlay->setHidden(true);
        overlay->setUserInteractionEnabled(false);

        auto [closeContainer, close] = roundButton(build, page, SmallButton, "xmark", 16);
        // Kept clear of the screen's edges by the window's insets (set by the cell's layout), not by
        // the page's own safe area, which shrinks to the visible part of a page half scrolled away.
        auto closeTop = closeContainer->topAnchor().constraintEqualTo(page->topAnchor(), ChromeTopSpacing);
        // The options and full screen buttons take their top from the close button's container, so
        // the one top constraint kept for the cell moves the whole row.
        auto [menuContainer, menu] = roundButton(build, page, SmallButton, "ellipsis.circle.fill", 16);
        auto [fullContainer, full] = roundButton(build, page, SmallButton, "arrow.up.left.and.arrow.down.right", 15);
        auto [playContainer, play] = roundButton(build, page, CentreButton, "play.fill", 26);
        auto [pauseContainer, pause] = roundButton(build, page, CentreButton, "pause.fill", 26);
        auto [replayContainer, replayButton] = roundButton(build, page, CentreButton, "arrow.clockwise", 26);
        // The pause symbol does not take taps itself: a touch on it goes to its container and on
        // to whatever handles touches further up the page.
        pause->setUserInteractionEnabled(false);
        // Trailing and bottom constraints are written from the parent to the child so that a
        // positive constant is an inset. Across a 390 wide page close spans 16 to 56, options 334
        // to 374 and full screen, 12 to its left, 282 to 322. Play, pause and replay share one
        // centre and one size, so changing which of them is visible does not shift anything.
        platform::LayoutConstraint::activate(
            {closeTop,
             closeContainer->leadingAnchor().constraintEqualTo(page->leadingAnchor(), Margin),
             menuContainer->topAnchor().constraintEqualTo(closeContainer->topAnchor()),
             page->trailingAnchor().constraintEqualTo(menuContainer->trailingAnchor(), Margin),
             fullContainer->topAnchor().constraintEqualTo(closeContainer->topAnchor()),
             menuContainer->leadingAnchor().constraintEqualTo(fullContainer->trailingAnchor(), 12),
             playContainer->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
             playContainer->centerYAnchor().constraintEqualTo(page->centerYAnchor()),
             pauseContainer->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
             pauseContainer->centerYAnchor().constraintEqualTo(page->centerYAnchor()),
             replayContainer->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
             replayContainer->centerYAnchor().constraintEqualTo(page->centerYAnchor())});

        // The related panel under the replay button: the image beside the header, title and time.
        auto panel = build.make<platform::View>();
        // The panel hangs from the replay container by a plain constraint, and a hidden view still
        // takes part in such constraints, so its place holds whether or not replay is visible.
        panel->setTranslatesAutoresizingMaskIntoConstraints(false);
        panel->setHidden(true);
        page->addSubview(panel);
        auto collectionImage = build.make<CollectionImageView>();
        auto resourceImage = build.make<ResourceImageView>();
        // The two pictures have different types, so both are cast to View to share one list. The
        // fixed 96 by 64 size keeps a large picture from stretching the panel.
        for (const std::shared_ptr<platform::View>& image : {std::static_pointer_cast<platform::View>(collectionImage),
                                                             std::static_pointer_cast<platform::View>(resourceImage)})
            platform::LayoutConstraint::activate({image->widthAnchor().constraintEqualToConstant(96),
                                                  image->heightAnchor().constraintEqualToConstant(64)});
        // A stack view leaves hidden arranged views out of its layout. With one of the two
        // pictures hidden the column is 64 high; with both visible it would be 128.
        auto images = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{collectionImage, resourceImage});
        images->setAxis(platform::LayoutAxis::Vertical);
        images->setAlignment(platform::StackView::Alignment::Leading);
        // As wide as its picture: the texts take the rest of the row.
        images->widthAnchor().constraintEqualToConstant(96)->setActive(true);
        auto header = panelLabel(build, platform::TextStyle::Caption1, platform::Color(1, 1, 1, 0.75));
        header->setNumberOfLines(1);
        auto title = panelLabel(build, platform::TextStyle::Headline, platform::Color::white());
        auto time = panelLabel(build, platform::TextStyle::Footnote, platform::Color(1, 1, 1, 0.75));
        time->setNumberOfLines(1);
        auto topSpacer = build.make<platform::View>();
        auto bottomSpacer = build.make<platform::View>();
        // The spacers centre the texts beside a taller image and take nothing otherwise: without
        // a height of their own one of them took the page's height.
        auto spacersEqual = bottomSpacer->heightAnchor().constraintEqualTo(topSpacer->heightAnchor());
        // The zero height is a wish at priority 250, while the equal heights are required. When
        // the column has to be taller than its texts the wish gives way and the extra is shared
        // evenly: 20 spare points become 10 above and 10 below.
        auto spacerCollapsed = topSpacer->heightAnchor().constraintEqualToConstant(0);
        spacerCollapsed->setPriority(250);
        platform::LayoutConstraint::activate({spacersEqual, spacerCollapsed});
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{topSpacer, header, title, time, bottomSpacer});
        labels->setAxis(platform::LayoutAxis::Vertical);
        // The spacing also applies next to the spacers. With five visible views there are four
        // gaps, 8 points in total, of which 2 lie above the header and 2 below the time even when
        // the spacers have no height.
        labels->setSpacing(2);
        auto panelContent = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{images, labels});
        panelContent->setSpacing(12);
        panelContent->setAlignment(platform::StackView::Alignment::Center);
        // An outer vertical stack around the picture and text row. Its edges are what the panel is
        // pinned to, so the row itself can be rearranged through its own outlet without touching
        // the panel's constraints.
        auto panelStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{panelContent});
        panelStack->setAxis(platform::LayoutAxis::Vertical);
        panelStack->setTranslatesAutoresizingMaskIntoConstraints(false);
        panel->addSubview(panelStack);
        // No height is given: the panel is as tall as its stack plus 12 above and below. On the
        // 390 by 844 page replay ends at 454, so the panel starts at 486. It is 326 wide, its
        // stack 302, and after the 96 picture and the 12 gap the texts get 194.
        platform::LayoutConstraint::activate(
            {panel->topAnchor().constraintEqualTo(replayContainer->bottomAnchor(), 32),
             panel->leadingAnchor().constraintEqualTo(page->leadingAnchor(), 32),
             page->trailingAnchor().constraintEqualTo(panel->trailingAnchor(), 32),
             panelStack->topAnchor().constraintEqualTo(panel->topAnchor(), 12),
             panelStack->leadingAnchor().constraintEqualTo(panel->leadingAnchor(), 12),
             panel->trailingAnchor().constraintEqualTo(panelStack->trailingAnchor(), 12),
             panel->bottomAnchor().constraintEqualTo(panelStack->bottomAnchor(), 12)});

        // The title and "more": the text view fills its own container from the top left, so the
        // button's frame there is also where it sits in the text.
        auto description = build.make<platform::View>();
        description->setTranslatesAutoresizingMaskIntoConstraints(false);
        page->addSubview(description);
        // The text view is read-only and has no background, so the video stays visible behind the
        // title. Its height comes from the constraint made below, which the cell receives as an
        // outlet.
        auto text = build.make<platform::TextView>();
        text->setEditable(false);
        text->setTextColor(platform::Color::white());
        text->setBackgroundColor(std::nullopt);
        text->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        text->setTranslatesAutoresizingMaskIntoConstraints(false);
        description->addSubview(text);
        // Added after the text view so that it is drawn over the text and gets the tap first. It
        // starts hidden, and no title is set here.
        auto more = build.make<platform::Button>();
        more->setTitleColor(platform::Color::white());
        more->setTranslatesAutoresizingMaskIntoConstraints(false);
        more->setHidden(true);
        description->addSubview(more);

        // The like control has two layers: the thumb and count, which are what the user sees, and
        // a button without title or image stretched over them. The button is added last, so a tap
        // anywhere in the container reaches it.
        auto likeContainer = build.make<platform::View>();
        likeContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
        page->addSubview(likeContainer);
        auto thumbs = build.make<platform::View>();
        auto thumb = build.make<platform::ImageView>();
        thumb->setTintColor(platform::Color::white());
        thumb->setContentMode(platform::ContentMode::ScaleAspectFit);
        thumb->setTranslatesAutoresizingMaskIntoConstraints(false);
        thumbs->addSubview(thumb);
        // The ring is 40 across around a 24 point thumb, so it reaches 8 points past the thumb's
        // box on each side. It is attached by its centre alone and therefore does not push the
        // count away, and the thumb's box must stay unclipped for it to be seen whole.
        auto ring = build.make<platform::View>();
        ring->setTranslatesAutoresizingMaskIntoConstraints(false);
        ring->setUserInteractionEnabled(false);
        thumbs->addSubview(ring);
        auto count = build.make<platform::Label>();
        count->setTextColor(platform::Color::white());
        count->setAdjustsFontForContentSizeCategory(true);
        // The thumb over its count: the width follows the count's text.
        auto likeStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{thumbs, count});
        likeStack->setAxis(platform::LayoutAxis::Vertical);
        likeStack->setSpacing(4);
        likeStack->setAlignment(platform::StackView::Alignment::Center);
        likeStack->setTranslatesAutoresizingMaskIntoConstraints(false);
        likeContainer->addSubview(likeStack);
        auto like = build.make<platform::Button>();
        like->setTranslatesAutoresizingMaskIntoConstraints(false);
        likeContainer->addSubview(like);
        // These constraints are kept in variables because the cell receives them as outlets and
        // can change their constants later. They are activated with the rest below.
        auto descriptionBottom = page->bottomAnchor().constraintEqualTo(description->bottomAnchor(), ChromeBottomSpacing);
        auto likeWidth = likeContainer->widthAnchor().constraintEqualToConstant(MinimumLikeWidth);
        // The title's bottom edge is fixed, so extra height grows upwards: going from 40 to 120
        // lifts the top by 80, and the caption box above it rises by the same amount.
        auto textHeight = text->heightAnchor().constraintEqualToConstant(40);

        // Captions are the last view added to the page and so lie above the rest. The box has no
        // size of its own: it wraps the label, which may run to any number of lines, with 10
        // points at the sides and 6 above and below.
        auto captions = build.make<platform::View>();
        captions->setTranslatesAutoresizingMaskIntoConstraints(false);
        captions->setBackgroundColor(platform::Color(0, 0, 0, 0.6));
        captions->setHidden(true);
        page->addSubview(captions);
        auto captionText = build.make<platform::Label>();
        captionText->setTextColor(platform::Color::white());
        captionText->setFont(platform::Font::preferredFont(platform::TextStyle::Callout));
        captionText->setAdjustsFontForContentSizeCategory(true);
        captionText->setNumberOfLines(0);
        captionText->setTextAlignment(platform::TextAlignment::Center);
        captionText->setTranslatesAutoresizingMaskIntoConstraints(false);
        captions->addSubview(captionText);

        // The title takes the width the like button leaves: on a 390 wide page with a like width
        // of 50 it gets 390 - 16 - 12 - 50 - 16 = 296. A wider count therefore narrows the title,
        // and its text may wrap differently. The caption box is centred with at least 16 points
        // free on the left, and by symmetry on the right, so it can be at most 358 wide.
        platform::LayoutConstraint::activate(
            {description->leadingAnchor().constraintEqualTo(page->leadingAnchor(), Margin),
             likeContainer->leadingAnchor().constraintEqualTo(description->trailingAnchor(), 12),
             descriptionBottom,
             text->topAnchor().constraintEqualTo(description->topAnchor()),
             text->leadingAnchor().constraintEqualTo(description->leadingAnchor()),
             description->trailingAnchor().constraintEqualTo(text->trailingAnchor()),
             description->bottomAnchor().constraintEqualTo(text->bottomAnchor()),
             description->trailingAnchor().constraintEqualTo(more->trailingAnchor()),
             description->bottomAnchor().constraintEqualTo(more->bottomAnchor()),
             page->trailingAnchor().constraintEqualTo(likeContainer->trailingAnchor(), Margin),
             likeContainer->bottomAnchor().constraintEqualTo(description->bottomAnchor()),
             likeWidth,
             textHeight,
             likeStack->topAnchor().constraintEqualTo(likeContainer->topAnchor()),
             likeStack->leadingAnchor().constraintEqualTo(likeContainer->leadingAnchor()),
             likeContainer->trailingAnchor().constraintEqualTo(likeStack->trailingAnchor()),
             likeContainer->bottomAnchor().constraintEqualTo(likeStack->bottomAnchor()),
             like->topAnchor().constraintEqualTo(likeContainer->topAnchor()),
             like->leadingAnchor().constraintEqualTo(likeContainer->leadingAnchor()),
             likeContainer->trailingAnchor().constraintEqualTo(like->trailingAnchor()),
             likeContainer->bottomAnchor().constraintEqualTo(like->bottomAnchor()),
             thumbs->widthAnchor().constraintEqualToConstant(24),
             thumbs->heightAnchor().constraintEqualToConstant(24),
             thumb->topAnchor().constraintEqualTo(thumbs->topAnchor()),
             thumb->leadingAnchor().constraintEqualTo(thumbs->leadingAnchor()),
             thumbs->trailingAnchor().constraintEqualTo(thumb->trailingAnchor()),
             thumbs->bottomAnchor().constraintEqualTo(thumb->bottomAnchor()),
             ring->centerXAnchor().constraintEqualTo(thumbs->centerXAnchor()),
             ring->centerYAnchor().constraintEqualTo(thumbs->centerYAnchor()),
             ring->widthAnchor().constraintEqualToConstant(40),
             ring->heightAnchor().constraintEqualToConstant(40),
             captions->centerXAnchor().constraintEqualTo(page->centerXAnchor()),
             captions->leadingAnchor().constraintGreaterThanOrEqualTo(page->leadingAnchor(), Margin),
             description->topAnchor().constraintEqualTo(captions->bottomAnchor(), 16),
             captionText->topAnchor().constraintEqualTo(captions->topAnchor(), 6),
             captionText->leadingAnchor().constraintEqualTo(captions->leadingAnchor(), 10),
             captions->trailingAnchor().constraintEqualTo(captionText->trailingAnchor(), 10),
             captions->bottomAnchor().constraintEqualTo(captionText->bottomAnchor(), 6)});

        // Names here must match those in declareOutlets letter for letter. The compiler cannot
        // check the strings, so a new view needs a line in both lists, which run in the same order
        // to make comparing them easy.
        build.outlet(cell, "closeButtonContainerView", closeContainer);
        build.outlet(cell, "closeButton", close);
        build.outlet(cell, "fullScreenButtonContainerView", fullContainer);
        build.outlet(cell, "fullScreenButton", full);
        build.outlet(cell, "actionMenuButtonContainerView", menuContainer);
        build.outlet(cell, "actionMenuButton", menu);
        build.outlet(cell, "contentTextView", text);
        build.outlet(cell, "likeButtonWidthConstraint", likeWidth);
        build.outlet(cell, "likeButtonContainerView", likeContainer);
        build.outlet(cell, "likeButton", like);
        build.outlet(cell, "staticImageView", still);
        build.outlet(cell, "cellContentView", page);
        build.outlet(cell, "videoView", video);
        build.outlet(cell, "replayButtonContainerView", replayContainer);
        build.outlet(cell, "replayButton", replayButton);
        build.outlet(cell, "playButtonContainerView", playContainer);
        build.outlet(cell, "playButton", play);
        build.outlet(cell, "pauseButtonContainerView", pauseContainer);
        build.outlet(cell, "pauseButton", pause);
        build.outlet(cell, "likeAnimatedImage", thumb);
        build.outlet(cell, "thumbsUpAnimationView", thumbs);
        build.outlet(cell, "circleAnimationView", ring);
        build.outlet(cell, "likeButtonStackView", likeStack);
        build.outlet(cell, "likeCountLabel", count);
        build.outlet(cell, "relatedResourceContainerView", panel);
        build.outlet(cell, "relatedResourceStackView", panelStack);
        build.outlet(cell, "relatedResourceContentStackView", panelContent);
        build.outlet(cell, "relatedResourceLabelsStackView", labels);
        // The name is spelled the same way in declareOutlets; change both together or the link is
        // lost.
        build.outlet(cell, "relatedResouceImageStackView", images);
        build.outlet(cell, "relatedResourceHeaderLabel", header);
        build.outlet(cell, "relatedResourceTitleLabel", title);
        build.outlet(cell, "relatedResourceTimeLabel", time);
        build.outlet(cell, "relatedCollectionImageView", collectionImage);
        build.outlet(cell, "relatedResourceImageView", resourceImage);
        build.outlet(cell, "moreButton", more);
        build.outlet(cell, "closedCaptionsContainerView", captions);
        build.outlet(cell, "closedCaptionsLabel", captionText);
        build.outlet(cell, "viewedStatusOverlayView", overlay);
        build.outlet(cell, "descriptionHeightConstraint", textHeight);
        build.outlet(cell, "chromeTopConstraint", closeTop);
        build.outlet(cell, "chromeBottomConstraint", descriptionBottom);
        // The panel's spacers are the file's outlet collection.
        cell->relatedResourceSpacers_ = std::vector<std::shared_ptr<platform::View>>{topSpacer, bottomSpacer};

        // Play, "more" and like are wired here. The close, full screen and replay buttons get no
        // action from this builder, though their handlers are declared by name in declareOutlets.
        build.action(play, "playButtonPressed:", platform::ControlEvent::TouchUpInside, cell);
        build.action(more, "moreTextTapped:", platform::ControlEvent::TouchUpInside, cell);
        build.action(like, "onTapLikeButton:", platform::ControlEvent::TouchUpInside, cell);
    });
}

// Ties the outlet names to the cell's members and the action names to its methods. The member's
// type has to fit the object the builder passes under that name, for example a constraint for the
// width, height and chrome entries and a view for the others.
void ZOVAPlusScrollViewCell::declareOutlets() {
    declareOutlet("closeButtonContainerView", closeButtonContainerView_);
    declareOutlet("closeButton", closeButton_);
    declareOutlet("fullScreenButtonContainerView", fullScreenButtonContainerView_);
    declareOutlet("fullScreenButton", fullScreenButton_);
    declareOutlet("actionMenuButtonContainerView", actionMenuButtonContainerView_);
    declareOutlet("actionMenuButton", actionMenuButton_);
    declareOutlet("contentTextView", contentTextView_);
    declareOutlet("likeButtonWidthConstraint", likeButtonWidthConstraint_);
    declareOutlet("likeButtonContainerView", likeButtonContainerView_);
    declareOutlet("likeButton", likeButton_);
    declareOutlet("staticImageView", staticImageView_);
    declareOutlet("cellContentView", cellContentView_);
    declareOutlet("videoView", videoView_);
    declareOutlet("replayButtonContainerView", replayButtonContainerView_);
    declareOutlet("replayButton", replayButton_);
    declareOutlet("playButtonContainerView", playButtonContainerView_);
    declareOutlet("playButton", playButton_);
    declareOutlet("pauseButtonContainerView", pauseButtonContainerView_);
    declareOutlet("pauseButton", pauseButton_);
    declareOutlet("likeAnimatedImage", likeAnimatedImage_);
    declareOutlet("thumbsUpAnimationView", thumbsUpAnimationView_);
    declareOutlet("circleAnimationView", circleAnimationView_);
    declareOutlet("likeButtonStackView", likeButtonStackView_);
    declareOutlet("likeCountLabel", likeCountLabel_);
    declareOutlet("relatedResourceContainerView", relatedResourceContainerView_);
    declareOutlet("relatedResourceStackView", relatedResourceStackView_);
    declareOutlet("relatedResourceContentStackView", relatedResourceContentStackView_);
    declareOutlet("relatedResourceLabelsStackView", relatedResourceLabelsStackView_);
    declareOutlet("relatedResouceImageStackView", relatedResouceImageStackView_);
    declareOutlet("relatedResourceHeaderLabel", relatedResourceHeaderLabel_);
    declareOutlet("relatedResourceTitleLabel", relatedResourceTitleLabel_);
    declareOutlet("relatedResourceTimeLabel", relatedResourceTimeLabel_);
    declareOutlet("relatedCollectionImageView", relatedCollectionImageView_);
    declareOutlet("relatedResourceImageView", relatedResourceImageView_);
    declareOutlet("moreButton", moreButton_);
    declareOutlet("closedCaptionsContainerView", closedCaptionsContainerView_);
    declareOutlet("closedCaptionsLabel", closedCaptionsLabel_);
    declareOutlet("viewedStatusOverlayView", viewedStatusOverlayView_);
    declareOutlet("descriptionHeightConstraint", descriptionHeightConstraint_);
    declareOutlet("chromeTopConstraint", chromeTopConstraint_);
    declareOutlet("chromeBottomConstraint", chromeBottomConstraint_);

    // The actions the layout file and configure wire, by name.
    declareAction("close", [this](platform::Object*, const platform::Event*) { close(); });
    declareAction("showFullScreen", [this](platform::Object*, const platform::Event*) { showFullScreen(); });
    declareAction("replay", [this](platform::Object*, const platform::Event*) { replay(); });
    // Turns the raw sender into a shared pointer, so the control stays alive while the handler
    // runs. A null sender is passed on as null. The names ending in a colon are the ones whose
    // handlers receive it.
    auto sender = [](platform::Object* object) { return object ? object->shared_from_this() : nullptr; };
    declareAction("playButtonPressed:", [this, sender](platform::Object* from, const platform::Event*) { playButtonPressed(sender(from)); });
    declareAction("moreTextTapped:", [this, sender](platform::Object* from, const platform::Event*) { moreTextTapped(sender(from)); });
    declareAction("onTapLikeButton:", [this, sender](platform::Object* from, const platform::Event*) { onTapLikeButton(sender(from)); });
}

// Returns null instead of failing when the layout is not registered, when loading yields nothing,
// or when the last object is not this kind of cell, so callers must check. The cell is looked for
// at the end of the list, so it has to remain the last top-level object.
std::shared_ptr<ZOVAPlusScrollViewCell> ZOVAPlusScrollViewCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(objects.back());
}

}  // namespace zova
