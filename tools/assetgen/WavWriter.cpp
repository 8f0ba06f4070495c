/*
 * Builds a whole WAV file in memory: a 44-byte header, then every sample as two bytes, low byte
 * first.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

static void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}
static void put16(std::string& s, uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}

std::string encodeWav(const std::vector<double>& samples, int sampleRate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out the 8 bytes before it ends: 44 − 8 = 36.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, uint32_t(sampleRate));
    put32(s, uint32_t(sampleRate * 2));
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    // Clamping first keeps the cast in range: 1.5 gives 32767, −1.0 gives −32767.
    for (double v : samples) put16(s, uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    return s;
}

}  // namespace assetgen
