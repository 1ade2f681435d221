#pragma once
// Advert unit ids may be stored encoded in the skin configuration: Base64 of AES-256-CBC
// (PKCS#7) over the id's UTF-16LE text, with key and IV derived by PBKDF2-HMAC-SHA1 (1000
// iterations, 48 bytes) from a pass phrase and a salt. Both are settings of the build
// (HEARTS_ADS_DECRYPT_KEY, HEARTS_ADS_DECRYPT_SALT in src/promo/CMakeLists.txt), never
// literals of the decoder, so each build or skin family can carry its own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hearts {

struct AdIdKey {
  std::string passPhrase;     // UTF-8
  std::vector<uint8_t> salt;  // 12 bytes in the configurations shipped
  // The build's pass phrase and salt.
  static const AdIdKey& build();
};

struct AdIdDecoder {
  // The plain id; `encrypted` false (or an empty id) gives the id back as stored. nullopt with the
  // reason in `error` when the id is no Base64, does not decrypt or is no UTF-16 text.
  static std::optional<std::string> DecryptAdID(const std::string& id, bool encrypted, std::string& error,
                                                const AdIdKey& key = AdIdKey::build());
};

}  // namespace hearts
