/*
 * Checks how a query string is split into parameters and how the uid and score taken from it are
 * judged, calling the parsing functions directly with no store or service behind them.
 */
#include <gtest/gtest.h>

#include "RankQuery.h"

TEST(RankQueryTest, ParametersAreSplitAndEmptyValuesKept) {
    RankQuery query;
    ASSERT_TRUE(RankQuery::parse("uid=abc&topScore=12&contry=&name=", query));
    EXPECT_EQ(query.get("uid"), "abc");
    EXPECT_EQ(query.get("topScore"), "12");
    EXPECT_EQ(query.get("contry"), "");
    EXPECT_FALSE(query.get("missing"));
}

TEST(RankQueryTest, AmbiguousQueriesAreRefused) {
    RankQuery query;
    // Respectively a repeated name, a name without '=', an empty name, and a good pair followed by
    // a bare name, so one bad part refuses the whole query.
    for (const char* text : {"uid=a&uid=b", "uid", "=5", "a=1&b"})
        EXPECT_FALSE(RankQuery::parse(text, query)) << text;
    EXPECT_TRUE(RankQuery::parse("", query));
}

TEST(RankQueryTest, UidMustBe32LowerCaseHexDigits) {
    EXPECT_TRUE(RankQuery::isValidUid("0123456789abcdef0123456789abcdef"));
    // Wrong lengths are 0, 31 and 33. The last three are exactly 32 characters long, so only the
    // upper case, the 'g' and the '%' can fail them.
    for (const char* uid : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                            "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcdeg",
                            "0123456789abcdef%3123456789abcde"})
        EXPECT_FALSE(RankQuery::isValidUid(uid)) << uid;
}

TEST(RankQueryTest, ScoreTable) {
    using E = RankQuery::ScoreError;
    const struct {
        std::optional<std::string> text;
        E error;
        std::int64_t value;
    } cases[] = {
        {std::nullopt, E::Missing, 0},
        {"", E::Missing, 0},
        {"-1", E::Negative, 0},
        {"+5", E::NotDecimal, 0},
        {"12a", E::NotDecimal, 0},
        {" 12", E::NotDecimal, 0},
        {"1.5", E::NotDecimal, 0},
        {"0x10", E::NotDecimal, 0},
        {"0", E::None, 0},
        {"999", E::None, 999},
        {"007", E::None, 7},
        {"1000", E::None, 1000},
        {"1001", E::AboveBound, 0},
        {"2147483648", E::OutOfRange, 0},
        {"99999999999999999999999", E::OutOfRange, 0},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a parse that returns None without writing its result fails the
        // value check. After an error the output is not compared.
        std::int64_t value = -1;
        EXPECT_EQ(RankQuery::parseScore(c.text, 1000, value), c.error) << c.text.value_or("(none)");
        if (c.error == E::None) {
            EXPECT_EQ(value, c.value);
        }
    }
    // With the bound raised to the largest accepted number, 2147483647 passes, while the table's
    // 2147483648 is OutOfRange rather than AboveBound.
    std::int64_t value = 0;
    EXPECT_EQ(RankQuery::parseScore(std::string("2147483647"), 2147483647, value), E::None);
    EXPECT_EQ(value, 2147483647);
}
