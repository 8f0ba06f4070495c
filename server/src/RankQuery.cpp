/*
 * Splits a query into names and values and checks the uid and score read from it. parse() fills a
 * local object and hands it over only when each pair is good, so a refused query leaves `out` as
 * it was. get() keeps an absent name (nullopt) apart from an empty value.
 */
#include "RankQuery.h"

#include <limits>

bool RankQuery::parse(const std::string& query, RankQuery& out) {
    RankQuery parsed;
    std::size_t start = 0;
    // With <= a trailing "&" gives one last empty pair, which is skipped; end + 1 then passes
    // size() and ends the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0) return false;
            // emplace reports false for a name already present. Only the first "=" splits: "a=b=c"
            // gives a the value "b=c".
            if (!parsed.m_values.emplace(pair.substr(0, equals), pair.substr(equals + 1)).second)
                return false;
        }
        start = end + 1;
    }
    out = std::move(parsed);
    return true;
}

std::optional<std::string> RankQuery::get(const std::string& name) const {
    auto found = m_values.find(name);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

bool RankQuery::isValidUid(const std::string& uid) {
    if (uid.size() != 32) return false;
    for (char c : uid)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

RankQuery::ScoreError RankQuery::parseScore(const std::optional<std::string>& text, std::int64_t bound,
                                            std::int64_t& out) {
    if (!text || text->empty()) return ScoreError::Missing;
    if ((*text)[0] == '-') return ScoreError::Negative;
    for (char c : *text)
        if (c < '0' || c > '9') return ScoreError::NotDecimal;
    // Past ten digits the value is outside the game's range whatever they are; stop before overflowing.
    std::size_t first = text->find_first_not_of('0');
    if (first == std::string::npos) first = text->size();
    // Leading zeros are not counted: "00000000042" passes as 42. Ten digits make at most
    // 9999999999, which fits 64 bits, so the 32-bit check below sees the true value.
    if (text->size() - first > 10) return ScoreError::OutOfRange;
    std::int64_t value = 0;
    for (std::size_t i = first; i < text->size(); ++i) value = value * 10 + ((*text)[i] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return ScoreError::OutOfRange;
    if (value > bound) return ScoreError::AboveBound;
    out = value;
    return ScoreError::None;
}

const char* RankQuery::describe(ScoreError error) {
    switch (error) {
        case ScoreError::None: return "";
        case ScoreError::Missing: return "the score is missing";
        case ScoreError::Negative: return "the score is negative";
        case ScoreError::NotDecimal: return "the score is not a decimal number";
        case ScoreError::OutOfRange: return "the score is outside 0 to 2147483647";
        case ScoreError::AboveBound: return "the score is above the highest a round can reach";
    }
    return "";
}
