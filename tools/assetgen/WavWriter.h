#pragma once
// 16-bit mono PCM WAV bytes from samples in [−1, 1].
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

std::string encodeWav(const std::vector<double>& samples, int sampleRate = kSampleRate);

}  // namespace assetgen
