// Secrets.h: identifiers and secrets from the operating system's random source, the hash a
// secret is stored as, and a comparison whose time does not depend on where two strings differ.
#pragma once

#include <string>
#include <string_view>

namespace server {

// `bytes` random bytes as lower-case hex.
std::string RandomHex(size_t bytes);
// 32 random bytes, base64url without padding: what a player's client keeps.
std::string RandomSecret();
// A random seed of 31 bits, so every client's JSON reads it exactly.
uint32_t RandomSeed();
// SHA-256 as lower-case hex. A secret has 256 bits of entropy, so one plain hash is enough: a
// stolen table gives nothing to guess.
std::string Sha256Hex(std::string_view data);
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace server
