/*
 * Builds two sample screens for a screen catalogue, a PDF player and a web browser, and registers
 * their builder functions by name. Each builder installs a plain host as the window's root, lays
 * it out and presents its screen over it without animation. Both take their asset record from the
 * same helper. The player also gets a small PDF written to the temporary folder and a scripted web
 * engine, which is handed a picture of page 1 once loading has ended.
 */
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/web/ui/ContentPlayersGallery.hpp"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"
#include "Zova/web/ui/NUVSavoroBrowserViewController.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"

namespace zova {

namespace {

constexpr const char* contentPlayersGalleryTitle = "Coaching Your Team Guide";

// A two-page guide as a plain PDF, its cross-reference table counted as it is written.
std::string contentPlayersGalleryPDF() {
    // Makes one page's content stream. The lines go into PDF string literals unescaped, so they
    // must hold no backslash or unbalanced parenthesis.
    auto page = [](const std::vector<std::string>& lines) {
        std::string text = "BT\n/F1 22 Tf\n72 720 Td\n(" + std::string(contentPlayersGalleryTitle) + ") Tj\n/F1 12 Tf\n";
        // Td moves relative to the start of the previous line: the title sits at 720, the
        // following lines at 690, 660 and so on.
        for (const auto& line : lines) text += "0 -30 Td\n(" + line + ") Tj\n";
        // The 3 counts the closing "ET" and its newline, which are added after text is measured;
        // Length must match the bytes of the stream.
        return "<< /Length " + std::to_string(text.size() + 3) + " >>\nstream\n" + text + "ET\nendstream";
    };
    // The position in this list sets the object number, index 0 being object 1. The references
    // rely on it: pages are 3 and 4, the font 5, the contents 6 and 7. Reordering or inserting
    // means renumbering them.
    const std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 7 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        page({"Page 1: the coaching conversation.", "1. Agree on one goal for the week.",
              "2. Ask what help is needed, then listen.", "Read more: the coaching pages on the help site",
              "Questions? Write to the coaching team"}),
        page({"Page 2: following up.", "3. Check in on the goal at the end of the week."}),
    };
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object's header is written, because the table must point at its "N 0
        // obj". The first offset is 9, the length of the "%PDF-1.4" line with its newline.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // Entry 0, the head of the free list, is counted too: 7 objects give 8 entries here and a Size
    // of 8 in the trailer.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        // A table entry must be exactly 20 bytes, which is why a space stands before the newline.
        // The first object's reads "0000000009 00000 n " and the newline; the buffer has room for
        // that and the terminating NUL.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Writes the guide anew at each call, to the same path. The URL is returned whether or not the
// write succeeded.
platform::URL contentPlayersGalleryDocument() {
    const std::string folder = platform::AppContainer::temporaryPath() + "/content-players-gallery";
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    const std::string path = folder + "/2006.pdf";
    const std::string bytes = contentPlayersGalleryPDF();
    (void)platform::writeFileAtomically(path, platform::Data(bytes.begin(), bytes.end()));
    return platform::URL::fileURL(path);
}

// The catalogue's records live in files of their own in the app's temporary folder, made afresh
// by each process: the learner's store is never touched.
const std::shared_ptr<platform::ManagedObjectContext>& contentPlayersGalleryContext() {
    return learnGalleryContext("ContentPlayersGallery");
}

// Each call inserts a fresh pair of records, both from the one context, and links them. The asset
// ID 2006 is the same in both; nothing is saved here.
std::shared_ptr<NUVLearnAssetUserData> contentPlayersGalleryAsset() {
    const auto& context = contentPlayersGalleryContext();
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(2006);
    meta->setPrincipalAssetID(2006);
    meta->setTitle(std::string(contentPlayersGalleryTitle));
    meta->setAssetContentType(std::string("PDF"));
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setAssetID(2006);
    user->setLearnerID(1001);
    user->setMetaData(meta);
    return user;
}

// Page 1 across the web view's width on white, as the engine's document viewer shows it.
std::shared_ptr<platform::Image> contentPlayersGalleryPagePicture(const platform::URL& document, platform::Size size) {
    auto pdf = platform::PDFDocument::open(document);
    // Null tells the caller to leave the engine's picture alone; a web view that has no size yet
    // ends here too.
    if (!pdf || pdf->pageCount() < 1 || size.width <= 0 || size.height <= 0) return nullptr;
    const platform::Size page = pdf->pageSize(0);
    const double margin = 12;
    // Fits the page between the two side margins: at a width of 390 it is (390 - 24) / 612, about
    // 0.6, which makes the 792-point page some 474 high.
    const double scale = (size.width - 2 * margin) / page.width;
    return platform::ImageRenderer(size, 2, true).image([&](platform::GraphicsContext& context) {
        context.setFillColor(platform::Color::fromHex(0xD1D1D6));
        // Fills the whole picture first, so the grey shows in the margin and below the page.
        context.fillRect({{0, 0}, size});
        context.saveState();
        context.translate(margin, margin);
        (void)pdf->drawPage(0, context, scale);
        context.restoreState();
    });
}

void contentPlayersGalleryPDFPlayer(platform::Window& window) {
    registerWebScreens();
    // A headless engine for as long as the player lives: it finishes the file and shows the page
    // picture it is given.
    auto engine = std::make_shared<platform::ScriptedWebEngine::Installation>();
    (*engine)->setAutomatic(true);
    auto host = std::make_shared<platform::ViewController>();
    host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    window.setRootViewController(host);
    window.layoutIfNeeded();
    // The player is expected on top of a navigation controller. If either cast fails, player is
    // null and the window keeps just the host.
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiatePDFVC());
    auto player = stack ? std::dynamic_pointer_cast<NUVPDFPlayerViewController>(stack->topViewController()) : nullptr;
    if (!player) return;
    const platform::URL document = contentPlayersGalleryDocument();
    // The document and the asset are set before the presentation, so they are in place when the
    // player appears.
    player->setPdfURL(document);
    player->setLearnAsset(contentPlayersGalleryAsset());
    // Ties the engine's lifetime to the player; the local pointer is gone when this function
    // returns, while the screen is still to be shown.
    player->setAttachedValue("gallery.engine", engine);
    stack->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    host->present(stack, false);
    window.layoutIfNeeded();
    auto web = player->webView();
    // The wait that follows tests for a URL as well as for the end of loading, since a view that
    // has not begun is not loading either. It gives up at its time limit, and the screen is then
    // shown as it stands.
    if (!web) return;
    (void)platform::RunLoop::main().runUntil([&] { return web->url() && !web->isLoading(); }, 2);
    // Made only now because it needs the web view's size after layout.
    if (auto picture = contentPlayersGalleryPagePicture(document, web->bounds().size)) {
        (*engine)->setPicture(*web, picture);
        // The picture is updated through a callback, so the main loop is run until that sets the
        // flag or the limit passes.
        bool drawn = false;
        web->updatePicture([&drawn] { drawn = true; });
        (void)platform::RunLoop::main().runUntil([&] { return drawn; }, 2);
    }
    window.layoutIfNeeded();
}

void contentPlayersGalleryBrowser(platform::Window& window) {
    auto host = std::make_shared<platform::ViewController>();
    host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    auto navigation = platform::NavigationController::withRoot(host);
    window.setRootViewController(navigation);
    window.layoutIfNeeded();
    auto browser = NUVSavoroBrowserViewController::make(*platform::URL::parse("https://help.zova.example/coaching"),
                                                        contentPlayersGalleryAsset(), nullptr);
    // Without a browser the window keeps the navigation stack with its empty host.
    if (!browser) return;
    // As the browser hand-off tints it.
    browser->setControlTint(platform::Color::named("GlobalTint"));
    navigation->present(browser, false);
    window.layoutIfNeeded();
}

}  // namespace

// Only hands over the functions; a screen is built when its function is called with a window.
void registerContentPlayersGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("media.pdfPlayer", contentPlayersGalleryPDFPlayer);
    catalogue.registerScreen("web.browser", contentPlayersGalleryBrowser);
}

}  // namespace zova
