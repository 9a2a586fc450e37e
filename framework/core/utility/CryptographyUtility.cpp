#include "framework/core/utility/CryptographyUtility.h"

#include <nettle/md5.h>

namespace Strova::Utility {

// Nettle's digest needs no start-up of its own, where OpenSSL's would load its configuration and
// providers at the first use, at every boot (the configuration's hash is checked there).
std::string CryptographyUtility::MD5(std::span<const uint8_t> bytes) {
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, bytes.size(), bytes.data());
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, MD5_DIGEST_SIZE, digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(MD5_DIGEST_SIZE * 2);
    for (unsigned int i = 0; i < MD5_DIGEST_SIZE; i++) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

std::string CryptographyUtility::MD5(std::string_view text) {
    return MD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace Strova::Utility
