#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/store/internal/Sqlite.hpp"

namespace {

using platform::sqlite::plainParameters;

// Numbered parameters in their own order become plain ones; anything else stays as written.
TEST(SqliteParametersTest, OnlyParametersInTheirOwnOrderBecomePlain) {
    struct Case {
        const char* sql;
        std::optional<std::string> plain;
    } cases[] = {
        {"SELECT a FROM t WHERE a IN (?1, ?2, ?3) LIMIT ?4", "SELECT a FROM t WHERE a IN (?, ?, ?) LIMIT ?"},
        {"SELECT ?1 || '?2' || \"?9\" || ?2", "SELECT ? || '?2' || \"?9\" || ?"},
        {"SELECT 'it''s ?1', ?1", "SELECT 'it''s ?1', ?"},
        {"SELECT ?2, ?1", std::nullopt},           // out of order: a plain one would take 3
        {"SELECT ?1, ?1", std::nullopt},           // one value used twice
        {"SELECT ?, ?1", std::nullopt},            // mixed
        {"SELECT ?1, ?20", std::nullopt},          // a gap
        {"SELECT 1", std::nullopt},                // nothing to do
        {"SELECT '?1", std::nullopt},              // an unclosed quote is SQLite's to report
        {"SELECT ?99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(plainParameters(c.sql), c.plain) << c.sql;

    std::string many = "SELECT 1 WHERE 1 IN (";
    std::string plain = many;
    for (int i = 1; i <= 12000; ++i) {
        many += (i > 1 ? ", ?" : "?") + std::to_string(i);
        plain += i > 1 ? ", ?" : "?";
    }
    EXPECT_EQ(plainParameters(many + ")"), plain + ")");
}

}  // namespace
