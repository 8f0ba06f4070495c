#pragma once
// A fresh store of the kind the test is run with: a SQLite file in a temporary directory (removed
// afterwards), or the shared test Redis, emptied before each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "RankStore.h"
#include "RedisRankStore.h"
#include "RedisServer.h"
#include "SqliteRankStore.h"

enum class StoreKind { Sqlite, Redis };

inline void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Sqlite ? "Sqlite" : "Redis");
}

class BothStoresFixture : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Sqlite) {
            char pattern[] = "/tmp/rank-store-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_dir = pattern;
            m_path = m_dir + "/scores.db";
        } else {
            ASSERT_EQ(redis().command({"FLUSHALL"}), "OK");
        }
        reopen();
    }
    void TearDown() override {
        m_store.reset();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    // A new store on the same file or the same Redis, as after a restart of the server.
    void reopen() {
        m_store.reset();
        if (GetParam() == StoreKind::Sqlite)
            m_store = SqliteRankStore::open(m_path);
        else
            m_store = RedisRankStore::open("127.0.0.1", redis().port());
        ASSERT_NE(m_store, nullptr);
    }
    static RedisServer& redis() { return RedisServer::shared(); }
    // 32 lower-case hex digits, distinct per `n`.
    static std::string uid(int n) {
        char text[33];
        std::snprintf(text, sizeof text, "%032x", n);
        return text;
    }

    std::string m_dir;
    std::string m_path;
    std::unique_ptr<RankStore> m_store;
};

inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
}

#define INSTANTIATE_FOR_BOTH_STORES(suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis), storeName)
