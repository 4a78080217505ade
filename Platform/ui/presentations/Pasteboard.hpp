#pragma once
// The general pasteboard, in-process: the installed application's (a process-wide one while none
// is installed). It holds items, each a text, a URL or an image; setting replaces every item and
// moves the change count on by one (setting none clears it and counts too). Reads are typed: the
// strings are the text items only, the URLs the URL items only. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/foundation/URL.hpp"

namespace platform {

class Image;

class Pasteboard {
public:
    using Item = std::variant<std::string, URL, std::shared_ptr<Image>>;

    static Pasteboard& general();

    Pasteboard() = default;
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

    const std::vector<Item>& items() const { return items_; }
    void setItems(std::vector<Item> items);

    // The first text item; none clears the pasteboard.
    std::optional<std::string> string() const;
    void setString(std::optional<std::string> text);
    std::vector<std::string> strings() const;
    void setStrings(std::vector<std::string> texts);
    bool hasStrings() const { return !strings().empty(); }

    std::optional<URL> url() const;
    void setURL(std::optional<URL> url);
    std::vector<URL> urls() const;
    bool hasURLs() const { return !urls().empty(); }

    std::shared_ptr<Image> image() const;
    bool hasImages() const { return image() != nullptr; }

    long changeCount() const { return changes_; }

private:
    std::vector<Item> items_;
    long changes_ = 0;
};

}  // namespace platform
