/*
 * Collects index declarations in one process-wide table keyed by the entity's address. Each
 * IndexRegistration splits its column list and appends one entry, and declaredIndexes hands out a
 * copy made under the lock.
 */
#include "Platform/store/Index.hpp"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct IndexTable {
    std::mutex mutex;
    std::unordered_map<const EntityDeclaration*, std::vector<IndexDeclaration>> byEntity;
};

// Filled while the program starts, from the entity classes' static members.
IndexTable& indexTable() {
    // Created on first use, so registrations in other source files can run before this file's
    // statics would be ready.
    static IndexTable* table = new IndexTable();
    return *table;
}

bool indexSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::vector<IndexDeclaration> declaredIndexes(const EntityDeclaration* entity) {
    auto& table = indexTable();
    std::lock_guard lock(table.mutex);
    auto found = table.byEntity.find(entity);
    return found == table.byEntity.end() ? std::vector<IndexDeclaration>() : found->second;
}

IndexRegistration::IndexRegistration(const EntityDeclaration* entity, std::string_view name, std::string_view columns) {
    IndexDeclaration index{std::string(name), {}};
    while (!columns.empty()) {
        auto comma = columns.find(',');
        // Without a further comma, substr takes the rest. "learnerID, assetID" gives "learnerID"
        // and then " assetID", whose leading blank is trimmed.
        std::string_view column = columns.substr(0, comma);
        while (!column.empty() && indexSpace(column.front())) column.remove_prefix(1);
        while (!column.empty() && indexSpace(column.back())) column.remove_suffix(1);
        index.columns.emplace_back(column);
        if (comma == std::string_view::npos) break;
        columns.remove_prefix(comma + 1);
    }
    auto& table = indexTable();
    std::lock_guard lock(table.mutex);
    table.byEntity[entity].push_back(std::move(index));
}

}  // namespace platform
