/*
 * Connects storyboard identifiers to factories that build the matching view controllers. The two
 * interactivity screens are added here under the Learn storyboard, while the PDF player registers
 * through its own static function. The factories capture nothing, so they depend on no object
 * staying alive.
 */
#include "Zova/web/ui/WebScreensRegistration.hpp"

#include <memory>

#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"

namespace zova {

void registerWebScreens() {
    NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName,
                                      NUVHTMLInteractivityViewController::StoryboardIdentifier,
                                      [] { return std::make_shared<NUVHTMLInteractivityViewController>(); });
    // The outlet and the delegate connection the scene makes.
    NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName,
                                      NUVHTMLInteractivityChapterViewController::StoryboardIdentifier, [] {
                                          // The web view is attached before the page is returned,
                                          // so whoever asked for the page receives it with that
                                          // connection already made.
                                          auto page = std::make_shared<NUVHTMLInteractivityChapterViewController>();
                                          page->setWebView(NUVHTMLInteractivityChapterWebView::initWithFrame({}));
                                          return page;
                                      });
    NUVPDFPlayerViewController::registerScreen();
}

}  // namespace zova
