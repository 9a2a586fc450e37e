#include "framework/core/utility/CryptographyUtility.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Strova::Utility {

namespace {

// MD5 (RFC 1321), here rather than from a crypto library: it names configuration texts at every
// start, and loading and starting a whole library for it cost more than the rest of the boot.
class Md5 {
public:
    void Update(const uint8_t* data, size_t size) {
        _length += size;
        while (size > 0) {
            size_t take = std::min(size, sizeof _block - _filled);
            std::memcpy(_block + _filled, data, take);
            _filled += take, data += take, size -= take;
            if (_filled == sizeof _block) {
                Transform(_block);
                _filled = 0;
            }
        }
    }
    std::array<uint8_t, 16> Finish() {
        const uint64_t bits = _length * 8;
        const uint8_t one = 0x80, zero = 0;
        Update(&one, 1);
        while (_filled != 56) Update(&zero, 1);
        uint8_t tail[8];
        for (int i = 0; i < 8; ++i) tail[i] = static_cast<uint8_t>(bits >> (8 * i));
        Update(tail, 8);
        std::array<uint8_t, 16> digest{};
        for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(_state[i / 4] >> (8 * (i % 4)));
        return digest;
    }

private:
    static uint32_t Rotate(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
    void Transform(const uint8_t* block) {
        static constexpr uint32_t K[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static constexpr int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
                   uint32_t(block[i * 4 + 3]) << 24;
        uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) f = (b & c) | (~b & d), g = i;
            else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
            else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
            else f = c ^ (b | ~d), g = (7 * i) % 16;
            const uint32_t next = d;
            d = c;
            c = b;
            b = b + Rotate(a + f + K[i] + m[g], S[i]);
            a = next;
        }
        _state[0] += a, _state[1] += b, _state[2] += c, _state[3] += d;
    }

    uint32_t _state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint8_t _block[64] = {};
    size_t _filled = 0;
    uint64_t _length = 0;
};

}  // namespace

std::string CryptographyUtility::MD5(std::span<const uint8_t> bytes) {
    Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t byte : md5.Finish()) {
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
    return out;
}

std::string CryptographyUtility::MD5(std::string_view text) {
    return MD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace Strova::Utility
