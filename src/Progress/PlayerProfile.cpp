/*
 * Maps each persistent value of the player to a key in the engine's settings store through small
 * static functions that keep no values of their own. A save sets its key and then flushes, while a
 * load asks the store and supplies the default for a key that was never written. The one piece of
 * state here is a per-thread count of held flushes, through which saveTogether turns many saves
 * into a single commit. Values are stored as given, so range checks and arithmetic belong to the
 * callers; only the achievement functions check their argument, because it indexes the key tables.
 */
#include "Progress/PlayerProfile.h"

#include "engine/app/Clock.h"
#include "engine/store/UserDefault.h"

namespace {

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// Inside saveTogether the saves only stage their values. Per thread: a host callback saving from its
// own thread meanwhile still flushes at once.
thread_local int t_heldFlushes = 0;

// The test order matters: while a hold is active the store's flush is not called at all and the
// answer is true. Inside saveTogether, true therefore means staged, not written, and the real
// outcome comes from the flush after the hold ends.
bool flush() {
    return t_heldFlushes > 0 || store()->flush();
}

// The set has to come before the flush, so that this very flush carries the new value. The result
// speaks for the flush alone.
bool saveInt(const char* key, int value) {
    store()->setIntegerForKey(key, value);
    return flush();
}

bool saveBool(const char* key, bool value) {
    store()->setBoolForKey(key, value);
    return flush();
}

// The default is handed back for a key that has no stored value; it is not written to the store by
// this code, so changing a default changes what such players read.
int loadInt(const char* key, int defaultValue) {
    return store()->getIntegerForKey(key, defaultValue);
}
bool loadBool(const char* key, bool defaultValue) {
    return store()->getBoolForKey(key, defaultValue);
}

// Guards the indexing of both key tables: 0 to 11 pass, while -1 and 12 are refused before any
// array is touched.
bool isAchievementType(int type) {
    return type >= 0 && type < PlayerProfile::kAchievementTypeCount;
}

}  // namespace

// The position is the achievement type, so the order must stay as it is: swapping two entries
// would hand one achievement's stored progress to another. New types go at the end, together with
// kAchievementTypeCount and an entry in the table below.
const char* const PlayerProfile::SKEY_ACHIEVEMENT_VALUE[kAchievementTypeCount] = {
    "PlayRounds_Value",
    "ScoreInARound_Value",
    "ScoreByOneTap_Value",
    "TriggerFireRingTimes_Value",
    "EliminateDiamondTotalCount_Value",
    "UseBombCount_Value",
    "AchievementType_ScoreItemCount",
    "AchievementType_TimeItemCount",
    "AchievementType_TimesmallchangeCount",
    "AchievementType_TimeBigchangeCount",
    "AchievementType_hadcoin",
    "AchievementType_hadPlaycoun",
};

// Runs parallel to the value table, index for index. The names follow no common pattern and cannot
// be built from one another: type 10 uses AchievementType_hadcoin for its value but
// AchievementType__hadcoin_GotIndex, with two underscores, here.
const char* const PlayerProfile::SKEY_ACHIEVEMENT_GOT_INDEX[kAchievementTypeCount] = {
    "PlayRounds_GotIndex",
    "ScoreInARound_GotIndex",
    "ScoreByOneTap_GotIndex",
    "TriggerFireRingTimes_GotIndex",
    "EliminateDiamondTotalCount_GotIndex",
    "UseBombCount_GotIndex",
    "AchievementType_ScoreItemCount_GotIndex",
    "AchievementType_TimeItemCount_GotIndex",
    "AchievementType_TimesmallchangeCount_GotIndex",
    "AchievementType_TimeBigchangeCount_GotIndex",
    "AchievementType__hadcoin_GotIndex",
    "AchievementType_hadPlaycount_GotIndex",
};

bool PlayerProfile::saveLevel(int level) {
    return saveInt(SKEY_LEVEL, level);
}
int PlayerProfile::loadLevel() {
    // Levels start at 1, the same number clearAllData stores.
    return loadInt(SKEY_LEVEL, 1);
}
bool PlayerProfile::saveExp(int exp) {
    return saveInt(SKEY_EXP, exp);
}
int PlayerProfile::loadExp() {
    return loadInt(SKEY_EXP, 0);
}
// Takes the new balance, not a change to it: with 100 coins and a reward of 50 the caller must
// pass 150, since passing 50 would replace the 100. The counts and inventory saves below work the
// same way.
bool PlayerProfile::saveCoins(int coins) {
    return saveInt(SKEY_COINS, coins);
}
int PlayerProfile::loadCoins() {
    return loadInt(SKEY_COINS, 0);
}
// No comparison with the stored score is made: saving 300 over 500 leaves 300, so the caller must
// first check that the score is a record.
bool PlayerProfile::saveHighestScore(int score) {
    return saveInt(SKEY_HIGHEST_SCORE, score);
}
int PlayerProfile::loadHighestScore() {
    return loadInt(SKEY_HIGHEST_SCORE, 0);
}
bool PlayerProfile::savePostHighestScoreStatus(bool posted) {
    return saveBool(SKEY_POST_HIGHEST_SCORE_STATUS, posted);
}
bool PlayerProfile::loadPostHighestScoreStatus() {
    // A profile without this key reads as already posted, until a save stores false.
    return loadBool(SKEY_POST_HIGHEST_SCORE_STATUS, true);
}

bool PlayerProfile::saveLives(int lives) {
    return saveInt(SKEY_LIVES, lives);
}
int PlayerProfile::loadLives() {
    // Equals LifeManager::kRegenerationCeiling but is written separately, so the two must change
    // together for a new player to start with full lives.
    return loadInt(SKEY_LIVES, 5);
}
bool PlayerProfile::saveLastFreeLifeTime(int time) {
    return saveInt(SKEY_LAST_FREE_LIFE_TIME, time);
}
int PlayerProfile::loadLastFreeLifeTime() {
    // The clock is read on each call, and its reading is not stored here. Until
    // saveLastFreeLifeTime has run, two calls a minute apart give results 60 apart.
    return loadInt(SKEY_LAST_FREE_LIFE_TIME, static_cast<int>(engine::Clock::nowSeconds()));
}

bool PlayerProfile::saveSoundMute(bool mute) {
    return saveBool(SKEY_SOUND_MUTE, mute);
}
bool PlayerProfile::loadSoundMute() {
    return loadBool(SKEY_SOUND_MUTE, false);
}
bool PlayerProfile::saveEnableNotification(bool enable) {
    return saveBool(SKEY_ENABLE_NOTIFICATION, enable);
}
bool PlayerProfile::loadEnableNotification() {
    return loadBool(SKEY_ENABLE_NOTIFICATION, true);
}

bool PlayerProfile::saveLastAwardVersion(int version) {
    return saveInt(SKEY_LAST_AWARD_VERSION, version);
}
int PlayerProfile::loadAwardVersion() {
    return loadInt(SKEY_LAST_AWARD_VERSION, 0);
}
bool PlayerProfile::saveLastLoginBaseTime(int time) {
    return saveInt(SKEY_LAST_LOGIN_BASE_TIME, time);
}
int PlayerProfile::loadLoginBaseTime() {
    return loadInt(SKEY_LAST_LOGIN_BASE_TIME, 0);
}
bool PlayerProfile::saveLoginiSuccessionCount(int count) {
    return saveInt(SKEY_LOGIN_SUCCESSION_COUNT, count);
}
int PlayerProfile::loadLoginSuccessionCount() {
    // A first login already counts as a run of one day, hence 1 and not 0.
    return loadInt(SKEY_LOGIN_SUCCESSION_COUNT, 1);
}
bool PlayerProfile::saveLoginAwardTime(int time) {
    return saveInt(SKEY_LOGIN_AWARD_TIME, time);
}
int PlayerProfile::loadLoginAwardTime() {
    return loadInt(SKEY_LOGIN_AWARD_TIME, 0);
}
// Has no parameter because it can only lower the flag; clearAllData is what raises it again.
bool PlayerProfile::saveFirstTimeLoginVelmoraBox() {
    return saveBool(SKEY_FIRST_TIME_LOGIN_VELMORA_BOX, false);
}
bool PlayerProfile::loadFirstTimeLoginVelmoraBox() {
    return loadBool(SKEY_FIRST_TIME_LOGIN_VELMORA_BOX, true);
}
bool PlayerProfile::saveFirstTimeFromHelpToGame() {
    return saveBool(SKEY_FIRST_TIME_FROM_HELP_TO_GAME, false);
}

bool PlayerProfile::SaveTimeItems(int count) {
    return saveInt(SKEY_TIME_ITEMS, count);
}
int PlayerProfile::loadTimeItems() {
    return loadInt(SKEY_TIME_ITEMS, 0);
}
bool PlayerProfile::SaveDoubleScoreItems(int count) {
    return saveInt(SKEY_DOUBLE_SCORE_ITEMS, count);
}
int PlayerProfile::loadDoubleScoreItems() {
    return loadInt(SKEY_DOUBLE_SCORE_ITEMS, 0);
}
bool PlayerProfile::SaveSmallChangeColor(int count) {
    return saveInt(SKEY_SMALL_CHANGE_COLOR, count);
}
int PlayerProfile::loadSmallChangeColor() {
    return loadInt(SKEY_SMALL_CHANGE_COLOR, 0);
}
bool PlayerProfile::SaveBigChangeColor(int count) {
    return saveInt(SKEY_BIG_CHANGE_COLOR, count);
}
int PlayerProfile::loadBigChangeColor() {
    return loadInt(SKEY_BIG_CHANGE_COLOR, 0);
}

int PlayerProfile::loadUnclockItem() {
    return loadInt(SKEY_UNCLOCK_ITEM, 0);
}
bool PlayerProfile::SavelockItemID(int id) {
    return saveInt(SKEY_LOCK_ITEM_ID, id);
}
int PlayerProfile::loadlockItemID() {
    return loadInt(SKEY_LOCK_ITEM_ID, 0);
}
bool PlayerProfile::SaveShowItemID(int id) {
    return saveInt(SKEY_SHOW_ITEM_ID, id);
}
int PlayerProfile::loadShowItemID() {
    return loadInt(SKEY_SHOW_ITEM_ID, 0);
}

bool PlayerProfile::saveUseTimePropCount(int count) {
    return saveInt(SKEY_USE_TIME_PROP_COUNT, count);
}
int PlayerProfile::loadUseTimePropCount() {
    return loadInt(SKEY_USE_TIME_PROP_COUNT, 0);
}
bool PlayerProfile::saveUseScorePropCount(int count) {
    return saveInt(SKEY_USE_SCORE_PROP_COUNT, count);
}
int PlayerProfile::loadUseScorePropCount() {
    return loadInt(SKEY_USE_SCORE_PROP_COUNT, 0);
}
bool PlayerProfile::saveUseSmallColorPropCount(int count) {
    return saveInt(SKEY_USE_SMALL_COLOR_PROP_COUNT, count);
}
int PlayerProfile::loadUseSmallColorPropCount() {
    return loadInt(SKEY_USE_SMALL_COLOR_PROP_COUNT, 0);
}
bool PlayerProfile::saveUseBigColorPropCount(int count) {
    return saveInt(SKEY_USE_BIG_COLOR_PROP_COUNT, count);
}
int PlayerProfile::loadUseBigColorPropCount() {
    return loadInt(SKEY_USE_BIG_COLOR_PROP_COUNT, 0);
}
bool PlayerProfile::SaveHadcoin(int coins) {
    return saveInt(SKEY_HADCOIN, coins);
}
int PlayerProfile::loadHadcoin() {
    return loadInt(SKEY_HADCOIN, 0);
}
bool PlayerProfile::SavePlaygameCount(int count) {
    return saveInt(SKEY_PLAYCOUNT, count);
}
int PlayerProfile::loadPlaygameCount() {
    return loadInt(SKEY_PLAYCOUNT, 0);
}

bool PlayerProfile::saveMyselfRank(int rank) {
    return saveInt(SKEY_MYSELF_RANK, rank);
}
int PlayerProfile::loadmyselfRank() {
    // A missing rank reads as 0, so it cannot be told apart from a stored 0.
    return loadInt(SKEY_MYSELF_RANK, 0);
}
bool PlayerProfile::saveFrontRank(int rank) {
    return saveInt(SKEY_FRONT_USER_RANK, rank);
}
int PlayerProfile::loadFrontRank() {
    return loadInt(SKEY_FRONT_USER_RANK, 0);
}
bool PlayerProfile::saveLaterRank(int rank) {
    return saveInt(SKEY_LATER_USER_RANK, rank);
}
int PlayerProfile::loadLaterRan() {
    return loadInt(SKEY_LATER_USER_RANK, 0);
}
bool PlayerProfile::savefrontTopScore(int score) {
    return saveInt(SKEY_FRONT_TOP_SCORE, score);
}
int PlayerProfile::loadFrontscore() {
    return loadInt(SKEY_FRONT_TOP_SCORE, 0);
}
bool PlayerProfile::saveLaterTopScore(int score) {
    return saveInt(SKEY_LATER_TOP_SCORE, score);
}
int PlayerProfile::loadLaterscore() {
    return loadInt(SKEY_LATER_TOP_SCORE, 0);
}
bool PlayerProfile::SavePostTime(int time) {
    return saveInt(SKEY_POST_TIME, time);
}
// All three names are staged before the single flush, so they are committed together instead of
// one by one.
bool PlayerProfile::saveRankNames(const std::string& front, const std::string& myself,
                                  const std::string& later) {
    store()->setStringForKey(SKEY_FRONT_USER_NAME, front);
    store()->setStringForKey(SKEY_MYSELF_NAME, myself);
    store()->setStringForKey(SKEY_LATER_USER_NAME, later);
    return flush();
}
std::string PlayerProfile::loadFrontName() {
    return store()->getStringForKey(SKEY_FRONT_USER_NAME, "");
}
std::string PlayerProfile::loadMyselfName() {
    return store()->getStringForKey(SKEY_MYSELF_NAME, "");
}
std::string PlayerProfile::loadLaterName() {
    return store()->getStringForKey(SKEY_LATER_USER_NAME, "");
}
bool PlayerProfile::saveRankListNewer(bool newer) {
    store()->setBoolForKey(SKEY_RANK_LIST_NEWER, newer);
    return flush();
}
bool PlayerProfile::loadRankListNewer() {
    return store()->getBoolForKey(SKEY_RANK_LIST_NEWER, false);
}
bool PlayerProfile::saveMacAdress(const std::string& address) {
    store()->setStringForKey(SKEY_MAC_ADDRESS, address);
    return flush();
}
std::string PlayerProfile::loadMacAddress() {
    return store()->getStringForKey(SKEY_MAC_ADDRESS, "");
}

// A bad type returns before anything is staged or flushed, so false can mean either a refused type
// or a failed flush.
bool PlayerProfile::saveAchievement(int type, int value, int gotIndex) {
    if (!isAchievementType(type)) return false;
    store()->setIntegerForKey(SKEY_ACHIEVEMENT_VALUE[type], value);
    store()->setIntegerForKey(SKEY_ACHIEVEMENT_GOT_INDEX[type], gotIndex);
    return flush();
}

// Callers should initialise both variables first: for type 12, say, they come back exactly as they
// went in.
void PlayerProfile::loadAchievement(int type, int& value, int& gotIndex) {
    if (!isAchievementType(type)) return;
    value = loadInt(SKEY_ACHIEVEMENT_VALUE[type], 0);
    gotIndex = loadInt(SKEY_ACHIEVEMENT_GOT_INDEX[type], 0);
}

// The hold is a counter so that calls can nest: an inner call goes from 1 to 2 and back to 1, its
// closing flush is still held and returns true, and only the outermost call, back at 0, commits.
bool PlayerProfile::saveTogether(const std::function<void()>& saves) {
    ++t_heldFlushes;
    saves();
    // Must precede the flush below, which would otherwise still see a hold and report true without
    // writing.
    --t_heldFlushes;
    return flush();
}

bool PlayerProfile::clearAllData() {
    // Works on the store directly, because going through the save functions would flush once per
    // key and could leave a half-reset profile behind.
    engine::UserDefault* s = store();
    s->setIntegerForKey(SKEY_LEVEL, 1);
    s->setIntegerForKey(SKEY_EXP, 0);
    s->setIntegerForKey(SKEY_LIVES, 0);
    s->setIntegerForKey(SKEY_HIGHEST_SCORE, 0);
    s->setIntegerForKey(SKEY_LAST_FREE_LIFE_TIME, 0);

    s->setBoolForKey(SKEY_SOUND_MUTE, false);
    s->setBoolForKey(SKEY_ENABLE_NOTIFICATION, false);
    s->setBoolForKey(SKEY_POST_HIGHEST_SCORE_STATUS, false);

    s->setIntegerForKey(SKEY_LAST_LOGIN_BASE_TIME, 0);
    s->setIntegerForKey(SKEY_LOGIN_SUCCESSION_COUNT, 1);
    s->setIntegerForKey(SKEY_LOGIN_AWARD_TIME, 0);

    // These starting stocks exist only through the reset; the loaders fall back to 0 for a missing
    // key.
    s->setIntegerForKey(SKEY_TIME_ITEMS, 3);
    s->setIntegerForKey(SKEY_DOUBLE_SCORE_ITEMS, 0);
    s->setIntegerForKey(SKEY_SMALL_CHANGE_COLOR, 3);
    s->setIntegerForKey(SKEY_BIG_CHANGE_COLOR, 3);

    s->setIntegerForKey(SKEY_UNCLOCK_ITEM, 0);
    s->setIntegerForKey(SKEY_LOCK_ITEM_ID, 0);
    s->setIntegerForKey(SKEY_SHOW_ITEM_ID, 0);

    s->setIntegerForKey(SKEY_USE_BIG_COLOR_PROP_COUNT, 0);
    s->setIntegerForKey(SKEY_USE_SMALL_COLOR_PROP_COUNT, 0);
    s->setIntegerForKey(SKEY_USE_TIME_PROP_COUNT, 0);
    s->setIntegerForKey(SKEY_USE_SCORE_PROP_COUNT, 0);
    s->setIntegerForKey(SKEY_HADCOIN, 0);
    s->setIntegerForKey(SKEY_PLAYCOUNT, 0);

    s->setBoolForKey(SKEY_UNCLOCK_ITEM1, false);
    s->setBoolForKey(SKEY_UNCLOCK_ITEM2, false);
    s->setBoolForKey(SKEY_UNCLOCK_ITEM3, false);

    // Bounded by the shared count, so a type added to both tables is reset without a change here.
    for (int type = 0; type < kAchievementTypeCount; ++type) {
        s->setIntegerForKey(SKEY_ACHIEVEMENT_VALUE[type], 0);
        s->setIntegerForKey(SKEY_ACHIEVEMENT_GOT_INDEX[type], 0);
    }

    s->setBoolForKey(SKEY_FIRST_TIME_PLAY, true);
    s->setBoolForKey(SKEY_FIRST_TIME_FROM_HELP_TO_GAME, true);
    s->setBoolForKey(SKEY_FIRST_TIME_LOGIN_VELMORA_BOX, true);
    // Inside saveTogether this flush is held too, and the reset is committed with the rest.
    return flush();
}
