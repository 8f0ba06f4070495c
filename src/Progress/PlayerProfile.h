#pragma once
// The player's persistent data, named, typed and defaulted in one place. Every save writes its key to
// the engine's settings store and flushes at once, so a change survives whatever happens next; every
// load reads the store (nothing is cached here). Keys are spelled exactly as stored by earlier
// releases, misspellings included.
//
// Threading: game thread, except the two host callbacks that save the network address and the posted
// status from the host's thread; the store locks itself.
#include <functional>
#include <string>

class PlayerProfile {
public:
    // Progress and score.
    static constexpr const char* SKEY_LEVEL = "level";
    static constexpr const char* SKEY_EXP = "exp";
    static constexpr const char* SKEY_COINS = "coins";
    static constexpr const char* SKEY_HIGHEST_SCORE = "highest_socre";
    static constexpr const char* SKEY_POST_HIGHEST_SCORE_STATUS = "post_highest_score_status";
    // Lives.
    static constexpr const char* SKEY_LIVES = "lifes";
    static constexpr const char* SKEY_LAST_FREE_LIFE_TIME = "last_free_life_time";
    // Settings.
    static constexpr const char* SKEY_SOUND_MUTE = "sound_mute";
    static constexpr const char* SKEY_ENABLE_NOTIFICATION = "enable_notification";
    // Daily login, version reward and first-time flags.
    static constexpr const char* SKEY_LAST_AWARD_VERSION = "last_award_ver";
    static constexpr const char* SKEY_LAST_LOGIN_BASE_TIME = "last_login_base_time";
    static constexpr const char* SKEY_LOGIN_SUCCESSION_COUNT = "login_succession_count";
    static constexpr const char* SKEY_LOGIN_AWARD_TIME = "login_award_time";
    static constexpr const char* SKEY_FIRST_TIME_LOGIN_VELMORA_BOX = "first_time_login_velmora_box";
    static constexpr const char* SKEY_FIRST_TIME_FROM_HELP_TO_GAME = "first_time_from_help_to_game";
    static constexpr const char* SKEY_FIRST_TIME_PLAY = "first_time_play";
    // Prop inventory.
    static constexpr const char* SKEY_TIME_ITEMS = "time_items";
    static constexpr const char* SKEY_DOUBLE_SCORE_ITEMS = "doubleScore";
    static constexpr const char* SKEY_SMALL_CHANGE_COLOR = "small_changeColour";
    static constexpr const char* SKEY_BIG_CHANGE_COLOR = "big_changeColour";
    // Prop unlock notices.
    static constexpr const char* SKEY_UNCLOCK_ITEM = "unclock_item";
    static constexpr const char* SKEY_LOCK_ITEM_ID = "lockID";
    static constexpr const char* SKEY_SHOW_ITEM_ID = "showID";
    static constexpr const char* SKEY_UNCLOCK_ITEM1 = "unclockitem1";
    static constexpr const char* SKEY_UNCLOCK_ITEM2 = "unclockitem2";
    static constexpr const char* SKEY_UNCLOCK_ITEM3 = "unclockitem3";
    // Counters that feed achievements.
    static constexpr const char* SKEY_USE_TIME_PROP_COUNT = "time_propcount";
    static constexpr const char* SKEY_USE_SCORE_PROP_COUNT = "score_propcount";
    static constexpr const char* SKEY_USE_SMALL_COLOR_PROP_COUNT = "small_changecolourpropcount";
    static constexpr const char* SKEY_USE_BIG_COLOR_PROP_COUNT = "big_changecolourpropcount";
    static constexpr const char* SKEY_HADCOIN = "hadcoin";
    static constexpr const char* SKEY_PLAYCOUNT = "playcount";
    // Rank cache and network identity.
    static constexpr const char* SKEY_MYSELF_RANK = "myself_rank";
    static constexpr const char* SKEY_FRONT_USER_RANK = "front_user_rank";
    static constexpr const char* SKEY_LATER_USER_RANK = "later_user_rank";
    static constexpr const char* SKEY_FRONT_TOP_SCORE = "front_topScore";
    static constexpr const char* SKEY_LATER_TOP_SCORE = "later_topScore";
    static constexpr const char* SKEY_POST_TIME = "post_time";
    // The names the rank server's board shows for the three players of the cached ranks.
    static constexpr const char* SKEY_FRONT_USER_NAME = "front_user_name";
    static constexpr const char* SKEY_MYSELF_NAME = "myself_name";
    static constexpr const char* SKEY_LATER_USER_NAME = "later_user_name";
    // Whether the host's rank list arrived after the last upload's reply (the rank dialog shows the
    // newer of the two).
    static constexpr const char* SKEY_RANK_LIST_NEWER = "rank_list_newer";
    static constexpr const char* SKEY_MAC_ADDRESS = "mac_Adress";

    // Achievement progress, by achievement type 0 to 11: the progress value and the levels reached.
    static constexpr int kAchievementTypeCount = 12;
    static const char* const SKEY_ACHIEVEMENT_VALUE[kAchievementTypeCount];
    static const char* const SKEY_ACHIEVEMENT_GOT_INDEX[kAchievementTypeCount];

    // Runs `saves` with their flushes held back, then flushes once: what they saved reaches the file in
    // one commit, whole or not at all, wherever the program is killed (a purchase's coins and what they
    // bought). The saves inside return true; the result is the one flush's.
    static bool saveTogether(const std::function<void()>& saves);

    // Every save returns whether its flush reached the file.
    static bool saveLevel(int level);
    static int loadLevel();
    static bool saveExp(int exp);
    static int loadExp();
    static bool saveCoins(int coins);
    static int loadCoins();
    static bool saveHighestScore(int score);
    static int loadHighestScore();
    static bool savePostHighestScoreStatus(bool posted);
    static bool loadPostHighestScoreStatus();

    static bool saveLives(int lives);
    static int loadLives();
    static bool saveLastFreeLifeTime(int time);
    // The current time when never saved, so that a fresh install regenerates nothing at once.
    static int loadLastFreeLifeTime();

    static bool saveSoundMute(bool mute);
    static bool loadSoundMute();
    static bool saveEnableNotification(bool enable);
    static bool loadEnableNotification();

    static bool saveLastAwardVersion(int version);
    static int loadAwardVersion();
    static bool saveLastLoginBaseTime(int time);
    static int loadLoginBaseTime();
    static bool saveLoginiSuccessionCount(int count);
    static int loadLoginSuccessionCount();
    static bool saveLoginAwardTime(int time);
    static int loadLoginAwardTime();
    // The first-time flags only ever go from true to false.
    static bool saveFirstTimeLoginVelmoraBox();
    static bool loadFirstTimeLoginVelmoraBox();
    static bool saveFirstTimeFromHelpToGame();

    static bool SaveTimeItems(int count);
    static int loadTimeItems();
    static bool SaveDoubleScoreItems(int count);
    static int loadDoubleScoreItems();
    static bool SaveSmallChangeColor(int count);
    static int loadSmallChangeColor();
    static bool SaveBigChangeColor(int count);
    static int loadBigChangeColor();

    static int loadUnclockItem();
    static bool SavelockItemID(int id);
    static int loadlockItemID();
    static bool SaveShowItemID(int id);
    static int loadShowItemID();

    static bool saveUseTimePropCount(int count);
    static int loadUseTimePropCount();
    static bool saveUseScorePropCount(int count);
    static int loadUseScorePropCount();
    static bool saveUseSmallColorPropCount(int count);
    static int loadUseSmallColorPropCount();
    static bool saveUseBigColorPropCount(int count);
    static int loadUseBigColorPropCount();
    static bool SaveHadcoin(int coins);
    static int loadHadcoin();
    static bool SavePlaygameCount(int count);
    static int loadPlaygameCount();

    static bool saveMyselfRank(int rank);
    static int loadmyselfRank();
    static bool saveFrontRank(int rank);
    static int loadFrontRank();
    static bool saveLaterRank(int rank);
    static int loadLaterRan();
    static bool savefrontTopScore(int score);
    static int loadFrontscore();
    static bool saveLaterTopScore(int score);
    static int loadLaterscore();
    static bool SavePostTime(int time);
    static bool saveRankNames(const std::string& front, const std::string& myself, const std::string& later);
    static std::string loadFrontName();
    static std::string loadMyselfName();
    static std::string loadLaterName();
    static bool saveRankListNewer(bool newer);
    static bool loadRankListNewer();
    static bool saveMacAdress(const std::string& address);
    static std::string loadMacAddress();

    // Writes both keys of `type` (0 to 11) with one flush; any other type writes nothing (false).
    static bool saveAchievement(int type, int value, int gotIndex);
    // Reads both keys of `type`; any other type leaves the out-values alone.
    static void loadAchievement(int type, int& value, int& gotIndex);

    // The fresh-install reset: every progress key to its starting value in one flush. Coins, the award
    // version, the network address, the post time and the rank cache are kept.
    static bool clearAllData();
};
