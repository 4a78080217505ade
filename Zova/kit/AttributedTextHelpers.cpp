/*
 * Builds styled text in two ways: by putting styled arguments into the placeholders of a format,
 * and by joining a word and an inline picture into a label's text. The picture travels as a text
 * attachment sized from the label's current font, so set the font before the call.
 */
#include "Zova/kit/AttributedTextHelpers.hpp"

#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zova {

platform::AttributedString AttributedTextHelpers::formatWithAttributedArguments(
    const platform::AttributedString& format, const std::vector<platform::AttributedString>& arguments) {
    platform::AttributedString result = format;
    std::size_t from = 0;
    for (const auto& argument : arguments) {
        // With the format "%@ of %@" and the arguments "%@x" and "b", the first goes in at 0 and
        // the search resumes at 3, past its own "%@". The second is then found at 7.
        auto at = result.utf16().find(u"%@", from);
        // The start stays where it was, so the arguments after this one find nothing either.
        if (at == std::u16string::npos) continue;
        result.replace({at, 2}, argument);
        from = at + argument.length();
    }
    return result;
}

void AttributedTextHelpers::setTextWithImage(platform::Label& label, std::string_view imageName, bool imageAfterText,
                                             std::string_view text, bool systemImage) {
    const platform::Font font = label.font();
    const auto configuration = platform::SymbolConfiguration::withPointSize(font.pointSize(), font.weight());
    std::shared_ptr<platform::Image> image =
        systemImage ? platform::systemImageNamed(imageName, configuration) : platform::Image::named(imageName);
    platform::TextAttachment attachment;
    if (image) {
        image = image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
        platform::Size size = image->size();
        // The app's pictures come at their own size: fitted to the line like a symbol.
        const double line = font.ascender() - font.descender();
        if (!systemImage && size.height > 0) size = {size.width * line / size.height, line};
        // Starting at the descender puts the picture's bottom below the baseline, level with the
        // lowest letters.
        attachment.bounds = {0, font.descender(), size.width, size.height};
        attachment.image = std::move(image);
    }
    auto picture = platform::AttributedString::withAttachment(attachment);
    // A template picture takes its run's colour: the label's tint, while the text keeps the label's colour.
    platform::TextAttributes tint;
    tint.foregroundColor = label.tintColor();
    picture.addAttributes(tint, {0, picture.length()});
    platform::AttributedString result;
    if (imageAfterText) {
        result.append(platform::AttributedString(std::string(text) + " "));
        result.append(picture);
    } else {
        result.append(picture);
        result.append(platform::AttributedString(" " + std::string(text)));
    }
    label.setAttributedText(result);
}

}  // namespace zova
