/*
 * Keeps small secrets by service and account in one file sealed with AES-256-GCM, with the key in
 * a second file in the same folder. Every operation takes the mutex, loads the key and decrypts
 * the whole store; nothing is cached between calls. A change edits the loaded dictionary, then
 * seals and writes all of it again. Only add creates a key, while read and remove do without one.
 * Decrypted and serialized buffers are wiped once they have been used.
 */
#include "Platform/storage/SecureStore.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/StorageLog.hpp"

namespace platform {

namespace {

// File layout: magic, nonce, ciphertext of a binary property list {service: {account: data}}, tag.
constexpr std::array<std::uint8_t, 4> Magic{'Z', 'S', 'S', '1'};
// AES-256 takes exactly 32 key bytes; loadKey treats any other length as damage.
constexpr std::size_t KeySize = 32;
// Twelve bytes is OpenSSL's default nonce length for GCM, so neither seal nor unseal sets one.
// Another size here would need that extra call.
constexpr std::size_t NonceSize = 12;
constexpr std::size_t TagSize = 16;
constexpr unsigned FileMode = 0600;

enum ErrorCode : std::int64_t { RandomFailed = 1, EncryptionFailed = 2 };

// Key bytes are wiped when they go.
struct Key {
    // The declared destructor rules out an implicit move, so returning a Key copies these bytes,
    // and each copy wipes its own.
    Data bytes;
    ~Key() {
        if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

struct Paths {
    std::string data;
    std::string key;
};

// Worked out afresh on each call, so the paths follow what AppContainer reports at that moment.
Paths paths() {
    std::string folder = AppContainer::secureStorePath();
    return {folder + "/" + SecureStore::DataFileName, folder + "/" + SecureStore::KeyFileName};
}

bool fail(Error* error, ErrorCode code, const char* description) {
    if (error) *error = makeError(SecureStore::ErrorDomain, code, description);
    return false;
}

// The installation's key; with `create`, a missing or damaged key is replaced by a new one (what
// the old key sealed is lost with it).
std::optional<Key> loadKey(const std::string& path, bool create, Error* error) {
    if (FileManager::defaultManager().fileExists(path)) {
        Key key{readFile(path).value_or(Data{})};
        if (key.bytes.size() == KeySize) return key;
        storage::logProblem("secure store key at " + path + " is damaged");
    }
    // Reading and removing stop here, so they never write a key file.
    if (!create) return std::nullopt;
    Key key{Data(KeySize)};
    if (RAND_bytes(key.bytes.data(), static_cast<int>(KeySize)) != 1) {
        fail(error, RandomFailed, "No random bytes for the secure store key.");
        return std::nullopt;
    }
    // The key is stored before it is handed out; if that fails, nothing gets sealed under a key
    // that exists only in memory.
    if (!writeFileAtomically(path, key.bytes, FileMode, error)) return std::nullopt;
    return key;
}

std::optional<Data> seal(const Key& key, const Data& plain, Error* error) {
    Data sealed(Magic.begin(), Magic.end());
    // Sized once so the pointers below stay valid. For 100 plain bytes the total is 4 + 12 + 100 +
    // 16 = 132, with the nonce at 4, the ciphertext at 16 and the tag at 116.
    sealed.resize(Magic.size() + NonceSize + plain.size() + TagSize);
    std::uint8_t* nonce = sealed.data() + Magic.size();
    std::uint8_t* cipher = nonce + NonceSize;
    // A fresh nonce for every save: GCM loses its protection when one key seals two messages with
    // the same nonce.
    if (RAND_bytes(nonce, static_cast<int>(NonceSize)) != 1) {
        fail(error, RandomFailed, "No random bytes for the secure store.");
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The update with a null output feeds Magic in as additional data, authenticated but not
    // encrypted, and unseal must do the same or the tag will not match. GCM ciphertext is as long
    // as its plaintext, so the tag goes right after it.
    bool ok = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
              EVP_EncryptUpdate(context.get(), nullptr, &length, Magic.data(), static_cast<int>(Magic.size())) == 1 &&
              EVP_EncryptUpdate(context.get(), cipher, &length, plain.data(), static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(context.get(), cipher + length, &finalLength) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize),
                                  cipher + plain.size()) == 1;
    if (!ok) {
        fail(error, EncryptionFailed, "The secure store could not be encrypted.");
        return std::nullopt;
    }
    return sealed;
}

// Nothing when the bytes are not a sealed store or fail authentication under key.
std::optional<Data> unseal(const Key& key, const Data& sealed) {
    // The length test comes first: it keeps std::equal within the bytes and the subtraction below
    // from wrapping. The shortest accepted input is 32 bytes, an empty ciphertext.
    if (sealed.size() < Magic.size() + NonceSize + TagSize ||
        !std::equal(Magic.begin(), Magic.end(), sealed.begin()))
        return std::nullopt;
    const std::uint8_t* nonce = sealed.data() + Magic.size();
    const std::uint8_t* cipher = nonce + NonceSize;
    // What remains after the fixed parts: 132 sealed bytes leave 100 of ciphertext.
    std::size_t cipherSize = sealed.size() - Magic.size() - NonceSize - TagSize;
    Data tag(cipher + cipherSize, cipher + cipherSize + TagSize);
    Data plain(cipherSize);
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The tag must be set before the final call, which is the one that checks it. Until that
    // succeeds, the bytes in plain are unverified.
    bool ok = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
              EVP_DecryptUpdate(context.get(), nullptr, &length, Magic.data(), static_cast<int>(Magic.size())) == 1 &&
              EVP_DecryptUpdate(context.get(), plain.data(), &length, cipher, static_cast<int>(cipherSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), tag.data()) == 1 &&
              EVP_DecryptFinal_ex(context.get(), plain.data() + length, &finalLength) == 1;
    if (!ok) {
        // Output that failed authentication is wiped and not returned.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

// The stored items; a store that cannot be read is empty (and says so on the log).
Dictionary loadItems(const Paths& where, const std::optional<Key>& key) {
    auto& files = FileManager::defaultManager();
    // No file yet is the normal first use, so it is empty without a log line.
    if (!files.fileExists(where.data)) return {};
    if (!key) {
        storage::logProblem("secure store at " + where.data + " has no usable key; reading it as empty");
        return {};
    }
    Error error;
    auto sealed = readFile(where.data, &error);
    if (!sealed) {
        storage::logProblem("secure store at " + where.data + " unreadable, reading it as empty: " +
                            error.localizedDescription());
        return {};
    }
    auto plain = unseal(*key, *sealed);
    std::optional<Value> items;
    if (plain) {
        items = PropertyList::parse(*plain);
        // The parsed items hold the contents from here on, so the serialized form is wiped whether
        // or not parsing worked.
        OPENSSL_cleanse(plain->data(), plain->size());
    }
    if (!items || !items->dictionary()) {
        storage::logProblem("secure store at " + where.data + " is damaged or was altered; reading it as empty");
        return {};
    }
    return std::move(*items->dictionary());
}

// Serializes, seals, then writes. The file is touched only after sealing succeeded, and the plain
// bytes are wiped in either case.
bool saveItems(const Paths& where, const Key& key, const Dictionary& items, Error* error) {
    auto plain = PropertyList::write(Value(items), PropertyList::Format::Binary, error);
    if (!plain) return false;
    auto sealed = seal(key, *plain, error);
    OPENSSL_cleanse(plain->data(), plain->size());
    return sealed && writeFileAtomically(where.data, *sealed, FileMode, error);
}

}  // namespace

SecureStore& SecureStore::shared() {
    static SecureStore store;
    return store;
}

bool SecureStore::add(const std::string& service, const std::string& account, const Data& data, Error* error) {
    // Held across load, change and save, so two threads cannot each load the same state and lose
    // one another's item.
    std::lock_guard lock(mutex_);
    Paths where = paths();
    auto key = loadKey(where.key, true, error);
    if (!key) return false;
    Dictionary items = loadItems(where, key);
    Dictionary accounts;
    // Starts from the service's present accounts so the others are kept; an entry that is not a
    // dictionary is replaced by a new one.
    if (const Value* existing = items.find(service); existing && existing->dictionary()) accounts = *existing->dictionary();
    accounts.set(account, Value(data));
    items.set(service, Value(std::move(accounts)));
    return saveItems(where, *key, items, error);
}

std::optional<Data> SecureStore::read(const std::string& service, const std::string& account) const {
    std::lock_guard lock(mutex_);
    Paths where = paths();
    Dictionary items = loadItems(where, loadKey(where.key, false, nullptr));
    // A stored value of another kind than data reads as nothing.
    if (const Value* item = items[service].find(account); item && item->data()) return *item->data();
    return std::nullopt;
}

bool SecureStore::remove(const std::string& service, const std::string& account, Error* error) {
    std::lock_guard lock(mutex_);
    Paths where = paths();
    auto key = loadKey(where.key, false, nullptr);
    // Without a usable key no item can be read, so there is nothing to remove and that counts as
    // success.
    if (!key) return true;
    Dictionary items = loadItems(where, key);
    Value* accounts = items.find(service);
    // An unknown service or account is also success, and the file is not rewritten.
    if (!accounts || !accounts->dictionary() || !accounts->dictionary()->erase(account)) return true;
    // Drops a service along with its last account, so no empty entries pile up.
    if (accounts->dictionary()->empty()) items.erase(service);
    return saveItems(where, *key, items, error);
}

}  // namespace platform
