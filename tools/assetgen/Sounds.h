#pragma once
// The 26 sounds of the game's sound table, synthesised as 16-bit mono PCM WAV at 44.1 kHz.
#include "OutputTree.h"

namespace assetgen {

bool writeSounds(OutputTree& out);

}  // namespace assetgen
