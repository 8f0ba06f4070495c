/*
 * Keeps the posted identifiers as one string in the settings store, and appends an identifier when
 * it is not yet there.
 */
#include "Platform/PostedAchievements.h"

#include "engine/store/UserDefault.h"

bool PostedAchievements::wasPosted(const std::string& identifier) {
    const std::string posted = engine::UserDefault::getInstance()->getStringForKey(SKEY_POSTED_ACHIEVEMENTS);
    const std::string line = identifier + '\n';
    // Comparing whole lines keeps "a_1" from being found inside "a_12" or "ba_1".
    return posted.compare(0, line.size(), line) == 0 || posted.find('\n' + line) != std::string::npos;
}

bool PostedAchievements::markPosted(const std::string& identifier) {
    if (wasPosted(identifier)) return true;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(SKEY_POSTED_ACHIEVEMENTS,
                           store->getStringForKey(SKEY_POSTED_ACHIEVEMENTS) + identifier + '\n');
    return store->flush();
}
