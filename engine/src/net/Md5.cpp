/*
 * Computes the MD5 digest of a string as 32 lowercase hex digits. update() gathers bytes into a
 * 64-byte block and hands each full one to transform(), which mixes it into the four state words.
 * finish() then feeds padding and the message length through the same update(), so the data ends
 * on a block boundary, and writes the state out. Since finish() changes the state, each message
 * needs a fresh object, as md5Hex() makes.
 */
#include "engine/net/Md5.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// MD5 as RFC 1321 defines it. The player id is the one thing digested, a few dozen bytes once a
// launch: a crypto library for it cost every launch its mapping and its symbol bindings.
class Md5 {
public:
    void update(const unsigned char* data, size_t size) {
        m_length += size;
        while (size > 0) {
            // m_used stays below 64 between rounds, so `take` is at least 1 and the loop ends.
            // With 60 bytes held and 10 arriving, 4 complete the block and 6 begin the next.
            const size_t take = std::min(size, sizeof m_block - m_used);
            std::memcpy(m_block + m_used, data, take);
            m_used += take;
            data += take;
            size -= take;
            if (m_used == sizeof m_block) {
                transform(m_block);
                m_used = 0;
            }
        }
    }

    void finish(unsigned char digest[16]) {
        // Read before the padding goes in, because update() counts those bytes in m_length too.
        const std::uint64_t bits = m_length * 8;
        static const unsigned char kPadding[64] = {0x80};
        // Pads to 56 modulo 64, leaving 8 bytes for the length; the mandatory 0x80 makes it at
        // least 1 byte. With 3 bytes held it adds 53, with 55 it adds 1, and with 56 a whole 64,
        // spilling into another block.
        const size_t pad = m_used < 56 ? 56 - m_used : 120 - m_used;
        update(kPadding, pad);
        unsigned char length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (8 * i));
        update(length, 8);
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) digest[4 * i + b] = static_cast<unsigned char>(m_state[i] >> (8 * b));
    }

private:
    // n must be 1 to 31, as a shift by 32 is undefined; the table holds 4 to 23.
    static std::uint32_t rotate(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

    void transform(const unsigned char block[64]) {
        // The per-round shifts, and the constants floor(abs(sin(i + 1)) * 2^32).
        static const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        static const std::uint32_t kSine[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        std::uint32_t words[16];
        // Built byte by byte, lowest first, so the words are the same whatever the host's byte
        // order.
        for (int i = 0; i < 16; ++i)
            words[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
                       std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
        std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const std::uint32_t next = d;
            d = c;
            c = b;
            // c already has the old b, so b can be overwritten; a is still needed here and takes
            // the old d last.
            b = b + rotate(a + f + kSine[i] + words[g], kShift[i]);
            a = next;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
    }

    std::uint32_t m_state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    unsigned char m_block[64] = {};
    size_t m_used = 0;
    std::uint64_t m_length = 0;
};

}  // namespace

std::string md5Hex(const std::string& data) {
    Md5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    unsigned char digest[16];
    md5.finish(digest);
    std::string hex;
    char pair[3];
    for (unsigned char byte : digest) {
        // Two digits and the terminator fill `pair`; the leading zero keeps byte 10 as "0a", and
        // the whole text at 32 characters.
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

}  // namespace engine
