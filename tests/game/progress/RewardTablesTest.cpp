/*
 * Checks the four XML reward tables: lookup by position, the records returned for positions
 * outside a table, and loading that either succeeds as a whole or gives a null instance. The first
 * two tests read the fixture tables, while the others write small files to a scratch directory and
 * load those. A loaded table stays in memory until freeInstance, whereas a failed load is tried
 * again at the next getInstance, so the order of writing, loading and freeing matters.
 */
#include <string>

#include "Progress/AchievementConfig.h"
#include "Progress/CoinDataConfig.h"
#include "Progress/DeblockingConfig.h"
#include "Progress/getRewardConfig.h"
#include "ProgressFixture.h"

namespace {

class RewardTablesTest : public ProgressFixture {};

TEST_F(RewardTablesTest, TheTablesLoadAndAreLookedUpByPosition) {
    CoinDataConfig* coins = CoinDataConfig::getInstance();
    ASSERT_NE(coins, nullptr);
    // Positions count from zero, so this is the second pack.
    EXPECT_EQ(coins->findObject(1).BaseValueDescription, "550 coins");
    EXPECT_EQ(coins->findObject(3).DollarDescription, "$19.99");
    EXPECT_EQ(coins->findObject(0).ExtraValueDescription, "");
    EXPECT_EQ(coins->findObject(4).Id, 0);  // past the last pack: a zero record
    EXPECT_EQ(coins->findObject(-1).BaseValueDescription, "");

    DeblockingConfig* unlocks = DeblockingConfig::getInstance();
    ASSERT_NE(unlocks, nullptr);
    EXPECT_EQ(unlocks->findObject(0).pictureName, "prop_time.png");
    EXPECT_EQ(unlocks->findObject(0).secondName, "");
    EXPECT_EQ(unlocks->findObject(2).price, 30);
    // An entry without a picture gives an empty string, so a path built from it ends at the
    // folder. Callers have to test the name before loading an image.
    EXPECT_EQ("img/buyprop/" + unlocks->findObject(2).pictureName, "img/buyprop/");

    AchievementConfig* achievements = AchievementConfig::getInstance();
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->returnsize(), 45);
    EXPECT_EQ(achievements->findAchievementdata(44).achievementName, "ach_10_3");
    // An empty type reads as -1 and not as 0, because 0 is itself a valid achievement type.
    EXPECT_EQ(achievements->findAchievementdata(25).achievementType, -1);  // empty element
    EXPECT_EQ(achievements->findAchievementdata(24).achievementType, 4);
}

TEST_F(RewardTablesTest, TheDailyRewardLookupIsBoundedAsUnsigned) {
    getRewardConfig* rewards = getRewardConfig::getInstance();
    ASSERT_NE(rewards, nullptr);
    ASSERT_EQ(rewards->getCount(), 7);
    // Position and Id differ by one: the seventh day is at position 6 and has Id 7.
    getRewardData day7 = rewards->getRewardbyId(6);
    EXPECT_EQ(day7.Id, 7);
    EXPECT_EQ(day7.Type, 7);
    EXPECT_EQ(day7.Number, 5);
    // As unsigned 16-bit numbers, -1 becomes 65535 and -32768 becomes 32768, so a single upper
    // bound of 7 rejects negative positions as well. 7 itself is the first position past the end.
    for (short index : {short(7), short(-1), short(-32768), short(32767)}) {
        getRewardData none = rewards->getRewardbyId(index);
        EXPECT_EQ(none.Id, 0) << index;
        EXPECT_EQ(none.Type, 0) << index;
        EXPECT_EQ(none.Number, 0) << index;
    }
}

TEST_F(RewardTablesTest, AMisnamedOrMisorderedElementFailsTheLoadUntilTheFileIsRight) {
    // The second row has price before pictureName. The first row is valid, but one bad row rejects
    // the whole table.
    useScratchTable("xml/ProUnclock.xml",
                    "<Import><Row><Id>1</Id><pictureName>a.png</pictureName><price>1</price></Row>"
                    "<Row><Id>2</Id><price>2</price><pictureName>b.png</pictureName></Row></Import>");
    EXPECT_EQ(DeblockingConfig::getInstance(), nullptr);
    EXPECT_EQ(DeblockingConfig::getInstance(), nullptr);  // tries again, fails again

    useScratchTable("xml/ProUnclock.xml",
                    "<Import><Row><Id>1</Id><pictureName>a.png</pictureName><price>1</price></Row></Import>");
    // Loads without a freeInstance call, since the failed attempts left no instance behind.
    ASSERT_NE(DeblockingConfig::getInstance(), nullptr);
    EXPECT_EQ(DeblockingConfig::getInstance()->getCount(), 1);

    useScratchTable(
        "xml/AchievementEN.xml",
        "<Import><Row><id>1</id><AchievementName>a</AchievementName><Description>d</Description>"
        "<condition>1</condition><AchievementType>0</AchievementType><Type>1</Type><Number>1</Number>"
        "<Unit>u</Unit></Row></Import>");
    EXPECT_EQ(AchievementConfig::getInstance(), nullptr);
    // Each scratch call replaces the search path, so the fixture copy of a table cannot stand in
    // for the faulty one. Here Kind takes the place of Type.
    useScratchTable("xml/GetReward.xml",
                    "<Import><Row><Id>1</Id><Kind>3</Kind><Number>1</Number></Row></Import>");
    EXPECT_EQ(getRewardConfig::getInstance(), nullptr);
    // A pack without child elements fails like a misnamed one.
    useScratchTable("xml/Coindata.xml", "<Import><Pack/></Import>");
    EXPECT_EQ(CoinDataConfig::getInstance(), nullptr);
    useScratchTable("xml/Coindata.xml", "<Import></Import>");
    EXPECT_EQ(CoinDataConfig::getInstance(), nullptr) << "a coin table without packs";
}

TEST_F(RewardTablesTest, AMissingFileGivesNullAndFreeingReloads) {
    // The directory does not exist, so the lookup finds no file and the result is null instead of
    // an empty table.
    useTables((m_root / "nowhere").string());
    EXPECT_EQ(getRewardConfig::getInstance(), nullptr);

    useScratchTable("xml/GetReward.xml",
                    "<Import><Row><Id>1</Id><Type>3</Type><Number>1</Number></Row></Import>");
    ASSERT_NE(getRewardConfig::getInstance(), nullptr);
    // Overwrites the file while the first version is still loaded. The new Number of 9 and the
    // second row let the checks tell the two versions apart.
    useScratchTable("xml/GetReward.xml",
                    "<Import><Row><Id>1</Id><Type>3</Type><Number>9</Number></Row>"
                    "<Row><Id>2</Id><Type>7</Type><Number>2</Number></Row></Import>");
    EXPECT_EQ(getRewardConfig::getInstance()->getCount(), 1);  // loaded once, kept until freed
    // Pointers obtained before this call must not be used afterwards, so the checks below fetch
    // the instance again.
    getRewardConfig::freeInstance();
    ASSERT_NE(getRewardConfig::getInstance(), nullptr);
    EXPECT_EQ(getRewardConfig::getInstance()->getRewardbyId(0).Number, 9);
    EXPECT_EQ(getRewardConfig::getInstance()->getCount(), 2);
}

}  // namespace
