/*
 * Gives each platform test its own data directory, clock, log and host, and puts the process-wide
 * state back afterwards. SetUp drops the singletons before it points the store at the new
 * directory, so they are built again from empty data. RecordingHost stands at the far end of
 * Communication and notes what is asked of the platform; BridgeEvents listens at the near end and
 * notes what update() sends out. A test may install another host in place of the recording one.
 */
#pragma once
// A clean install with a host that records what the library asks of it: a fresh data directory, the
// progress tables of the fixtures, the bridge's flags drained, and log lines kept for reading.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Communication.h"
#include "Platform/HostUpcalls.h"
#include "Progress/AchievementConfig.h"
#include "Progress/AchievementManager.h"
#include "Progress/LifeManager.h"
#include "Shell/EventObject.h"
#include "engine/app/Clock.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/store/UserDefault.h"

// Records every upcall as "name signature argument"; methods listed in `missing` are absent.
class RecordingHost : public HostUpcalls {
public:
    // A method listed in missing returns false and leaves no entry in calls. The match is by name
    // alone, whatever the signature. An Int argument of 4 ends the entry in " 4", and no argument
    // adds nothing.
    bool callStaticVoidMethod(const char* name, const char* signature,
                              const HostArgument& argument) override {
        for (const std::string& absent : missing) {
            if (absent == name) return false;
        }
        std::string call = std::string(name) + " " + signature;
        switch (argument.kind) {
            case HostArgument::Kind::None: break;
            case HostArgument::Kind::Int: call += " " + std::to_string(argument.number); break;
            case HostArgument::Kind::Bool: call += argument.flag ? " true" : " false"; break;
            case HostArgument::Kind::Text: call += " " + argument.text; break;
        }
        // Recorded before onCall runs, so a callback that looks at calls finds its own call there.
        calls.push_back(call);
        if (onCall) onCall(call);
        return true;
    }

    std::vector<std::string> calls;
    std::vector<std::string> missing;
    std::function<void(const std::string&)> onCall;
};

// Records each coin event's amount, each purchase that ended without coins, and the order of the events.
class BridgeEvents {
public:
    // The bridge holds subscribers that point at this object, so it must stay where it is and be
    // destroyed while the bridge still exists.
    explicit BridgeEvents(Communication* bridge) : m_bridge(bridge) {
        bridge->subscribeEvent(Communication::Event_On_Get_Item,
                               EventSubscriber(this, &BridgeEvents::onCoins));
        bridge->subscribeEvent(Communication::Event_Refresh_Rank_Info,
                               EventSubscriber(this, &BridgeEvents::onRank));
        bridge->subscribeEvent(Communication::Event_On_Finished_First_Login,
                               EventSubscriber(this, &BridgeEvents::onLogin));
        bridge->subscribeEvent(Communication::Event_On_Purchase_Failed,
                               EventSubscriber(this, &BridgeEvents::onFailed));
    }
    // Each subscription is taken back with a newly built EventSubscriber, which works because it
    // names the same object and method as the one given to subscribeEvent.
    ~BridgeEvents() {
        m_bridge->unsubscribeEvent(Communication::Event_On_Get_Item,
                                   EventSubscriber(this, &BridgeEvents::onCoins));
        m_bridge->unsubscribeEvent(Communication::Event_Refresh_Rank_Info,
                                   EventSubscriber(this, &BridgeEvents::onRank));
        m_bridge->unsubscribeEvent(Communication::Event_On_Finished_First_Login,
                                   EventSubscriber(this, &BridgeEvents::onLogin));
        m_bridge->unsubscribeEvent(Communication::Event_On_Purchase_Failed,
                                   EventSubscriber(this, &BridgeEvents::onFailed));
    }
    bool onCoins(const CEventObject* payload) {
        // An event without a payload is recorded as -1, so it shows up in a comparison instead of
        // crashing the test.
        coins.push_back(payload ? static_cast<const CoinEventObject*>(payload)->getCoinNumber() : -1);
        order.push_back("coins");
        return true;
    }
    bool onRank(const CEventObject*) {
        order.push_back("rank");
        return true;
    }
    bool onLogin(const CEventObject*) {
        order.push_back("login");
        return true;
    }

    // "<product> failed" or "<product> timed out".
    bool onFailed(const CEventObject* payload) {
        const auto* failure = static_cast<const PurchaseFailedEventObject*>(payload);
        failures.push_back(failure ? std::string(failure->getProductKey()) +
                                         (failure->isTimedOut() ? " timed out" : " failed")
                                   : "?");
        order.push_back("failed");
        return true;
    }

    std::vector<int> coins;
    std::vector<std::string> failures;
    std::vector<std::string> order;

private:
    Communication* m_bridge;
};

class PlatformFixture : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/platform-XXXXXX";
        m_root = mkdtemp(pattern);
        dropSingletons();
        engine::UserDefault::setDataDirectory((m_root / "data").string());
        // The clock takes milliseconds. The LL suffix makes the product 64 bits wide, as
        // 1,700,000,000,000 does not fit in 32.
        engine::Clock::setSimulated(1700000000LL * 1000);
        const char* fixtures = std::getenv("GLINTFALL_FIXTURES");
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(fixtures ? fixtures : "tests/fixtures") + "/progress/tables"});
        // The bridge is not among the singletons dropped above, so its leftover flags and a
        // purchase still in flight are cleared by hand, before the recording host is installed.
        bridge = Communication::getInstance();
        bridge->update();  // whatever an earlier test left raised
        bridge->clearPurchaseInFlight();
        Communication::setHost(&host);
        m_previousSink = engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                // Messages may come from worker threads, such as a host's store, while the test
                // reads the log.
                std::lock_guard<std::mutex> lock(m_logMutex);
                m_log.push_back(std::string(engine::logLevelName(level)) + " " + tag + ": " + message);
            });
    }
    // The sink is restored first because the lambda holds this, which is about to go. The
    // singletons are dropped before their data directory is deleted, and the clock and paths
    // return to their defaults for whatever runs next.
    void TearDown() override {
        engine::setLogSink(m_previousSink);
        Communication::setHost(nullptr);
        bridge->update();
        bridge->clearPurchaseInFlight();
        dropSingletons();
        engine::UserDefault::setDataDirectory("");
        engine::Clock::useSystem();
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(m_root);
    }
    // Called at both ends of a test, so that no manager or store built on one test's data
    // directory serves the next.
    static void dropSingletons() {
        LifeManager::destroyInstance();
        AchievementManager::destroyInstance();
        AchievementConfig::freeInstance();
        engine::UserDefault::destroyInstance();
    }
    // Returns a copy, so the lock is released before the caller reads the lines.
    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log;
    }
    // The whole line has to match, in the form the sink builds: level name, space, tag, colon,
    // space, message.
    bool logged(const std::string& line) {
        for (const std::string& entry : logLines()) {
            if (entry == line) return true;
        }
        return false;
    }

    RecordingHost host;
    Communication* bridge = nullptr;
    std::filesystem::path m_root;

private:
    engine::LogSink m_previousSink;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
