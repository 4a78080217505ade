#pragma once
// Short texts protected with the back end's RSA public key, a PEM resource chosen by the
// environment. The key is loaded anew on every call.

#include <optional>
#include <string>
#include <string_view>

namespace zova {

struct EncryptionUtility {
    // Base64 of one PKCS #1 v1.5 encryption block; nothing when the key is unusable or the text is
    // longer than one block takes (245 bytes for a 2048-bit key).
    [[nodiscard]] static std::optional<std::string> encrypt(std::string_view text);
    // The text the back end signed with its private key (block type 1), block by block; nothing
    // when the input is not base64, the key is unusable, a block fails or the result is not UTF-8.
    [[nodiscard]] static std::optional<std::string> decrypt(std::string_view base64Text);
};

}  // namespace zova
