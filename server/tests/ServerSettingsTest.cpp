#include <gtest/gtest.h>

#include "ServerSettings.h"

TEST(ServerSettingsTest, TheDocumentedCommandLineIsRead) {
    ServerSettings settings;
    std::string error;
    ASSERT_TRUE(ServerSettings::parse(
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--uid-rate", "5", "--admin-token-file",
         "/etc/token", "--store-threads", "8", "--store-queue", "64"},
        settings, error))
        << error;
    EXPECT_EQ(settings.listenAddress, "127.0.0.1");
    EXPECT_EQ(settings.listenPort, 8123);
    EXPECT_EQ(settings.store, ServerSettings::Store::Sqlite);
    EXPECT_EQ(settings.sqlitePath, "/tmp/x.db");
    EXPECT_EQ(settings.uploadsPerUidPerMinute, 5);
    EXPECT_EQ(settings.adminTokenFile, "/etc/token");
    EXPECT_EQ(settings.storeThreads, 8);
    EXPECT_EQ(settings.storeQueue, 64u);
}

TEST(ServerSettingsTest, StoreThreadsHaveOneDefaultForBothStoresAndCanBeSet) {
    for (const char* store : {"sqlite:/tmp/x.db", "redis://127.0.0.1:6379"}) {
        ServerSettings settings;
        std::string error;
        ASSERT_TRUE(ServerSettings::parse({"--listen", "127.0.0.1:8123", "--store", store}, settings, error))
            << error;
        EXPECT_EQ(settings.storeThreads, ServerSettings::kDefaultStoreThreads) << store;
        ASSERT_TRUE(ServerSettings::parse(
            {"--store-threads", "3", "--listen", "127.0.0.1:8123", "--store", store}, settings, error))
            << error;
        EXPECT_EQ(settings.storeThreads, 3) << store;
    }
}

TEST(ServerSettingsTest, ARedisStoreIsReadFromItsUrl) {
    const struct {
        const char* url;
        const char* host;
        unsigned short port;
    } cases[] = {
        {"redis://127.0.0.1:6379", "127.0.0.1", 6379},
        {"redis://board.internal:7000", "board.internal", 7000},
        {"redis://[::1]:6380", "::1", 6380},
    };
    for (const auto& item : cases) {
        ServerSettings settings;
        std::string error;
        ASSERT_TRUE(
            ServerSettings::parse({"--listen", "127.0.0.1:8123", "--store", item.url}, settings, error))
            << item.url << ": " << error;
        EXPECT_EQ(settings.store, ServerSettings::Store::Redis);
        EXPECT_EQ(settings.redisHost, item.host);
        EXPECT_EQ(settings.redisPort, item.port);
    }
    ServerSettings settings;
    std::string error;
    ASSERT_TRUE(ServerSettings::parse({"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1:6379",
                                       "--redis-user", "ranks", "--redis-password-file", "/etc/redis-pass"},
                                      settings, error))
        << error;
    EXPECT_EQ(settings.redisUser, "ranks");
    EXPECT_EQ(settings.redisPasswordFile, "/etc/redis-pass");
}

TEST(ServerSettingsTest, BadCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"--listen", "127.0.0.1:8123"},
        {"--store", "sqlite:/tmp/x.db"},
        {"--listen", "127.0.0.1", "--store", "sqlite:/tmp/x.db"},
        {"--listen", "127.0.0.1:70000", "--store", "sqlite:/tmp/x.db"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1:0"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1:65536"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://:6379"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://user:secret@127.0.0.1:6379"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1:6379/2"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://::1:6379"},
        {"--listen", "127.0.0.1:8123", "--store", "rediss://127.0.0.1:6379"},
        {"--listen", "127.0.0.1:8123", "--store", "/tmp/x.db"},
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--threads", "0"},
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--store-threads", "0"},
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--store-threads", "257"},
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--store-queue", "0"},
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--store-queue", "-5"},
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--admin-token", "secret"},
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--uid-rate"},
        // The Redis login: with Redis only, a user only with a password, a user name as one word, and the
        // password itself never on the command line.
        {"--listen", "127.0.0.1:8123", "--store", "sqlite:/tmp/x.db", "--redis-password-file", "/etc/p"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1:6379", "--redis-user", "ranks"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1:6379", "--redis-password-file", "/etc/p",
         "--redis-user", "two words"},
        {"--listen", "127.0.0.1:8123", "--store", "redis://127.0.0.1:6379", "--redis-password", "secret"},
    };
    for (const auto& args : cases) {
        ServerSettings settings;
        std::string error;
        EXPECT_FALSE(ServerSettings::parse(args, settings, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}
