/*
 * Encrypts short texts with an RSA public key and recovers texts that were produced with the
 * matching private key. Both directions start in loadPublicKey, which turns the bundled PEM into
 * an OpenSSL key, and both give nothing if that fails. Encryption makes a single padded block and
 * returns it as base64; decryption takes base64, walks it in key-sized blocks and joins the
 * message parts. No state is kept between calls, and OpenSSL objects are held in owning pointers,
 * so an early return frees them.
 */
#include "Zova/foundation/EncryptionUtility.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <string>
#include <memory>

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVEnvironmentFamily.hpp"

namespace zova {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Context = std::unique_ptr<EVP_PKEY_CTX, ContextDeleter>;

constexpr std::string_view PEMHeader = "-----BEGIN PUBLIC KEY-----\n";
constexpr std::string_view PEMFooter = "\n-----END PUBLIC KEY-----";

// Starts the search afresh after each removal, until nothing is found. The part must not be empty:
// an empty one is found every time and the loop would not end.
void eraseAll(std::string& text, std::string_view part) {
    for (std::size_t found; (found = text.find(part)) != std::string::npos;) text.erase(found, part.size());
}

// Reduces the PEM to its base64 body and parses that as DER. The header and footer are erased
// before the line breaks because both constants contain one; in the other order they would no
// longer match.
Key loadPublicKey() {
    const char* name = isProductionEnvironment(NUVCommon::environment()) ? "aes_public_prod" : "public";
    auto path = platform::Bundle::main()->pathForResource(name, "pem");
    if (!path) return nullptr;
    auto bytes = platform::readFile(*path);
    if (!bytes) return nullptr;
    auto text = platform::Text::fromData(*bytes);
    if (!text) return nullptr;
    eraseAll(*text, PEMHeader);
    eraseAll(*text, PEMFooter);
    eraseAll(*text, "\n");
    auto der = platform::Base64::decode(*text);
    if (!der) return nullptr;
    const unsigned char* cursor = der->data();
    // d2i_PUBKEY moves the pointer it is given past the bytes it read, hence a separate cursor
    // instead of the buffer's own pointer.
    Key key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        // The code is 0 when the bytes parsed well but hold another kind of key; the preset reason
        // is logged then.
        unsigned long code = ERR_get_error();
        char reason[256] = "not an RSA public key";
        if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
        ERR_clear_error();
        platform::Log::error("encryption", "the public key \"" + std::string(name) + ".pem\" was refused: " + reason);
        return nullptr;
    }
    return key;
}

}  // namespace

std::optional<std::string> EncryptionUtility::encrypt(std::string_view text) {
    Key key = loadPublicKey();
    if (!key) return std::nullopt;
    Context context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0) {
        // OpenSSL queues errors per thread, so they are cleared here; otherwise a later
        // ERR_get_error, as in loadPublicKey, could report this failure as its own.
        ERR_clear_error();
        return std::nullopt;
    }
    // The key size in bytes is the size of one block, 256 for a 2048-bit key. length goes in as
    // the room available and comes out as the bytes written, so the buffer is cut to it
    // afterwards.
    platform::Data output(static_cast<std::size_t>(EVP_PKEY_get_size(key.get())));
    std::size_t length = output.size();
    if (EVP_PKEY_encrypt(context.get(), output.data(), &length, reinterpret_cast<const unsigned char*>(text.data()),
                         text.size()) <= 0) {
        ERR_clear_error();
        return std::nullopt;
    }
    output.resize(length);
    return platform::Base64::encode(output);
}

std::optional<std::string> EncryptionUtility::decrypt(std::string_view base64Text) {
    Key key = loadPublicKey();
    if (!key) return std::nullopt;
    auto cipher = platform::Base64::decode(base64Text);
    if (!cipher) return std::nullopt;
    const std::size_t blockSize = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
    platform::Data message;
    for (std::size_t offset = 0; offset < cipher->size(); offset += blockSize) {
        // The last chunk may be shorter: 600 bytes with a block size of 256 are taken as 256, 256
        // and 88.
        std::size_t chunkSize = std::min(blockSize, cipher->size() - offset);
        // The raw public operation: no padding scheme is checked here, the block is read below.
        Context context(EVP_PKEY_CTX_new(key.get(), nullptr));
        platform::Data block(blockSize, 0);
        std::size_t length = block.size();
        if (!context || EVP_PKEY_verify_recover_init(context.get()) <= 0 ||
            EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) <= 0 ||
            EVP_PKEY_verify_recover(context.get(), block.data(), &length, cipher->data() + offset, chunkSize) <= 0) {
            ERR_clear_error();
            return std::nullopt;
        }
        // OpenSSL gives the whole block with its leading zero byte; the block proper starts at the
        // type byte. The message follows the first zero byte after it and runs to the next one.
        auto begin = block.begin();
        auto end = block.begin() + static_cast<std::ptrdiff_t>(length);
        // For a block 00 01 FF FF 00 48 69, begin moves on to 01, the separator is the 00 after
        // the FF bytes, and 48 69 is added to the message. Without this step the leading zero
        // would itself be taken for the separator.
        if (begin != end && *begin == 0) ++begin;
        auto separator = std::find(begin, end, 0);
        if (separator == end) continue;
        auto messageEnd = std::find(separator + 1, end, 0);
        message.insert(message.end(), separator + 1, messageEnd);
    }
    // Decoded once all blocks are joined, so a character whose bytes are split between two blocks
    // still comes out whole.
    return platform::Text::fromData(message);
}

}  // namespace zova
