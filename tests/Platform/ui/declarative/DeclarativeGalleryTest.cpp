/*
 * Builds one page of the toolkit gallery from the shared catalogue and checks that its button can
 * be reached, both at the default text size and at the largest one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeclarativeHost.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace ui_declarativegallerytest {

using namespace platform;

class DeclarativeGalleryTest : public declarative_test::DeclarativeHost {};

TEST_F(DeclarativeGalleryTest, TheProgressPageShowsItsRingTextsAndButtonAndScrollsAtTheLargestSize) {
    auto& catalogue = ScreenCatalogue::shared();
    // Must come before the lookup, since it adds the toolkit's pages to the catalogue.
    registerToolkitGallery(catalogue);
    ASSERT_TRUE(catalogue.contains("gallery.presentations.declarative"));
    ASSERT_TRUE(catalogue.build("gallery.presentations.declarative", *window));
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByLabel("70 percent")) << text();
    EXPECT_TRUE(driver->findByText("Checking your progress")) << text();
    auto button = driver->findByLabel("Keep learning");
    ASSERT_TRUE(button) << text();
    auto scroll = std::dynamic_pointer_cast<ScrollView>(driver->findByClass("ScrollView"));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->contentSize().height, scroll->bounds().height()) << "it fits at the default size";
    // A null target converts to window coordinates, so the button's lower edge can be compared
    // with the window's height less its bottom safe area.
    Rect onScreen = button->convertRect(button->bounds(), nullptr);
    EXPECT_LE(onScreen.maxY(), window->bounds().height() - window->safeAreaInsets().bottom);

    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    EXPECT_GT(scroll->contentSize().height, scroll->bounds().height()) << "the text outgrows the screen: it scrolls";
    // The furthest useful offset is the content height less the visible height: content of 1000 in
    // a view of 700 would scroll by 300.
    driver->scroll(scroll, {0, scroll->contentSize().height - scroll->bounds().height()});
    onScreen = button->convertRect(button->bounds(), nullptr);
    EXPECT_LE(onScreen.maxY(), window->bounds().height() - window->safeAreaInsets().bottom) << "the button is reached";
}

}  // namespace ui_declarativegallerytest
