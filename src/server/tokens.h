// Players' secret tokens: made from the system's random source, kept only as a hash.
#pragma once

#include <cstddef>
#include <string>

// A new token: 32 random bytes as 64 hexadecimal digits. Throws std::runtime_error when
// the random source fails.
std::string make_token();

// SHA-256 of the bytes, as 64 hexadecimal digits.
std::string sha256_hex(const void* data, std::size_t size);
inline std::string token_hash(const std::string& token) {
    return sha256_hex(token.data(), token.size());
}
