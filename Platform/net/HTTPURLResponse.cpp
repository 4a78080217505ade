#include "Platform/net/HTTPURLResponse.hpp"

#include <charconv>

#include "Platform/foundation/ASCIIText.hpp"

namespace platform {

std::optional<std::string> HTTPURLResponse::mimeType() const {
    auto type = valueForHTTPHeaderField("Content-Type");
    if (!type) return std::nullopt;
    std::string mime = type->substr(0, type->find(';'));
    mime.erase(0, mime.find_first_not_of(" \t"));
    mime.erase(mime.find_last_not_of(" \t") + 1);
    return ASCIIText::lowercased(mime);
}

std::int64_t HTTPURLResponse::expectedContentLength() const {
    auto length = valueForHTTPHeaderField("Content-Length");
    std::int64_t value = -1;
    if (!length || std::from_chars(length->data(), length->data() + length->size(), value).ec != std::errc{}) return -1;
    return value;
}

Value HTTPURLResponse::toValue() const {
    Array fields;
    for (const auto& [name, value] : allHeaderFields) fields.push_back(Array{name, value});
    return Dictionary{{"URL", url.absoluteString()}, {"statusCode", statusCode}, {"headerFields", fields}};
}

std::shared_ptr<const HTTPURLResponse> HTTPURLResponse::fromValue(const Value& value) {
    auto text = value["URL"].textValue();
    auto status = value["statusCode"].integerValue();
    if (!text || !status) return nullptr;
    auto url = URL::parse(*text);
    if (!url) return nullptr;
    auto response = std::make_shared<HTTPURLResponse>();
    response->url = *url;
    response->statusCode = static_cast<int>(*status);
    if (const Array* fields = value["headerFields"].array()) {
        for (const Value& field : *fields) {
            const Array* pair = field.array();
            if (pair && pair->size() == 2 && (*pair)[0].isText() && (*pair)[1].isText())
                response->allHeaderFields.emplace_back(*(*pair)[0].text(), *(*pair)[1].text());
        }
    }
    return response;
}

}  // namespace platform
