#pragma once
// The query of a request target, taken apart strictly: the values the server reads are lower-case hex
// and decimal digits, so nothing is percent-decoded and anything else in them is refused.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class RankQuery {
public:
    // False for a parameter named twice or without "=", so an ambiguous request changes nothing.
    static bool parse(const std::string& query, RankQuery& out);

    std::optional<std::string> get(const std::string& name) const;

    static bool isValidUid(const std::string& uid);

    enum class ScoreError { None, Missing, Negative, NotDecimal, OutOfRange, AboveBound };
    // A score is 1 to 10 decimal digits with nothing around them, at most `bound` (itself at most the
    // 32-bit range the game sends with "%d").
    static ScoreError parseScore(const std::optional<std::string>& text, std::int64_t bound,
                                 std::int64_t& out);
    static const char* describe(ScoreError error);

private:
    std::map<std::string, std::string> m_values;
};
