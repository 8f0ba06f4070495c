/*
 * Builds the leaderboard as one HTML string, appended piece by piece from top to bottom. The
 * render method asks the store for the player count and the top rows, and for the neighbouring
 * rows when a uid is given, then lays out both sections through the same table helper. Names
 * derived from uids and grouped numbers go through the escaper on their way into the markup, while
 * the stylesheet and fixed tags are appended as they are. Nothing is kept between calls, so each
 * page reflects what the store returned for that call.
 */
#include "LeaderboardPage.h"

#include <vector>

#include "DisplayName.h"

namespace {

// Sized for a 360 px phone first: three columns that fit the longest name and score without
// scrolling sideways, a column wide enough for a thumb; a desktop gets the same column, centred.
const char* const kStyle =
    ":root{color-scheme:light dark;--bg:#f5f3fa;--fg:#1d1a2b;--muted:#5d5870;--card:#fff;--line:#e2def0;"
    "--stripe:#f9f8fd;--self:#ffefbd;--mark:#c98a00;--accent:#5436b8}"
    "@media (prefers-color-scheme:dark){:root{--bg:#14121c;--fg:#ece9f6;--muted:#a8a2be;--card:#1e1b2a;"
    "--line:#343047;--stripe:#232031;--self:#4d3c0e;--mark:#f2b928;--accent:#b9a6ff}}"
    "*{box-sizing:border-box}"
    "html{-webkit-text-size-adjust:100%;text-size-adjust:100%}"
    "body{margin:0;background:var(--bg);color:var(--fg);"
    "font:16px/1.4 system-ui,-apple-system,\"Segoe UI\",Roboto,\"DejaVu Sans\",sans-serif}"
    "main{max-width:40rem;margin:0 auto;padding:1rem .75rem 2rem}"
    "h1{font-size:1.6rem;margin:.25rem 0;color:var(--accent)}"
    "h2{font-size:1.1rem;margin:1.5rem 0 .5rem}"
    ".note{color:var(--muted);margin:.25rem 0 .75rem}"
    "table{width:100%;border-collapse:separate;border-spacing:0;background:var(--card);"
    "border:1px solid var(--line);border-radius:.5rem;overflow:hidden;font-variant-numeric:tabular-nums}"
    "th,td{padding:.55rem .6rem;text-align:left;border-bottom:1px solid var(--line)}"
    "th{font-size:.75rem;text-transform:uppercase;letter-spacing:.05em;color:var(--muted)}"
    "tbody tr:nth-child(even){background:var(--stripe)}"
    "tbody tr:last-child td{border-bottom:0}"
    ".rank{width:3.75rem;text-align:right}"
    ".score{text-align:right;white-space:nowrap}"
    ".name{overflow-wrap:anywhere}"
    "tbody tr.self{background:var(--self);font-weight:700}"
    "tr.self td:first-child{box-shadow:inset 4px 0 var(--mark)}"
    ".you{display:inline-block;margin-left:.4rem;padding:0 .45rem;border-radius:.7rem;background:var(--mark);"
    "color:#1d1a2b;font-size:.72rem;vertical-align:.1em}"
    ".empty{padding:1.5rem 1rem;text-align:center;background:var(--card);border:1px solid var(--line);"
    "border-radius:.5rem;color:var(--muted)}"
    ".more{margin-top:.75rem}"
    // The widest row (the longest word, its badge and a ten-digit score) just fits at 360 px.
    "@media (max-width:24rem){main{padding-left:.5rem;padding-right:.5rem}th,td{padding:.55rem .45rem}"
    ".rank{width:3.25rem}}"
    "@media (min-width:48rem){main{padding-top:2.5rem}h1{font-size:2.1rem}}";

// Writes a header even for no rows, so render calls it only with rows to show. An empty self marks
// no row.
void appendTable(std::string& out, const std::vector<RankEntry>& rows, const std::string& self) {
    out +=
        "<table><thead><tr><th scope=\"col\" class=\"rank\">Rank</th><th scope=\"col\">Player</th>"
        "<th scope=\"col\" class=\"score\">Score</th></tr></thead><tbody>\n";
    for (const RankEntry& row : rows) {
        // Without the emptiness test, a row with an empty uid would count as the viewer's own on a
        // page made for nobody.
        const bool own = !self.empty() && row.uid == self;
        out += own ? "<tr class=\"self\" aria-current=\"true\">" : "<tr>";
        out +=
            "<td class=\"rank\">" + LeaderboardPage::escape(LeaderboardPage::groupDigits(row.rank)) + "</td>";
        out += "<td class=\"name\">" + LeaderboardPage::escape(DisplayName::forUid(row.uid));
        if (own) out += "<span class=\"you\">you</span>";
        out += "</td><td class=\"score\">" +
               LeaderboardPage::escape(LeaderboardPage::groupDigits(row.score)) + "</td></tr>\n";
    }
    out += "</tbody></table>\n";
}

std::string players(std::int64_t count) {
    return LeaderboardPage::groupDigits(count) + (count == 1 ? " player" : " players");
}

}  // namespace

// The style element needs 'unsafe-inline', since default-src 'none' would otherwise block it. The
// base-uri, form-action and frame-ancestors directives do not fall back to default-src, so each
// must be named.
const char* const LeaderboardPage::kContentSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// Goes byte by byte in one pass, so the ampersands it adds are not escaped again; escaping a
// result a second time would turn &lt; into &amp;lt;. UTF-8 sequences pass through whole, because
// none of their bytes equals one of these ASCII characters. Both quote marks are covered, so the
// result also fits inside a quoted attribute.
std::string LeaderboardPage::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string LeaderboardPage::groupDigits(std::int64_t number) {
    // Negated as unsigned because the lowest int64 has no positive counterpart: it becomes
    // 9223372036854775808 here, where a signed negation would overflow.
    const std::uint64_t magnitude =
        number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    const std::string digits = std::to_string(magnitude);
    std::string out = number < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: for 1234567 that is
        // before index 1 (six left) and index 4 (three left). The i > 0 test keeps 123456 from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\xE2\x80\xAF";  // U+202F narrow no-break space
        out += digits[i];
    }
    return out;
}

std::string LeaderboardPage::render(RankStore& store, const std::string& uid) {
    const std::int64_t count = store.playerCount();
    const std::vector<RankEntry> top = store.top(kTopRows);

    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Glintfall leaderboard</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<main>\n<h1>Glintfall leaderboard</h1>\n";
    out += "<p class=\"note\">" + escape(players(count)) + " on the board</p>\n";

    if (!uid.empty()) {
        // Escaped once here, so the sentences below insert it as it is.
        const std::string name = escape(DisplayName::forUid(uid));
        out += "<section aria-labelledby=\"place\">\n<h2 id=\"place\">Your place</h2>\n";
        const std::vector<RankEntry> around = store.neighbourhood(uid, kAround, kAround);
        // Points into around, which must stay unchanged while this is used. It stays null when the
        // returned rows lack the uid, and that is what selects the no-score message.
        const RankEntry* self = nullptr;
        for (const RankEntry& entry : around)
            if (entry.uid == uid) self = &entry;
        if (self) {
            out += "<p class=\"note\">" + name + " is ranked " + escape(groupDigits(self->rank)) + " of " +
                   escape(groupDigits(count)) + ".</p>\n";
            appendTable(out, around, uid);
        } else {
            out += "<p class=\"note\">" + name + " has no score yet: finish a round to join the board.</p>\n";
        }
        out += "</section>\n";
    }

    out += "<section aria-labelledby=\"top\">\n<h2 id=\"top\">Top " + std::to_string(kTopRows) + "</h2>\n";
    if (top.empty())
        out += "<p class=\"empty\">No scores yet.</p>\n";
    else
        appendTable(out, top, uid);
    // The size is cast to signed so that a count below the number of rows gives a negative rest,
    // not a huge one. With 250 players and 100 rows the line says 150 more; at zero or less it is
    // left out.
    const std::int64_t rest = count - static_cast<std::int64_t>(top.size());
    if (!top.empty() && rest > 0)
        out += "<p class=\"note more\">and " + escape(groupDigits(rest)) +
               (rest == 1 ? " more player" : " more players") + " below them</p>\n";
    out += "</section>\n</main>\n</body>\n</html>\n";
    return out;
}
