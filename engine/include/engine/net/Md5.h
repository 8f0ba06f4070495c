#pragma once
// The MD5 digest (RFC 1321) for identifiers that a server expects in that form. Not for anything that
// must resist an attacker.
#include <string>

namespace engine {

// The digest of the bytes of `data` as 32 lower-case hexadecimal digits.
std::string md5Hex(const std::string& data);

}  // namespace engine
