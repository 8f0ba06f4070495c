#pragma once
// How lines sit in a label's box: shared by the TrueType and the bitmap-font labels.

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

}  // namespace engine
