#pragma once
// URLs after RFC 3986: parsing into components, serialising, resolving relative references,
// path helpers, file URLs, query items and percent-encoding.
//
// A URL keeps its components as they stand in the text (percent-encoded); the decoded forms are
// computed on request. Nothing is normalised (but for the "/." of absoluteString() below), so
// absoluteString() gives back the parsed text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The characters each component may hold unencoded; percentEncode() encodes every other byte.
enum class URLCharacterSet {
    User,            // unreserved, sub-delims
    Password,        // unreserved, sub-delims
    Host,            // unreserved, sub-delims, "[" ":" "]" (IP literals)
    Path,            // pchar and "/"
    PathSegment,     // pchar without "/"
    Query,           // pchar, "/" and "?"
    QueryItem,       // Query without "&", "=", "+" and "#": a name or value inside a query
    Fragment,        // pchar, "/" and "?"
};

std::string percentEncode(std::string_view text, URLCharacterSet allowed);
// Nothing when a "%" is not followed by two hex digits or the bytes are not UTF-8.
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view text);

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;  // "a" has no value, "a=" has an empty one

    bool operator==(const URLQueryItem&) const = default;
};

class URL {
public:
    // Nothing for text that is not a URI reference: empty text, characters no URL may hold
    // unencoded (space, non-ASCII, "<", ">", "\"", "{", "}", "|", "\\", "^", "`", controls,
    // NUL included), a bad "%" escape, a bad scheme, a non-numeric port, an IP literal that is
    // neither an IPv6 address nor an IPvFuture, or a host whose escapes stand for control bytes.
    // A reference without a scheme is a relative URL.
    [[nodiscard]] static std::optional<URL> parse(std::string_view text);
    // The reference resolved against base (RFC 3986 section 5.2).
    [[nodiscard]] static std::optional<URL> parse(std::string_view text, const URL& base);
    // A "file" URL for an absolute path (a relative one is taken from the working directory);
    // a directory URL ends with "/".
    static URL fileURL(std::string_view path, bool isDirectory = false);

    // A path that starts with "//" and has no host before it is written after "/.", so that the
    // text does not read back with that segment as the host; parse() takes that "/." off again,
    // so the text reads back as the same URL.
    std::string absoluteString() const;

    const std::optional<std::string>& scheme() const { return scheme_; }
    [[nodiscard]] std::optional<std::string> user() const;      // decoded
    std::optional<std::string> password() const;  // decoded
    [[nodiscard]] std::optional<std::string> host() const;      // decoded, without the brackets of an IP literal
    const std::optional<std::string>& percentEncodedHost() const { return host_; }
    // Nothing when the port is missing or empty ("http://h:/").
    [[nodiscard]] std::optional<int> port() const;
    // Decoded, without a trailing "/" (the root stays "/"); "" when the path does not decode.
    std::string path() const;
    const std::string& percentEncodedPath() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }        // percent-encoded
    const std::optional<std::string>& fragment() const { return fragment_; }  // percent-encoded
    // The query split at "&" and "=", names and values decoded ("+" stays "+").
    [[nodiscard]] std::optional<std::vector<URLQueryItem>> queryItems() const;

    bool isFileURL() const;
    bool hasDirectoryPath() const { return !path_.empty() && path_.back() == '/'; }

    // This reference resolved against base.
    URL resolvedAgainst(const URL& base) const;

    // Decoded path components: "/" first for an absolute path, then each segment.
    std::vector<std::string> pathComponents() const;
    std::string lastPathComponent() const;  // "" for an empty path, "/" for the root
    std::string pathExtension() const;      // after the last "." of the last component
    // component is plain text (encoded here); "/" inside it makes more segments.
    URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    URL deletingLastPathComponent() const;

    bool operator==(const URL& other) const = default;

private:
    friend class URLComponents;

    std::optional<std::string> scheme_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
    std::optional<std::string> host_;
    std::optional<std::string> port_;  // the digits as they stand, possibly none
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// Builds a URL from parts: the plain-text setters encode with the component's character set.
class URLComponents {
public:
    URLComponents() = default;
    explicit URLComponents(const URL& url) : url_(url) {}
    [[nodiscard]] static std::optional<URLComponents> parse(std::string_view text);

    [[nodiscard]] std::optional<std::string> scheme() const { return url_.scheme_; }
    void setScheme(std::optional<std::string> scheme) { url_.scheme_ = std::move(scheme); }
    [[nodiscard]] std::optional<std::string> user() const { return url_.user(); }
    void setUser(const std::optional<std::string>& user);
    [[nodiscard]] std::optional<std::string> password() const { return url_.password(); }
    void setPassword(const std::optional<std::string>& password);
    [[nodiscard]] std::optional<std::string> host() const { return url_.host(); }
    void setHost(const std::optional<std::string>& host);
    [[nodiscard]] std::optional<int> port() const { return url_.port(); }
    void setPort(std::optional<int> port) { url_.port_ = port ? std::optional(std::to_string(*port)) : std::nullopt; }
    std::string path() const { return url_.path(); }
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return url_.path_; }
    void setPercentEncodedPath(std::string path) { url_.path_ = std::move(path); }
    const std::optional<std::string>& percentEncodedQuery() const { return url_.query_; }
    void setPercentEncodedQuery(std::optional<std::string> query) { url_.query_ = std::move(query); }
    [[nodiscard]] std::optional<std::vector<URLQueryItem>> queryItems() const { return url_.queryItems(); }
    // Encodes each name and value with URLCharacterSet::QueryItem; nothing removes the query.
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);
    const std::optional<std::string>& percentEncodedFragment() const { return url_.fragment_; }
    void setFragment(const std::optional<std::string>& fragment);

    // Nothing when the parts do not make a URL (a path not starting with "/" after a host, a
    // relative path whose first segment has a ":", a host holding a control byte).
    [[nodiscard]] std::optional<URL> url() const;
    std::optional<std::string> string() const;

private:
    URL url_;
};

}  // namespace platform
