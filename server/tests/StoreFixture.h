/*
 * Gives each test its own database file: setup opens the store, reopen() closes it and opens the
 * same path again so a test can see what was kept, and teardown closes it before deleting the
 * directory.
 */
#pragma once
// A fresh SQLite store in a temporary directory, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SqliteRankStore.h"

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() overwrites the six X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/rank-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/scores.db";
        m_store = SqliteRankStore::open(m_path);
        ASSERT_NE(m_store, nullptr);
    }
    void TearDown() override {
        m_store.reset();
        std::filesystem::remove_all(m_dir);
    }
    void reopen() {
        m_store.reset();
        m_store = SqliteRankStore::open(m_path);
        ASSERT_NE(m_store, nullptr);
    }
    // 32 lower-case hex digits, distinct per `n`.
    static std::string uid(int n) {
        // Holds 32 digits and the terminating null; uid(255) gives thirty zeros followed by "ff".
        char text[33];
        std::snprintf(text, sizeof text, "%032x", n);
        return text;
    }

    std::string m_dir;
    std::string m_path;
    std::unique_ptr<SqliteRankStore> m_store;
};
