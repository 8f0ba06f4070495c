// Props in play: the tables and their by-level lookups, the round's offers and bag, the draws, the
// colour-block patterns, and the board's side (appearance, loss, recolouring).
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "Game/PropsInPlay.h"
#include "HudFixture.h"
#include "Progress/PlayerProfile.h"

namespace {

// Adds nothing to HudFixture; the separate type gives the table, bag and pattern tests a suite
// name of their own.
class PropsTest : public HudFixture {};

// Reduces a list of records to their ids in list order, so one comparison checks which records
// landed in a list and also how they are sorted.
std::vector<int> idsOf(const std::vector<AddRewardPropInfo>& list) {
    std::vector<int> ids;
    for (const auto& record : list) ids.push_back(record.id);
    return ids;
}

TEST_F(PropsTest, TheShippedTablesSplitByKindAndAnswerByLevel) {
    PropData* tables = PropData::getInstance();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(idsOf(tables->getFreeRewardPropVec()), std::vector<int>{1});
    EXPECT_EQ(idsOf(tables->getScoresPropVec()), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(idsOf(tables->getTimePropVec()), (std::vector<int>{7, 8, 9, 10, 11}));
    // The levels sit on both sides of the steps: 9 still answers id 2 and 10 answers 3, 44 answers
    // 4 and 45 answers 5. Level 90, past the last step, stays on id 6. Level 0 comes before the
    // first step and answers id 0, which is none of the ids in the score list.
    const std::pair<int, int> scoreByLevel[] = {{0, 0},  {1, 2},  {9, 2},  {10, 3},
                                                {44, 4}, {45, 5}, {70, 6}, {90, 6}};
    for (auto [level, id] : scoreByLevel)
        EXPECT_EQ(tables->getRewardScoresDataByLevel(level).id, id) << level;
    EXPECT_EQ(tables->getRewardTimeDataByLevel(25).id, 9);
    EXPECT_FLOAT_EQ(tables->getRewardTimeDataByLevel(25).extraReward, 5);
    EXPECT_FALSE(tables->getFreeChangeColorPropVec().empty());
}

TEST_F(PropsTest, ABrokenPropTableMeansNoPropsAndNoDrawFromAnEmptyBag) {
    const char* broken[] = {"rewards_out_of_order.xml", "rewards_wrong_root.xml"};
    for (const char* fixture : broken) {
        // The file is replaced first and the tables are dropped second, so the getInstance() that
        // follows reads the fixture instead of answering from an earlier load.
        overrideWithFixture(PropData::kRewardFile, fixture);
        dropTables();
        EXPECT_EQ(PropData::getInstance(), nullptr) << fixture;
        // GameProp must still hand out an object when PropData has none; the calls below use the
        // pointer without a check.
        GameProp* props = GameProp::getInstance();
        EXPECT_TRUE(props->getOfferedProps().empty()) << fixture;
        // With nothing on offer there is nothing to pick, so the draw has to end with no prop held
        // instead of indexing into an empty bag.
        props->beginRandProp();
        EXPECT_FALSE(props->getHasProp()) << fixture;
        EXPECT_EQ(props->getCurrentPropType(), GameProp::PROP_NONE) << fixture;
    }
}

TEST_F(PropsTest, APriceBelowZeroOrBeyondAnyBalanceRefusesThePropTables) {
    for (const char* file : {PropData::kRewardFile, PropData::kChangeColorFile}) {
        std::ifstream in(envDir("GLINTFALL_ASSETS") + "/" + file);
        // The extra parentheses around the first iterator keep this line from being parsed as a
        // function declaration.
        const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = shipped.find("<price>");
        ASSERT_NE(at, std::string::npos) << file;
        // This is the position of the closing tag, so substr(end) below starts with "</price>" and
        // only the value between the tags is exchanged.
        const std::size_t end = shipped.find("</price>", at);
        // The priced record's id as shipped, and negative too: a damaged id must not hide the price.
        const std::size_t idAt = shipped.find("<id>");
        const std::size_t idEnd = shipped.find("</id>", idAt);
        // The splices below depend on this order. The price is replaced first, which changes the
        // text only from `at` onwards, so idAt and idEnd still point at the right places when the
        // id is replaced afterwards.
        ASSERT_LT(idEnd, at) << file << ": the first id and the first price are one record's";
        // The empty string stands for "leave the shipped id alone"; only "-9" causes the second
        // splice.
        for (const char* id : {"", "-9"}) {
            // One price below zero, one far too large, and one that is not a number. The last
            // needs its own case because NaN compares false with both limits, so a test such as
            // "below 0 or above the maximum" would let it through.
            for (const char* price : {"-50", "1e12", "nan"}) {
                std::string damaged = shipped.substr(0, at) + "<price>" + price + shipped.substr(end);
                if (*id) damaged = damaged.substr(0, idAt) + "<id>" + id + damaged.substr(idEnd);
                override(file, damaged);
                dropTables();
                EXPECT_EQ(PropData::getInstance(), nullptr) << file << " at " << price << ", id " << id;
            }
        }
        // Puts the shipped text back before the next file is damaged. Otherwise the second file's
        // refusals could come from the first file's damage, and the final load after the loop
        // could not succeed.
        override(file, shipped);
    }
    dropTables();
    EXPECT_NE(PropData::getInstance(), nullptr) << "the shipped prices are sane";
}

TEST_F(PropsTest, EveryFieldOfBothTablesLandsOnItsOwnMember) {
    // Builds one <Row> from name and value pairs, so {"id", "7"} becomes <id>7</id>. Values go in
    // as they are, without escaping, and so must not contain XML's special characters.
    auto record = [](const std::vector<std::pair<const char*, const char*>>& fields) {
        std::string row = "<Row>";
        for (const auto& [name, value] : fields)
            row += std::string("<") + name + ">" + value + "</" + name + ">";
        return row + "</Row>";
    };
    // No two fields of this record share a value, so a loader that stores one field in another's
    // member fails at least one of the comparisons below.
    override(PropData::kRewardFile, "<Import>" +
                                        record({{"id", "7"},
                                                {"type", "1"},
                                                {"unlockLevel", "3"},
                                                {"extraReward", "2.5"},
                                                {"minInterval", "11"},
                                                {"maxInterval", "19"},
                                                {"probability", "0.25"},
                                                {"introduction", "more time"},
                                                {"buyType", "2"},
                                                {"price", "40"}}) +
                                        "</Import>");
    // The first record again has a different value in each field. The second leaves all but id,
    // type and unlockLevel empty: the table must still load, so an empty field, the price
    // included, is no reason to refuse the file.
    override(PropData::kChangeColorFile, "<Import>" +
                                             record({{"id", "8"},
                                                     {"type", "0"},
                                                     {"unlockLevel", "4"},
                                                     {"blocks", "1.5"},
                                                     {"minPanes", "2"},
                                                     {"maxPanes", "6"},
                                                     {"minInterval", "12"},
                                                     {"maxInterval", "18"},
                                                     {"probability", "0.75"},
                                                     {"introduction", "recolour"},
                                                     {"buyType", "3"},
                                                     {"price", "60"}}) +
                                             record({{"id", "9"},
                                                     {"type", "2"},
                                                     {"unlockLevel", "5"},
                                                     {"blocks", ""},
                                                     {"minPanes", ""},
                                                     {"maxPanes", ""},
                                                     {"minInterval", ""},
                                                     {"maxInterval", ""},
                                                     {"probability", ""},
                                                     {"introduction", ""},
                                                     {"buyType", ""},
                                                     {"price", ""}}) +
                                             "</Import>");
    dropTables();
    PropData* tables = PropData::getInstance();
    ASSERT_NE(tables, nullptr);
    // The size is asserted, not just expected, because the next line indexes the first element; a
    // failure here stops the test before that. The same holds for the one-block list further down.
    ASSERT_EQ(tables->getTimePropVec().size(), 1u);
    const AddRewardPropInfo time = tables->getTimePropVec()[0];
    EXPECT_EQ(time.id, 7);
    EXPECT_EQ(time.type, AddRewardPropInfo::TYPE_TIME);
    EXPECT_EQ(time.unlockLevel, 3);
    EXPECT_FLOAT_EQ(time.extraReward, 2.5f);
    EXPECT_FLOAT_EQ(time.minInterval, 11);
    EXPECT_FLOAT_EQ(time.maxInterval, 19);
    EXPECT_FLOAT_EQ(time.probability, 0.25f);
    EXPECT_EQ(time.introduction, "more time");
    EXPECT_EQ(time.buyType, 2);
    EXPECT_FLOAT_EQ(time.price, 40);
    ASSERT_EQ(tables->getChangeColorOneBlockPropVec().size(), 1u);
    const ChangeColorPropInfo colour = tables->getChangeColorOneBlockPropVec()[0];
    EXPECT_EQ(colour.id, 8);
    EXPECT_EQ(colour.type, ChangeColorPropInfo::TYPE_ONE_BLOCK);
    EXPECT_EQ(colour.unlockLevel, 4);
    EXPECT_FLOAT_EQ(colour.blocks, 1.5f);
    EXPECT_EQ(colour.minPanes, 2);
    EXPECT_EQ(colour.maxPanes, 6);
    EXPECT_FLOAT_EQ(colour.minInterval, 12);
    EXPECT_FLOAT_EQ(colour.maxInterval, 18);
    EXPECT_FLOAT_EQ(colour.probability, 0.75f);
    EXPECT_EQ(colour.introduction, "recolour");
    EXPECT_EQ(colour.buyType, 3);
    EXPECT_FLOAT_EQ(colour.price, 60);
    EXPECT_TRUE(tables->getChangeColorFourBlockPropVec().empty()) << "a record of type 2 goes to no list";
    // The free list stays empty as well, so neither of the two records was taken for a free one.
    EXPECT_TRUE(tables->getFreeChangeColorPropVec().empty());
}

TEST_F(PropsTest, WithoutOwnedItemsTheRoundOffersTheFreeKindsInABagOfEleven) {
    GameProp* props = GameProp::getInstance();
    // Gathering the types in a set leaves the order of the offers out of the comparison; only
    // which types are on offer matters.
    std::set<int> offered;
    for (const auto& [type, data] : props->getOfferedProps()) offered.insert(type);
    EXPECT_EQ(offered, (std::set<int>{1, 3, 5, 7}));
    std::map<int, int> copies;
    // The bag lists a type once for each copy, and the copies are its weight in the draw: 2 + 2 +
    // 3 + 4 = 11, so type 7 comes up four times in eleven draws and type 1 twice.
    for (int type : props->getBag()) ++copies[type];
    EXPECT_EQ(props->getBag().size(), 11u);
    EXPECT_EQ(copies, (std::map<int, int>{{1, 2}, {3, 2}, {5, 3}, {7, 4}}));
    EXPECT_FLOAT_EQ(props->getPropUseDataByType(1).value, 2);
    EXPECT_EQ(props->getPropUseDataByType(1).minInterval, 10);
    // Type 2 is not on offer in this round. Asking for such a type answers a record whose own type
    // is -1, so a caller can tell it from a real one.
    EXPECT_EQ(props->getPropUseDataByType(2).type, -1);
}

TEST_F(PropsTest, OwnedItemsAreUsedUpOncePerRoundAndReplaceTheirFreeKinds) {
    // The stock has to be saved before GameProp is first asked for, because creating it is what
    // decides the offers and takes one item of each owned kind: 2 becomes 1, 1 becomes 0, 1
    // becomes 0 and 3 becomes 2.
    PlayerProfile::SaveDoubleScoreItems(2);
    PlayerProfile::SaveTimeItems(1);
    PlayerProfile::SaveSmallChangeColor(1);
    PlayerProfile::SaveBigChangeColor(3);
    GameProp* props = GameProp::getInstance();
    std::set<int> offered;
    for (const auto& [type, data] : props->getOfferedProps()) offered.insert(type);
    // Each owned item brings in the even type next to the free odd one: 2 for 1, 4 for 3, 6 for 5
    // and 8 for 7. No free kind stays on offer beside its owned counterpart.
    EXPECT_EQ(offered, (std::set<int>{2, 4, 6, 8}));
    EXPECT_EQ(PlayerProfile::loadDoubleScoreItems(), 1);
    EXPECT_EQ(PlayerProfile::loadTimeItems(), 0);
    EXPECT_EQ(PlayerProfile::loadSmallChangeColor(), 0);
    EXPECT_EQ(PlayerProfile::loadBigChangeColor(), 2);
    EXPECT_FLOAT_EQ(props->getPropUseDataByType(4).value, 3);
    // The owned kinds keep the weights of the free kinds they replace, so the bag again holds
    // eleven entries.
    EXPECT_EQ(props->getBag().size(), 2u + 2u + 3u + 4u);
    // The scheduler is the round's: looking again uses nothing more; the next round uses one more.
    GameProp::getInstance();
    EXPECT_EQ(PlayerProfile::loadDoubleScoreItems(), 1);
    GameProp::freeInstance();
    GameProp::getInstance();
    EXPECT_EQ(PlayerProfile::loadDoubleScoreItems(), 0);
}

TEST_F(PropsTest, DrawsEmptyTheBagThenRefillItWithIntervalsInRange) {
    GameProp* props = GameProp::getInstance();
    // A fixed seed makes the order of the draws repeatable. The totals checked after the loop do
    // not depend on that order, since eleven draws take out just what the bag held.
    srand48(7);
    std::map<int, int> drawn;
    for (int i = 0; i < 11; ++i) {
        props->beginRandProp();
        ASSERT_TRUE(props->getHasProp());
        const PropUseData data = props->getPropUseDataByType(props->getCurrentPropType());
        EXPECT_GE(props->getAppearIntervalTime(), data.minInterval);
        // The upper limit is exclusive: for 10 and 20 the longest interval is 19. The std::max
        // covers a maximum that is not above the minimum, where the interval is the minimum
        // itself.
        EXPECT_LE(props->getAppearIntervalTime(), std::max(data.minInterval, data.maxInterval - 1));
        ++drawn[props->getCurrentPropType()];
        // Ends the current prop before the next draw. It clears the type but puts nothing back
        // into the bag, otherwise the bag could not be empty after eleven rounds of this loop.
        props->resetProp();
        EXPECT_EQ(props->getCurrentPropType(), GameProp::PROP_NONE);
    }
    EXPECT_EQ(drawn, (std::map<int, int>{{1, 2}, {3, 2}, {5, 3}, {7, 4}}));
    EXPECT_TRUE(props->getBag().empty());
    // Emptying the bag does not refill it; the next draw does. It puts the eleven entries back and
    // takes one of them, which leaves ten.
    props->beginRandProp();
    EXPECT_EQ(props->getBag().size(), 10u);
}

TEST_F(PropsTest, IntervalsForMinTenAndMaxTwentyAreTenToNineteenSeconds) {
    srand48(3);
    std::set<int> seen;
    // Two thousand draws over ten possible values make it practically certain that each value
    // turns up, so the set shows the whole range and not just a part of it.
    for (int i = 0; i < 2000; ++i) seen.insert(GameProp::nextRandTime(10, 20));
    // A std::set is sorted, so its first element is the shortest interval drawn and its last the
    // longest. Together with the size of 10 this shows that no second from 10 to 19 is left out.
    EXPECT_EQ(*seen.begin(), 10);
    EXPECT_EQ(*seen.rbegin(), 19);
    EXPECT_EQ(seen.size(), 10u);
    // A range with no room in it answers its minimum, whether the limits are equal (10, 10) or the
    // wrong way round (12, 4).
    EXPECT_EQ(GameProp::nextRandTime(10, 10), 10);
    EXPECT_EQ(GameProp::nextRandTime(12, 4), 12);
}

// --- colour-block patterns ---------------------------------------------------------------------------

TEST_F(PropsTest, PatternDigitsReadFromTheLastGiveColumnsFromTheRight) {
    // The first index is the column and the second the row: seven columns of eight cells.
    int matrix[7][8];
    // Fills the matrix with 9, the mark for "leave this cell as it is", so that any cell the
    // pattern writes stands out.
    for (auto& column : matrix)
        for (int& cell : column) cell = 9;
    // Each number describes one row, and its last digit belongs to column 6. A digit d gives the
    // colour (base + d) mod 5, except 9, which leaves the cell alone. A number with fewer than
    // seven digits counts as having zeros in front, so the columns to the left get the base
    // colour.
    DiamondColorBlockInfo::applyPattern({0, 9999999, 91, 1234}, 3, matrix);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(matrix[c][0], 3) << c;  // 0: the whole row in the base colour
        EXPECT_EQ(matrix[c][1], 9) << c;  // 9999999: unchanged
    }
    EXPECT_EQ(matrix[6][2], 4);  // 91: (base + 1) mod 5, then unchanged, then the base
    EXPECT_EQ(matrix[5][2], 9);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(matrix[c][2], 3) << c;
    // Row 3 holds 1234 over base 3. Digit 4 falls on column 6 and gives 7 mod 5 = 2. Digits 3 and
    // 2 fall on columns 5 and 4, and digit 1 on column 3 gives 4. Columns 0 to 2 have no digit
    // left and take the base, 3.
    EXPECT_EQ(matrix[6][3], (3 + 4) % 5);
    EXPECT_EQ(matrix[3][3], (3 + 1) % 5);
    EXPECT_EQ(matrix[2][3], 3);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(matrix[c][4], 9) << c;  // rows the pattern leaves out
}

TEST_F(PropsTest, PatternFilesGroupUpToEightRowsAndRefuseOtherNames) {
    std::vector<DiamondColorBlockInfo::Pattern> patterns;
    // The first <Row> counts up to row_8 and then starts again at row_1, which opens a new pattern
    // inside the same element. The second <Row> opens another one, so two elements yield three
    // patterns of eight, two and one rows.
    const std::string two = R"(<?xml version="1.0" encoding="UTF-8"?><Import>
      <Row><row_1>1</row_1><row_2>2</row_2><row_3>3</row_3><row_4>4</row_4><row_5>5</row_5><row_6>6</row_6>
           <row_7>7</row_7><row_8>8</row_8><row_1>10</row_1><row_2>20</row_2></Row>
      <Row><row_1>0</row_1></Row></Import>)";
    ASSERT_TRUE(DiamondColorBlockInfo::parse(two, "two", patterns));
    ASSERT_EQ(patterns.size(), 3u);
    EXPECT_EQ(patterns[0], (DiamondColorBlockInfo::Pattern{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(patterns[1], (DiamondColorBlockInfo::Pattern{10, 20}));
    EXPECT_EQ(patterns[2], DiamondColorBlockInfo::Pattern{0});
    // Each text breaks one rule: a row number is skipped, a cell has another name, the root has
    // another name, the root is never closed, a CDATA section stands in place of cells, and loose
    // text follows a cell.
    const std::string bad[] = {
        R"(<Import><Row><row_1>1</row_1><row_3>3</row_3></Row></Import>)",
        R"(<Import><Row><line>1</line></Row></Import>)",
        R"(<Table><Row><row_1>1</row_1></Row></Table>)",
        R"(<Import><Row><row_1>1</row_1></Row>)",
        R"(<Import><Row><![CDATA[1]]></Row></Import>)",
        R"(<Import><Row><row_1>1</row_1>2</Row></Import>)",
    };
    for (const std::string& data : bad) {
        EXPECT_FALSE(DiamondColorBlockInfo::parse(data, "bad", patterns)) << data;
        // On the first pass the vector still holds the three patterns of the good file, so this
        // also shows that a refused file clears the output and does not just add nothing to it.
        EXPECT_TRUE(patterns.empty()) << data;
    }
}

TEST_F(PropsTest, AMissingPatternFileMeansNoRecolouring) {
    // Only the four-colour file is spoiled, yet the whole object is refused and the one-colour
    // request below fails too: the two files are accepted together or not at all.
    overrideWithFixture(DiamondColorBlockInfo::kFourColorFile, "rewards_wrong_root.xml");
    EXPECT_EQ(DiamondColorBlockInfo::getInstance(), nullptr);
    PropsInPlay::installForRounds();
    int matrix[7][8];
    for (auto& column : matrix)
        for (int& cell : column) cell = 9;
    // A false answer must also leave the matrix untouched. Since 9 means "unchanged", applying
    // such a matrix would then recolour nothing.
    EXPECT_FALSE(RoundProps::get()->getBlockInfo(matrix, DiamondColorBlockInfo::kOneColor));
    for (auto& column : matrix)
        for (int cell : column) EXPECT_EQ(cell, 9);
}

TEST_F(PropsTest, TheShippedPatternsLoadAndFillTheMatrix) {
    DiamondColorBlockInfo* patterns = DiamondColorBlockInfo::getInstance();
    ASSERT_NE(patterns, nullptr);
    EXPECT_FALSE(patterns->getOneColorPatterns().empty());
    EXPECT_FALSE(patterns->getFourColorPatterns().empty());
    int matrix[7][8];
    for (auto& column : matrix)
        for (int& cell : column) cell = 9;
    // The checks that follow name no particular pattern, so they still hold when the shipped
    // patterns are edited.
    ASSERT_TRUE(patterns->getBlockInfo(matrix, DiamondColorBlockInfo::kFourColor));
    int changed = 0;
    for (auto& column : matrix)
        for (int cell : column) {
            // A filled cell is either the mark 9 or one of the five colours, 0 to 4; anything else
            // could not be applied to the board.
            EXPECT_TRUE(cell == 9 || (cell >= 0 && cell < 5)) << cell;
            // The comparison adds 1 for each cell that was given a colour. The total must be above
            // zero, because a matrix left at 9 throughout would also pass the check on the line
            // before.
            changed += cell != 9;
        }
    EXPECT_GT(changed, 0);
    EXPECT_FALSE(patterns->getBlockInfo(matrix, 2));
}

// --- the board's side -------------------------------------------------------------------------------

class BoardPropsTest : public HudFixture {
protected:
    // The order matters: the round has to exist before the props are installed for it, and the
    // board has to come to rest before it is painted. Painting last gives each test a known start,
    // where a cell's colour is noGroups(c, r) until the test itself changes it.
    void SetUp() override {
        HudFixture::SetUp();
        startRound();
        PropsInPlay::installForRounds();
        playUntilSettled();
        paint(noGroups);
    }
    // Counts the cells that carry a prop. A piece without one has propType 1000, the same value
    // the search for the carrier further down compares with.
    int propsOnBoard() const {
        int count = 0;
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            for (int r = 0; r < LayerDiamond::kRows; ++r) count += m_board->getDiamond(c, r).propType != 1000;
        return count;
    }
};

TEST_F(BoardPropsTest, APropSettlesOnALandedPieceOfAPlayableGroup) {
    // Makes three neighbours in row 0 the same colour, which gives the prop a group to settle in.
    for (int c = 0; c < 3; ++c) recolour(c, 0, 0);
    // Marks the whole board as landed, since a piece that is still falling cannot take a prop.
    for (int c = 0; c < LayerDiamond::kColumns; ++c)
        for (int r = 0; r < LayerDiamond::kRows; ++r)
            m_board->getDiamond(c, r).dropState = Diamond::DROP_LANDED;
    m_board->propAppearInDiamond(3);
    ASSERT_EQ(propsOnBoard(), 1);
    // Any of the three pieces may receive the prop, so the test looks for it. The column stays -1
    // if the prop went elsewhere, and the assertion after the loop then stops the test before -1
    // is used as an index.
    int column = -1;
    for (int c = 0; c < 3; ++c)
        if (m_board->getDiamond(c, 0).propType == 3) column = c;
    ASSERT_GE(column, 0);
    EXPECT_EQ(m_board->getDiamond(column, 0).sprite->getZOrder(), 1);
    EXPECT_EQ(m_board->getPropTypeShown(), 3);
}

TEST_F(BoardPropsTest, APropIsNeverPlacedOnAFallingPieceAndANewOneIsDrawn) {
    for (int c = 0; c < 3; ++c) {
        recolour(c, 0, 0);
        m_board->getDiamond(c, 0).dropState = Diamond::DROP_FALLING;
    }
    GameProp* props = GameProp::getInstance();
    // A prop is drawn first so that getHasProp() starts out true; only then does its turning false
    // below show that the failed placement gave the prop up.
    props->beginRandProp();
    ASSERT_TRUE(props->getHasProp());
    m_board->propAppearInDiamond(props->getCurrentPropType());
    EXPECT_EQ(propsOnBoard(), 0);
    EXPECT_FALSE(props->getHasProp());
    EXPECT_EQ(props->getCurrentPropType(), GameProp::PROP_NONE);
}

TEST_F(BoardPropsTest, APropVanishesWhenItsGroupFallsBelowThree) {
    for (int c = 0; c < 3; ++c) {
        recolour(c, 0, 0);
        m_board->getDiamond(c, 0).dropState = Diamond::DROP_LANDED;
    }
    GameProp* props = GameProp::getInstance();
    // The draw sets the scheduler's "has a prop" state, which the end of the test expects to be
    // cleared. The type placed on the board is fixed at 1, whatever was drawn.
    props->beginRandProp();
    m_board->propAppearInDiamond(1);
    ASSERT_EQ(propsOnBoard(), 1);
    // Finds the carrier so that another piece can be recoloured: column 2 if the prop sits in
    // column 0, otherwise column 0. The carrier keeps its colour, so the prop goes because its
    // group shrank and not because its own piece changed.
    int carrier = 0;
    while (m_board->getDiamond(carrier, 0).propType == 1000) ++carrier;
    // A neighbour changes colour: two of a kind are left, or one.
    recolour(carrier == 0 ? 2 : 0, 0, 4);
    // The board notices the smaller group while it is being updated, not inside the colour change,
    // so some frames have to pass before the check.
    frames(2);
    EXPECT_EQ(propsOnBoard(), 0);
    EXPECT_FALSE(props->getHasProp());
}

TEST_F(BoardPropsTest, AColourChangeRecoloursTheMatrixButSkipsBombs) {
    // The bomb goes in the middle of the block that is about to be recoloured, where the matrix
    // asks for colour 0.
    m_board->getDiamond(3, 3).color = Diamond::COLOR_BOMB;
    int matrix[7][8];
    for (auto& column : matrix)
        for (int& cell : column) cell = 9;
    // Asks for colour 0 in the nine cells of columns 2 to 4 and rows 2 to 4. Eight of them must
    // change, the bomb must not, and the cells still at 9 must keep their painted colour.
    for (int c = 2; c < 5; ++c)
        for (int r = 2; r < 5; ++r) matrix[c][r] = 0;
    m_board->changeColorBlock(matrix);
    for (int c = 0; c < LayerDiamond::kColumns; ++c) {
        for (int r = 0; r < LayerDiamond::kRows; ++r) {
            const bool inBlock = c >= 2 && c < 5 && r >= 2 && r < 5;
            if (c == 3 && r == 3) {
                EXPECT_EQ(m_board->getColor(c, r), Diamond::COLOR_BOMB);
            } else if (inBlock) {
                EXPECT_EQ(m_board->getColor(c, r), 0) << c << "," << r;
            } else {
                EXPECT_EQ(m_board->getColor(c, r), noGroups(c, r)) << c << "," << r;
            }
        }
    }
}

TEST_F(BoardPropsTest, CollectingAColourPropRecoloursAfterTheNextFallTick) {
    for (int c = 0; c < 3; ++c) {
        recolour(c, 0, 0);
        m_board->getDiamond(c, 0).dropState = Diamond::DROP_LANDED;
    }
    paintSpareGroups();
    // Type 5 is one of the props that recolour the board: when it is collected the logic holds a
    // block of colours to apply, as the checks after the tap show.
    m_board->propAppearInDiamond(5);
    ASSERT_EQ(propsOnBoard(), 1);
    srand48(11);
    // Taps the middle one of the three. The tap clears the whole group, so the prop is collected
    // whichever piece it settled on.
    tapCell(1, 0);
    // The tap only records the change: the prop's type waits in the logic, and the board reports a
    // colour change that is still to come.
    EXPECT_EQ(m_logic->getPendingColorBlockProp(), 5);
    EXPECT_TRUE(m_board->isColorChangePending());
    // Counts the cells the chosen pattern wants to recolour, that is, those not marked 9.
    int wanted = 0;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 8; ++r) wanted += m_logic->getColorBlock(c, r) != 9;
    // Without this the comparison at the end could pass as 0 == 0 and prove nothing.
    ASSERT_GT(wanted, 0);
    step(0.5f);
    // The value -1 means that no colour prop is waiting any more, so the same block is not applied
    // again on later ticks.
    EXPECT_EQ(m_logic->getPendingColorBlockProp(), -1);
    int matching = 0;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 8; ++r)
            if (m_logic->getColorBlock(c, r) != 9)
                matching += m_board->getColor(c, r) == m_logic->getColorBlock(c, r);
    // Cells refilled by the tap's own clear may have been recoloured and then cleared again only if
    // a tap followed; none did.
    EXPECT_EQ(matching, wanted);
}

}  // namespace
