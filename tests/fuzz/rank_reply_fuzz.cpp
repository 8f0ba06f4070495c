// The rank server's reply is outside input: any bytes must split and parse without a fault, and a
// parse must succeed exactly when the bytes hold thirteen separators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/RankReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t separators = 0;
    for (std::size_t i = 0; i < size; ++i) separators += bytes[i] == '+' || bytes[i] == '@';
    if (RankReply::splitFields(bytes, size).size() != separators) std::abort();
    RankReply reply;
    if (RankReply::parse(bytes, size, reply) != (separators == RankReply::kFieldCount)) std::abort();
    return 0;
}
