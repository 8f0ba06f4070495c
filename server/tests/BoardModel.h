/*
 * Keeps each uid's best score and an arrival number in memory, and works out ranks and order by
 * scanning or sorting everything, so its answers depend on no index or stored count.
 */
#pragma once
// A plain replay of uploads, the board every store must answer: best descending, then who reached it
// first; rank = 1 + the players strictly higher.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BoardModel {
public:
    void submit(const std::string& uid, std::int64_t score) {
        auto found = m_players.find(uid);
        // An equal score returns too, so repeating a best does not cost the player their place
        // among ties.
        if (found != m_players.end() && found->second.first >= score) return;
        // A better score takes a new arrival number: a player going from 50 to 70 stands behind
        // those already at 70.
        m_players[uid] = {score, m_next++};
    }
    void remove(const std::string& uid) { m_players.erase(uid); }
    std::int64_t rankOf(std::int64_t score) const {
        std::int64_t above = 0;
        // With scores 90, 70 and 70, rankOf(70) is 2 for both tied players.
        for (const auto& player : m_players) above += player.second.first > score;
        return 1 + above;
    }
    std::vector<std::pair<std::string, std::int64_t>> board() const {
        std::vector<std::pair<std::string, std::pair<std::int64_t, std::int64_t>>> rows(m_players.begin(),
                                                                                        m_players.end());
        // Arrival numbers are unique, so no two rows compare equal and the order is fully
        // determined.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.second.first != b.second.first ? a.second.first > b.second.first
                                                    : a.second.second < b.second.second;
        });
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const auto& row : rows) out.emplace_back(row.first, row.second.first);
        return out;
    }
    std::size_t size() const { return m_players.size(); }

private:
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> m_players;  // best, arrival
    std::int64_t m_next = 0;
};
