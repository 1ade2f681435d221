/*
 * Draws random bytes and SHA-256 digests from OpenSSL, both turned to text by one shared hex
 * helper, and compares strings without the timing telling where they differ. No state is kept
 * between calls, and a failed OpenSSL call throws std::runtime_error instead of giving back a
 * partial result.
 */
#include "Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace backend {

namespace {
std::string hex(const unsigned char* data, size_t size, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // The high four bits come first, so the byte 0x3F becomes "3f", or "3F" with upper set.
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 15];
  }
  return out;
}
}  // namespace

std::string Tokens::randomHex(size_t bytes, bool upper) {
  // Every login draws two or three tokens; those of usual sizes need no buffer from the heap.
  unsigned char small[64];
  std::vector<unsigned char> large(bytes > sizeof small ? bytes : 0);
  unsigned char* buffer = large.empty() ? small : large.data();
  if (RAND_bytes(buffer, static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
  return hex(buffer, bytes, upper);
}

std::string Tokens::sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("sha256 failed");
  return hex(digest, size, false);
}

bool Tokens::constantTimeEquals(const std::string& a, const std::string& b) {
  // CRYPTO_memcmp reads a.size() bytes from both strings, so unequal lengths must be settled
  // before it.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace backend
