/*
 * Recovers the plain text of an advert unit id stored encrypted. DecryptAdID takes the steps in a
 * fixed order: Base64 to bytes, pass phrase and salt to key and IV, cipher to UTF-16LE, and that
 * to UTF-8. The first step that fails ends the call with its own error text. Nothing is kept
 * between calls except the build's key, which is made once.
 */
#include "promo/AdIdDecoder.h"

#include <openssl/evp.h>

#include "promo/AdIdBuildKey.h"

#include <memory>

namespace hearts {

namespace {

constexpr int kIterations = 1000;
constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 16;

// Reads two digits per byte, in either case: "0aFF" gives 10 and 255. One character that is no hex
// digit makes the whole salt empty instead of leaving a partial one.
std::vector<uint8_t> saltFromHex(const char* hex) {
  std::vector<uint8_t> out;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (const char* p = hex; p[0] && p[1]; p += 2) {
    int hi = nibble(p[0]), lo = nibble(p[1]);
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// Strict Base64: OpenSSL's block decoder alone would take stray characters and lose the length.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
  if (!ctx) return false;
  EVP_DecodeInit(ctx.get());
  // Four characters decode to at most three bytes, so the text's length is room enough. The resize
  // below cuts it to what was written: 24 characters ending in two padding signs leave 16 bytes.
  out.assign(text.size(), 0);
  int n = 0, tail = 0;
  if (EVP_DecodeUpdate(ctx.get(), out.data(), &n, reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<int>(text.size())) < 0)
    return false;
  if (EVP_DecodeFinal(ctx.get(), out.data() + n, &tail) < 0) return false;
  out.resize(static_cast<size_t>(n + tail));
  return true;
}

// Appends to the output, so the caller passes an empty string and ignores it on failure. Odd
// lengths and unpaired surrogates are refused.
bool utf16leToUtf8(const std::vector<uint8_t>& in, std::string& out) {
  if (in.size() % 2 != 0) return false;
  for (size_t i = 0; i < in.size(); i += 2) {
    uint32_t c = in[i] | (in[i + 1] << 8);
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 3 >= in.size()) return false;
      uint32_t low = in[i + 2] | (in[i + 3] << 8);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
      // of i then passes the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    // The code point's size picks one to four UTF-8 bytes: U+00E9 becomes C3 A9, U+20AC becomes E2
    // 82 AC.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

}  // namespace

const AdIdKey& AdIdKey::build() {
  static const AdIdKey key{HEARTS_ADS_DECRYPT_KEY, saltFromHex(HEARTS_ADS_DECRYPT_SALT)};
  return key;
}

std::optional<std::string> AdIdDecoder::DecryptAdID(const std::string& id, bool encrypted, std::string& error,
                                                    const AdIdKey& key) {
  if (id.empty() || !encrypted) return id;
  std::vector<uint8_t> bytes;
  if (!base64Decode(id, bytes)) {
    error = "advert id is not valid Base64";
    return std::nullopt;
  }
  // Padded CBC output is never empty and fills whole 16-byte blocks, so any other length is
  // refused before the costly key derivation.
  if (bytes.empty() || bytes.size() % 16 != 0) {
    error = "advert id is not a whole number of cipher blocks";
    return std::nullopt;
  }
  // One derivation fills both parts: the first 32 bytes are the key, the last 16 the IV.
  unsigned char derived[kKeyBytes + kIvBytes];
  if (PKCS5_PBKDF2_HMAC_SHA1(key.passPhrase.data(), static_cast<int>(key.passPhrase.size()), key.salt.data(),
                             static_cast<int>(key.salt.size()), kIterations, sizeof derived, derived) != 1) {
    error = "advert id key derivation failed";
    return std::nullopt;
  }
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // OpenSSL may need up to a block more than the input while decrypting; the resize below drops
  // the unused end.
  std::vector<uint8_t> plain(bytes.size() + kIvBytes);
  int n = 0, tail = 0;
  // The final call checks the padding, which is where a wrong key usually shows. A wrong key that
  // passes by chance can still fail the UTF-16 check.
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, derived, derived + kKeyBytes) == 1 &&
            EVP_DecryptUpdate(ctx.get(), plain.data(), &n, bytes.data(), static_cast<int>(bytes.size())) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), plain.data() + n, &tail) == 1;
  if (!ok) {
    error = "advert id does not decrypt (wrong key or padding)";
    return std::nullopt;
  }
  plain.resize(static_cast<size_t>(n + tail));
  std::string text;
  if (!utf16leToUtf8(plain, text)) {
    error = "advert id does not decrypt to UTF-16 text";
    return std::nullopt;
  }
  return text;
}

}  // namespace hearts
