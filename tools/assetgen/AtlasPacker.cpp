/*
 * Turns a list of named frames into one atlas picture and a record for each added name. Packing
 * trims every frame, keeps one copy of each distinct pixel content, places the copies twice on a
 * skyline in different orders, and paints the lower result. The records are then built from the
 * added entries, not from the stored copies, so duplicates keep their own name and source size
 * while sharing a place. Frames have to be added before packing, and a failed pack returns before
 * it touches the output atlas.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace assetgen {
namespace {

// In source pixels, y from the top. Its raw bytes open the key in pixelsOf.
struct Trim {
    int x, y, w, h;
};

// The smallest rectangle holding every visible pixel, grown by one transparent pixel so filtering
// never reads a neighbour's edge, and grown to the source's parity so the offsets are whole pixels.
Trim trimOf(const Surface& s) {
    const int w = width(s), h = height(s), stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // The top byte is alpha. Values of 2 or less count as invisible, so faint leftovers do
            // not widen the rectangle.
            if ((row[x] >> 24) > 2) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) return {0, 0, 2, 2};  // an empty frame still needs a rectangle
    // With limit 10, lo 3 and hi 5, the margin gives 2 to 6, which is 5 wide and odd against 10,
    // so hi moves to 7. If hi already sits on the last pixel, lo moves instead. It cannot fall
    // below 0 there, because a range of the full width has the right parity already.
    auto grow = [](int& lo, int& hi, int limit) {
        lo = std::max(0, lo - 1);
        hi = std::min(limit - 1, hi + 1);
        if (((hi - lo + 1) - limit) % 2 != 0) {
            if (hi < limit - 1)
                ++hi;
            else
                --lo;
        }
    };
    grow(minX, maxX, w);
    grow(minY, maxY, h);
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// The key starts with the trim rectangle, so equal pixels at another position in the source are
// not merged. Rows are copied one by one because the stride may be wider than the trimmed row.
std::string pixelsOf(const Surface& s, const Trim& t) {
    const int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    std::string bytes;
    bytes.reserve(static_cast<size_t>(t.w) * t.h * 4 + 16);
    bytes.append(reinterpret_cast<const char*>(&t), sizeof t);
    for (int y = t.y; y < t.y + t.h; ++y)
        bytes.append(reinterpret_cast<const char*>(data + y * stride + t.x * 4), t.w * 4);
    return bytes;
}

}  // namespace

// Keeps a handle to the surface. Its pixels are read in pack, so the drawing must be finished by
// then.
void AtlasPacker::add(const std::string& name, const Surface& frame) {
    m_entries.push_back({name, frame});
}

bool AtlasPacker::pack(Atlas& out, std::string& error) const {
    const int side = m_side;
    constexpr int kGap = 2;
    // One stored picture, which may serve several entries; x and y are its place in the atlas.
    struct Unique {
        Surface frame;
        Trim trim;
        int x = 0, y = 0;
    };
    std::vector<Unique> uniques;
    std::map<std::string, size_t> byPixels;
    // Maps each entry to its stored picture, which lets the records at the end follow the order of
    // adding.
    std::vector<size_t> uniqueOf(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Trim t = trimOf(m_entries[i].frame);
        std::string key = pixelsOf(m_entries[i].frame, t);
        auto it = byPixels.find(key);
        if (it == byPixels.end()) {
            it = byPixels.emplace(std::move(key), uniques.size()).first;
            uniques.push_back({m_entries[i].frame, t});
        }
        uniqueOf[i] = it->second;
    }
    // Skyline packing, tallest first (ties keep insertion order, so packing is reproducible): each
    // frame goes where its top edge ends lowest, then leftmost.
    std::vector<size_t> order(uniques.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stretch of the skyline, where y is the first free row below everything placed there.
    struct Segment {
        int x, y, w;
    };
    // Two orders are tried (tallest first, widest first) and the lower atlas is kept.
    auto skylinePack = [&](const std::vector<size_t>& order, std::vector<std::pair<int, int>>& at) {
        // Segments run from left to right without holes and their widths add up to `side`; the
        // search and the rebuilding below both rely on that.
        std::vector<Segment> skyline = {{0, 0, side}};
        int used = 0;
        at.assign(uniques.size(), {0, 0});
        for (size_t idx : order) {
            Unique& u = uniques[idx];
            const int w = u.trim.w + kGap, h = u.trim.h + kGap;
            // The start value lies above any row a frame can reach and doubles as the mark for "no
            // place found".
            int bestY = 1 << 30, bestX = 0;
            size_t bestI = 0;
            for (size_t i = 0; i < skyline.size(); ++i) {
                if (skyline[i].x + w > side + kGap) break;
                int y = 0, covered = 0;
                // A frame may span several segments and rests on the lowest-reaching one: over
                // segments with y 10 and 30 it starts at row 30.
                for (size_t j = i; j < skyline.size() && covered < w; ++j) {
                    y = std::max(y, skyline[j].y);
                    covered += skyline[j].w;
                }
                if (covered < w) continue;
                // A strict comparison keeps the leftmost of equally good places.
                if (y < bestY) {
                    bestY = y;
                    bestX = skyline[i].x;
                    bestI = i;
                }
            }
            // One frame without a place fails this whole order. The huge result loses against the
            // other order, or trips the height check when both fail.
            if (bestY == (1 << 30)) return 1 << 30;
            at[idx] = {bestX, bestY};
            // The gap is left out, since the last row needs none below it.
            used = std::max(used, bestY + u.trim.h);
            // raise the skyline under the new frame
            Segment placed{bestX, bestY + h, w};
            std::vector<Segment> next(skyline.begin(), skyline.begin() + bestI);
            next.push_back(placed);
            for (size_t j = bestI; j < skyline.size(); ++j) {
                Segment s = skyline[j];
                int end = s.x + s.w;
                // Segments wholly under the new frame vanish, and one that sticks out is cut. If
                // the frame takes 0 to 100, a segment from 60 with width 140 ends at 200 and keeps
                // 100 to 200.
                if (end <= placed.x + placed.w) continue;
                if (s.x < placed.x + placed.w) {
                    s.w = end - (placed.x + placed.w);
                    s.x = placed.x + placed.w;
                }
                next.push_back(s);
            }
            // merge neighbours of equal height
            skyline.clear();
            for (const Segment& s : next) {
                if (!skyline.empty() && skyline.back().y == s.y)
                    skyline.back().w += s.w;
                else
                    skyline.push_back(s);
            }
        }
        return used;
    };
    std::vector<size_t> byHeight = order, byWidth = order;
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [&](size_t a, size_t b) { return uniques[a].trim.h > uniques[b].trim.h; });
    std::stable_sort(byWidth.begin(), byWidth.end(),
                     [&](size_t a, size_t b) { return uniques[a].trim.w > uniques[b].trim.w; });
    std::vector<std::pair<int, int>> atHeight, atWidth;
    int usedHeight = skylinePack(byHeight, atHeight), usedWidth = skylinePack(byWidth, atWidth);
    // Equal heights go to the tallest-first order, so the choice is repeatable.
    const auto& at = usedHeight <= usedWidth ? atHeight : atWidth;
    int used = std::min(usedHeight, usedWidth);
    for (size_t i = 0; i < uniques.size(); ++i) {
        uniques[i].x = at[i].first;
        uniques[i].y = at[i].second;
    }
    if (used > side) {
        error = "frames need " + std::to_string(used) + " rows, more than " + std::to_string(side);
        return false;
    }
    // Rounds up to a multiple of 4, so 13 used rows make 16. The minimum of 4 gives a valid
    // picture even without frames.
    int atlasHeight = std::max(4, (used + 3) / 4 * 4);
    out.picture = makeSurface(side, atlasHeight);
    {
        Painter p(out.picture);
        cairo_set_operator(p.get(), CAIRO_OPERATOR_SOURCE);
        for (const Unique& u : uniques) {
            // Shifts the source so that its trim corner lands on the frame's place. The rectangle
            // keeps out whatever lies beyond the trim.
            cairo_set_source_surface(p.get(), u.frame.get(), u.x - u.trim.x, u.y - u.trim.y);
            cairo_rectangle(p.get(), u.x, u.y, u.trim.w, u.trim.h);
            cairo_fill(p.get());
        }
    }
    cairo_surface_flush(out.picture.get());
    out.frames.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Unique& u = uniques[uniqueOf[i]];
        // Taken from the entry itself, because a shared picture may come from a frame with another
        // canvas size.
        const int sw = width(m_entries[i].frame), sh = height(m_entries[i].frame);
        PackedFrame f;
        f.name = m_entries[i].name;
        f.x = u.x;
        f.y = u.y;
        f.width = u.trim.w;
        f.height = u.trim.h;
        f.sourceWidth = sw;
        f.sourceHeight = sh;
        // Both offsets compare centres. In a source 100 wide, a trim at 10 with width 50 gives (20
        // + 50 - 100) / 2 = -15, left of the middle. The same numbers vertically give +15, since y
        // points up here.
        f.offsetX = (2 * u.trim.x + u.trim.w - sw) / 2;
        f.offsetY = (sh - 2 * u.trim.y - u.trim.h) / 2;
        out.frames.push_back(f);
    }
    return true;
}

}  // namespace assetgen
