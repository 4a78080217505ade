/*
 * Parses, builds, edits and resolves URLs, keeping their parts as written with the percent escapes
 * in place. Parsing cuts the text at its delimiters and refuses all of it when one part breaks its
 * rule; accessors such as host() and path() decode on the way out, and absoluteString() joins the
 * stored parts again. An absent part differs from an empty one: an empty query still writes its
 * "?". The URLComponents setters shown here encode their input without comparing parts, and url()
 * then checks that the parts fit together.
 */
#include "Platform/foundation/URL.hpp"

#include <unistd.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstring>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/foundation/Text.hpp"

namespace platform {
namespace {

// Plain ASCII ranges keep the answer independent of the C locale, and bytes of multi-byte UTF-8
// characters fail.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
using ASCIIText::isDigit;
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// strchr() would also find the terminator: a NUL must never count as a member of a set.
bool isOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || isOneOf(c, "-._~"); }
bool isSubDelim(char c) { return isOneOf(c, "!$&'()*+,;="); }
bool isPChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@'; }

// "%" is in none of these sets, so callers must deal with escapes themselves.
bool allowedIn(URLCharacterSet set, char c) {
    switch (set) {
        case URLCharacterSet::User:
        case URLCharacterSet::Password: return isUnreserved(c) || isSubDelim(c);
        case URLCharacterSet::Host: return isUnreserved(c) || isSubDelim(c) || c == '[' || c == ']' || c == ':';
        case URLCharacterSet::Path: return isPChar(c) || c == '/';
        case URLCharacterSet::PathSegment: return isPChar(c);
        case URLCharacterSet::Query:
        case URLCharacterSet::Fragment: return isPChar(c) || c == '/' || c == '?';
        // "&" and "=" separate items, and "+" is read as a space by form decoders, so all three
        // have to be escaped inside a name or value.
        case URLCharacterSet::QueryItem: return (isPChar(c) || c == '/' || c == '?') && c != '&' && c != '=' && c != '+';
    }
    return false;
}

// True when text holds only characters accepted by allowed and well-formed "%XX" escapes.
template <class Allowed>
bool validComponent(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both hex digits must lie inside the text: "a%41" passes, while "a%4" ends too early.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool validIn(std::string_view text, URLCharacterSet set) {
    return validComponent(text, [set](char c) { return allowedIn(set, c); });
}

bool validScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme[0])) return false;
    for (char c : scheme)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// Gives one part more than there are separators, empty parts included, so empty text gives one
// empty part. The parts are views and live no longer than the text they were cut from.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// dec-octet "." dec-octet "." dec-octet "." dec-octet, without leading zeros.
bool validIPv4(std::string_view text) {
    int octets = 0;
    for (auto part : split(text, '.')) {
        // The limit of three digits also keeps value at 999 or less, well inside an int.
        if (++octets > 4 || part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
        int value = 0;
        for (char c : part) {
            if (!isDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
    }
    return octets == 4;
}

// IPv6address of RFC 3986 section 3.2.2: eight groups of one to four hex digits, the last two
// possibly an IPv4 address, and at most one "::" standing for one or more zero groups.
bool validIPv6(std::string_view text) {
    auto elided = text.find("::");
    // The second search starts one byte on, not two, so the overlapping pairs in ":::" count as
    // two and are refused.
    if (elided != std::string_view::npos && text.find("::", elided + 1) != std::string_view::npos) return false;
    auto groups = [](std::string_view part, bool last, int& count) {
        // An empty side of "::" holds no groups and is valid, which lets "::1" and "::" itself
        // pass.
        if (part.empty()) return true;
        auto pieces = split(part, ':');
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            auto piece = pieces[i];
            if (last && i + 1 == pieces.size() && piece.find('.') != std::string_view::npos) {
                if (!validIPv4(piece)) return false;
                count += 2;
                continue;
            }
            if (piece.empty() || piece.size() > 4) return false;
            for (char c : piece)
                if (!isHex(c)) return false;
            ++count;
        }
        return true;
    };
    int count = 0;
    if (elided == std::string_view::npos) return groups(text, true, count) && count == 8;
    std::string_view head = text.substr(0, elided), tail = text.substr(elided + 2);
    // At most seven written groups, because "::" has to stand for at least one. The head may not
    // hold an IPv4 address, since that can only end the whole address.
    return groups(head, false, count) && groups(tail, true, count) && count <= 7;
}

// IPvFuture: "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" ).
bool validIPvFuture(std::string_view text) {
    // Four bytes is the shortest form, as in "v1.a"; the 0x20 bit folds "V" to "v".
    if (text.size() < 4 || (text[0] | 0x20) != 'v') return false;
    auto dot = text.find('.');
    if (dot == std::string_view::npos || dot < 2 || dot + 1 == text.size()) return false;
    for (char c : text.substr(1, dot - 1))
        if (!isHex(c)) return false;
    for (char c : text.substr(dot + 1))
        if (!isUnreserved(c) && !isSubDelim(c) && c != ':') return false;
    return true;
}

// A "%XX" in a host that stands for a control byte: no name a resolver looks up holds one, and
// the decoded host would read differently as a C string and as a whole.
bool escapesControl(std::string_view host) {
    for (auto at = host.find('%'); at != std::string_view::npos && at + 2 < host.size(); at = host.find('%', at + 1)) {
        char high = host[at + 1], low = static_cast<char>(host[at + 2] | 0x20);
        // Matches "%00" to "%1F" and "%7F", with the last digit in either case.
        if (high == '0' || high == '1' || (high == '7' && low == 'f')) return true;
    }
    return false;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view input) {
    // Each pass either rewrites the front of input or moves one segment to output. For "/a/b/../c"
    // the output grows to "/a/b", the ".." cuts it back to "/a", and "/c" is added to give "/a/c".
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // The slash after ".." stays in input, because the next segment begins with it.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            auto slash = output.rfind('/');
            // With no slash left the output becomes empty, so a ".." above the root is dropped:
            // "/../x" gives "/x".
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 to step over the segment's own leading slash, which keeps the
            // loop moving even on "//".
            auto next = input.find('/', 1);
            auto segment = input.substr(0, next);
            output += segment;
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

}  // namespace

std::string percentEncode(std::string_view text, URLCharacterSet allowed) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A "%" is escaped whatever the set, so decoding gives the input back. Text that is
        // already encoded gets encoded twice: "%20" becomes "%2520".
        if (c != '%' && allowedIn(allowed, c)) {
            out.push_back(c);
        } else {
            // Where char is signed, bytes from 0x80 up are negative and would index outside the
            // hex table.
            auto b = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 0xF]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Valid only for characters that passed isHex(): "a" and "A" both give 10.
    auto digit = [](char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
        // "%4a" gives 4 << 4 | 10 = 74, the letter "J".
        out.push_back(static_cast<char>(digit(text[i + 1]) << 4 | digit(text[i + 2])));
        i += 2;
    }
    // The check waits for the whole output, because one character may span several escapes, as in
    // "%C3%A9".
    if (!Text::isValidUTF8(out)) return std::nullopt;
    return out;
}

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    URL url;
    std::string_view rest = text;

    // The split of RFC 3986 appendix B, then a check of each part.
    auto fragmentAt = rest.find('#');
    // The fragment goes first because it may contain "?", and the query next because it may
    // contain ":" and "/". So "a#b?c" has the fragment "b?c" and no query.
    if (fragmentAt != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(fragmentAt + 1));
        rest = rest.substr(0, fragmentAt);
    }
    auto queryAt = rest.find('?');
    if (queryAt != std::string_view::npos) {
        url.query_ = std::string(rest.substr(queryAt + 1));
        rest = rest.substr(0, queryAt);
    }
    auto colon = rest.find(':');
    // Only a colon before the first slash ends a scheme, so "a/b:c" is all path. When there is no
    // slash, find() gives npos, which is larger than any position.
    if (colon != std::string_view::npos && rest.find('/') > colon) {
        if (!validScheme(rest.substr(0, colon))) return std::nullopt;
        url.scheme_ = std::string(rest.substr(0, colon));
        rest = rest.substr(colon + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto end = rest.find('/');
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);

        // The last "@" ends the user information. An earlier one stays in the user or password and
        // fails the check there.
        auto at = authority.rfind('@');
        if (at != std::string_view::npos) {
            std::string_view userinfo = authority.substr(0, at);
            authority = authority.substr(at + 1);
            // The first colon splits user from password. Later ones belong to the password, which
            // is why its check lets ":" through.
            auto separator = userinfo.find(':');
            url.user_ = std::string(userinfo.substr(0, separator));
            if (separator != std::string_view::npos) url.password_ = std::string(userinfo.substr(separator + 1));
            if (!validIn(*url.user_, URLCharacterSet::User)) return std::nullopt;
            if (url.password_ && !validComponent(*url.password_, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; }))
                return std::nullopt;
        }
        std::string_view host = authority;
        std::optional<std::string_view> port;
        // Brackets are handled apart because the colons inside them belong to the address and do
        // not start a port.
        if (authority.starts_with("[")) {
            auto close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            host = authority.substr(0, close + 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty() && after[0] != ':') return std::nullopt;
            if (!after.empty()) port = after.substr(1);
            std::string_view literal = host.substr(1, host.size() - 2);
            if (!validIPv6(literal) && !validIPvFuture(literal)) return std::nullopt;
        } else {
            // Only the last colon can start a port. Another one stays in the host and is refused
            // below, so "a:1:2" does not parse.
            auto portAt = authority.rfind(':');
            if (portAt != std::string_view::npos) {
                host = authority.substr(0, portAt);
                port = authority.substr(portAt + 1);
            }
            if (!validComponent(host, [](char c) { return isUnreserved(c) || isSubDelim(c); }) || escapesControl(host))
                return std::nullopt;
        }
        if (port) {
            // Kept as written ("080", or no digits at all) so that the text serialises back.
            if (port->size() > 5) return std::nullopt;
            // At most five digits reach this loop, so value cannot exceed 99999 before the range
            // check.
            int value = 0;
            for (char c : *port) {
                if (!isDigit(c)) return std::nullopt;
                value = value * 10 + (c - '0');
            }
            if (value > 65535) return std::nullopt;
            url.port_ = std::string(*port);
        }
        url.host_ = std::string(host);
    } else if (rest.starts_with("/.//")) {
        // The "/." that absoluteString() writes before such a path is not part of it.
        rest.remove_prefix(2);
    }
    if (!validIn(rest, URLCharacterSet::Path)) return std::nullopt;
    url.path_ = std::string(rest);
    if (url.query_ && !validIn(*url.query_, URLCharacterSet::Query)) return std::nullopt;
    if (url.fragment_ && !validIn(*url.fragment_, URLCharacterSet::Fragment)) return std::nullopt;
    return url;
}

std::optional<URL> URL::parse(std::string_view text, const URL& base) {
    auto reference = parse(text);
    if (!reference) return std::nullopt;
    return reference->resolvedAgainst(base);
}

URL URL::fileURL(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    if (!absolute.starts_with("/")) {
        std::string cwd(PATH_MAX, '\0');
        if (::getcwd(cwd.data(), cwd.size())) {
            // Cuts the buffer's NUL padding, which would otherwise end up inside the path.
            cwd.resize(std::strlen(cwd.c_str()));
            // In the root folder the working directory is "/" and already brings the slash.
            absolute = cwd + (cwd.ends_with("/") ? "" : "/") + absolute;
        }
    }
    if (isDirectory && !absolute.ends_with("/")) absolute += "/";
    URL url;
    url.scheme_ = "file";
    url.host_ = "";
    url.path_ = percentEncode(absolute, URLCharacterSet::Path);
    return url;
}

std::string URL::absoluteString() const {
    std::string out;
    if (scheme_) out += *scheme_ + ":";
    if (host_) {
        out += "//";
        if (user_) {
            out += *user_;
            if (password_) out += ":" + *password_;
            out += "@";
        }
        out += *host_;
        if (port_) out += ":" + *port_;
    } else if (path_.starts_with("//")) {
        // Without this prefix a path of "//b" would be read back as the host "b". URL::parse()
        // takes it off again.
        out += "/.";
    }
    out += path_;
    if (query_) out += "?" + *query_;
    if (fragment_) out += "#" + *fragment_;
    return out;
}

std::optional<int> URL::port() const {
    if (!port_) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(port_->data(), port_->data() + port_->size(), value);
    // The whole text must be a number: "080" gives 80, while a port without digits gives nothing
    // although it is still written out.
    if (ec != std::errc() || end != port_->data() + port_->size()) return std::nullopt;
    return value;
}

std::optional<std::string> URL::user() const { return user_ ? percentDecode(*user_) : std::nullopt; }

std::optional<std::string> URL::password() const { return password_ ? percentDecode(*password_) : std::nullopt; }

std::optional<std::string> URL::host() const {
    if (!host_) return std::nullopt;
    std::string_view h = *host_;
    // The brackets belong to the URL syntax, not to the address: "[::1]" is returned as "::1".
    if (h.starts_with("[") && h.ends_with("]")) h = h.substr(1, h.size() - 2);
    return percentDecode(h);
}

std::string URL::path() const {
    // A path whose escapes do not decode to UTF-8 comes back as empty text.
    std::string decoded = percentDecode(path_).value_or("");
    // One trailing slash is dropped, so "/a/" gives "/a", but the root "/" stays.
    if (decoded.size() > 1 && decoded.ends_with("/")) decoded.pop_back();
    return decoded;
}

std::optional<std::vector<URLQueryItem>> URL::queryItems() const {
    if (!query_) return std::nullopt;
    std::vector<URLQueryItem> items;
    if (query_->empty()) return items;
    // Items are split before decoding, so an escaped "%26" inside a value does not start a new
    // item.
    for (auto part : split(*query_, '&')) {
        // The first "=" splits: "a=b=c" has the value "b=c", "a=" an empty value and "a" none. A
        // piece that cannot be decoded is given as written.
        auto equals = part.find('=');
        auto name = part.substr(0, equals);
        URLQueryItem item{percentDecode(name).value_or(std::string(name)), std::nullopt};
        if (equals != std::string_view::npos) {
            auto value = part.substr(equals + 1);
            item.value = percentDecode(value).value_or(std::string(value));
        }
        items.push_back(std::move(item));
    }
    return items;
}

bool URL::isFileURL() const {
    if (!scheme_ || scheme_->size() != 4) return false;
    std::string lower;
    // Schemes ignore case, so "FILE" matches too; the 0x20 bit folds the letters.
    for (char c : *scheme_) lower.push_back(static_cast<char>(c | 0x20));
    return lower == "file";
}

URL URL::resolvedAgainst(const URL& base) const {
    // RFC 3986 section 5.2.2.
    URL target;
    auto takeAuthority = [&target](const URL& from) {
        target.user_ = from.user_;
        target.password_ = from.password_;
        target.host_ = from.host_;
        target.port_ = from.port_;
    };
    // A reference with its own scheme is complete and takes nothing from base.
    if (scheme_) {
        target = *this;
        target.path_ = removeDotSegments(path_);
        return target;
    }
    if (host_) {
        takeAuthority(*this);
        target.path_ = removeDotSegments(path_);
        target.query_ = query_;
    } else {
        if (path_.empty()) {
            target.path_ = base.path_;
            // With an empty path the base's query survives unless the reference has one, so "#x"
            // changes just the fragment.
            target.query_ = query_ ? query_ : base.query_;
        } else {
            if (path_.starts_with("/")) {
                target.path_ = removeDotSegments(path_);
            } else if (base.host_ && base.path_.empty()) {
                target.path_ = removeDotSegments("/" + path_);
            } else {
                auto slash = base.path_.rfind('/');
                // The reference replaces what follows the base's last slash: "c" against "/a/b"
                // gives "/a/c".
                std::string merged = slash == std::string::npos ? path_ : base.path_.substr(0, slash + 1) + path_;
                target.path_ = removeDotSegments(merged);
            }
            target.query_ = query_;
        }
        takeAuthority(base);
    }
    target.scheme_ = base.scheme_;
    // The fragment comes from the reference even when absent; the base's is not carried over.
    target.fragment_ = fragment_;
    return target;
}

std::vector<std::string> URL::pathComponents() const {
    std::vector<std::string> components;
    if (path_.starts_with("/")) components.push_back("/");
    // Splitting comes before decoding, so "%2F" stays inside its component. Empty segments are
    // skipped: "/a//b/" gives "/", "a" and "b".
    for (auto segment : split(path_, '/'))
        if (!segment.empty()) components.push_back(percentDecode(segment).value_or(std::string(segment)));
    return components;
}

std::string URL::lastPathComponent() const {
    auto components = pathComponents();
    return components.empty() ? std::string() : components.back();
}

std::string URL::pathExtension() const {
    std::string last = lastPathComponent();
    auto dot = last.rfind('.');
    // A leading dot marks a hidden name and a final dot has nothing after it, so ".profile" and
    // "a." have no extension; "x.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return {};
    return last.substr(dot + 1);
}

URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    URL url = *this;
    while (component.starts_with("/")) component.remove_prefix(1);
    // An empty path without a host gets no slash, so a relative URL stays relative.
    if (!url.path_.ends_with("/") && (!url.path_.empty() || url.host_)) url.path_ += "/";
    // The Path set leaves "/" alone, so a component "a/b" adds two segments. The query and
    // fragment of the copy remain.
    url.path_ += percentEncode(component, URLCharacterSet::Path);
    if (isDirectory && !url.path_.ends_with("/")) url.path_ += "/";
    return url;
}

URL URL::deletingLastPathComponent() const {
    URL url = *this;
    std::string_view path = url.path_;
    if (path.empty() || path == "/") return url;
    if (path.ends_with("/")) path.remove_suffix(1);
    auto slash = path.rfind('/');
    // The slash before the removed component stays: "/a/b/" gives "/a/" and "/a" gives "/", while
    // "a" gives an empty path.
    url.path_ = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
    return url;
}

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    auto url = URL::parse(text);
    if (!url) return std::nullopt;
    return URLComponents(*url);
}

void URLComponents::setUser(const std::optional<std::string>& user) {
    url_.user_ = user ? std::optional(percentEncode(*user, URLCharacterSet::User)) : std::nullopt;
}

void URLComponents::setPassword(const std::optional<std::string>& password) {
    url_.password_ = password ? std::optional(percentEncode(*password, URLCharacterSet::Password)) : std::nullopt;
}

void URLComponents::setHost(const std::optional<std::string>& host) {
    // Brackets and colons pass unescaped, so an IPv6 host has to be given as "[::1]".
    url_.host_ = host ? std::optional(percentEncode(*host, URLCharacterSet::Host)) : std::nullopt;
}

void URLComponents::setPath(std::string_view path) { url_.path_ = percentEncode(path, URLCharacterSet::Path); }

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    // No list removes the query, whereas an empty list leaves an empty query and its "?".
    if (!items) {
        url_.query_.reset();
        return;
    }
    std::string query;
    bool first = true;
    for (const auto& item : *items) {
        if (!first) query += "&";
        first = false;
        query += percentEncode(item.name, URLCharacterSet::QueryItem);
        // The name "a&b" with the value "1+1" is written "a%26b=1%2B1", and an item without a
        // value gets no "=".
        if (item.value) query.append("=").append(percentEncode(*item.value, URLCharacterSet::QueryItem));
    }
    url_.query_ = std::move(query);
}

void URLComponents::setFragment(const std::optional<std::string>& fragment) {
    url_.fragment_ = fragment ? std::optional(percentEncode(*fragment, URLCharacterSet::Fragment)) : std::nullopt;
}

std::optional<URL> URLComponents::url() const {
    if (url_.scheme_ && !validScheme(*url_.scheme_)) return std::nullopt;
    // Without a leading slash the path would run into the host: "h" and "x" would read as the host
    // "hx".
    if (url_.host_ && !url_.path_.empty() && !url_.path_.starts_with("/")) return std::nullopt;
    // setHost() stores a control byte as an escape, which URL::parse() would refuse as well.
    if (url_.host_ && escapesControl(*url_.host_)) return std::nullopt;
    // With neither scheme nor host, a colon before the first slash would make "a:b" read back as
    // the scheme "a".
    if (!url_.scheme_ && !url_.host_ && url_.path_.find(':') < url_.path_.find('/')) return std::nullopt;
    // absoluteString() writes these parts only along with a host, so without one they would be
    // lost silently.
    if ((url_.user_ || url_.password_ || url_.port_) && !url_.host_) return std::nullopt;
    return url_;
}

std::optional<std::string> URLComponents::string() const {
    auto url = this->url();
    if (!url) return std::nullopt;
    return url->absoluteString();
}

}  // namespace platform
