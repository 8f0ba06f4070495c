#pragma once
// The twelve kinds of achievement, by the figure a round records for them. Fixed to int: a type
// outside 0 to 11 reaches the manager and is ignored there.
enum AchievementType : int {
    AchievementType_PlayRounds = 0,
    AchievementType_ScoreInARound = 1,
    AchievementType_ScoreByOneTap = 2,
    AchievementType_TriggerFireRingTimes = 3,
    AchievementType_EliminateDiamondTotalCount = 4,
    AchievementType_UseBombCount = 5,
    AchievementType_UseScoreItemCount = 6,
    AchievementType_UsetimeItemCount = 7,
    AchievementType_UsesmallchangeItemCount = 8,
    AchievementType_UseBigchangeItemCount = 9,
    AchievementType_UsehascoinCount = 10,
    AchievementType_hadPlaycount = 11,
};
