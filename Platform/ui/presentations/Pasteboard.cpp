/*
 * Keeps one list of typed items and answers typed reads by filtering that list, so texts, URLs and
 * images can sit side by side. The setters for texts and URLs build a whole new list and pass it
 * to setItems, the one place where the content is replaced and the change count moves. The
 * single-value readers return the first match in list order.
 */
#include "Platform/ui/presentations/Pasteboard.hpp"

#include "Platform/ui/internal/ApplicationOwned.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

constexpr const char* pasteboardKey = "platform.ui.generalPasteboard";

template <class T>
std::vector<T> itemsOf(const std::vector<Pasteboard::Item>& items) {
    std::vector<T> found;
    for (auto& item : items)
        if (auto* typed = std::get_if<T>(&item)) found.push_back(*typed);
    return found;
}

}  // namespace

Pasteboard& Pasteboard::general() {
    ui_detail::requireMainThread("Pasteboard::general");
    if (auto board = ui_detail::applicationOwned<Pasteboard>(pasteboardKey)) return *board;
    // Not deleted here, so references handed out stay valid. Once an application's board is found,
    // later calls return that one, and this function moves no items across.
    static Pasteboard* process = new Pasteboard();
    return *process;
}

void Pasteboard::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    ++changes_;
}

std::optional<std::string> Pasteboard::string() const {
    auto texts = strings();
    if (texts.empty()) return std::nullopt;
    return texts.front();
}

void Pasteboard::setString(std::optional<std::string> text) {
    std::vector<Item> items;
    // Without a text the list stays empty, so setItems also drops the URLs and images and still
    // counts a change.
    if (text) items.emplace_back(std::move(*text));
    setItems(std::move(items));
}

std::vector<std::string> Pasteboard::strings() const { return itemsOf<std::string>(items_); }

void Pasteboard::setStrings(std::vector<std::string> texts) {
    std::vector<Item> items;
    for (auto& text : texts) items.emplace_back(std::move(text));
    setItems(std::move(items));
}

std::optional<URL> Pasteboard::url() const {
    auto found = urls();
    if (found.empty()) return std::nullopt;
    return found.front();
}

void Pasteboard::setURL(std::optional<URL> url) {
    std::vector<Item> items;
    if (url) items.emplace_back(std::move(*url));
    setItems(std::move(items));
}

std::vector<URL> Pasteboard::urls() const { return itemsOf<URL>(items_); }

std::shared_ptr<Image> Pasteboard::image() const {
    auto found = itemsOf<std::shared_ptr<Image>>(items_);
    return found.empty() ? nullptr : found.front();
}

}  // namespace platform
