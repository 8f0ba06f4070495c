/*
 * Computes the MD5 digest of a byte string and returns it as lowercase hex, 32 characters for the
 * 16 bytes. An empty result means failure, since even empty input has a digest.
 */
#include "engine/net/Md5.h"

#include <openssl/evp.h>

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

std::string md5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        // Only a crypto library built without MD5 fails here.
        ENGINE_LOGE("Md5", "the MD5 digest is not available");
        return std::string();
    }
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // The zero padding keeps two characters per byte: 10 becomes "0a", not "a".
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace engine
