// Encoded advert unit ids: ids encoded here with OpenSSL the way whoever fills the configuration
// encodes them come back as they were; broken ones fail with a reason and give no id.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "promo/AdIdDecoder.h"

using namespace hearts;

namespace {

// Each code unit gives two bytes, the low one first. A character above U+FFFF is already two units
// here, so U+1F0A1 (D83C DCA1) becomes the four bytes 3C D8 A1 DC.
std::vector<uint8_t> utf16le(const std::u16string& s) {
  std::vector<uint8_t> out;
  for (char16_t c : s) out.push_back(static_cast<uint8_t>(c & 0xFF)), out.push_back(static_cast<uint8_t>(c >> 8));
  return out;
}

// PBKDF2-HMAC-SHA1 (1000 rounds) to key and IV, AES-256-CBC, Base64; `pad` false leaves PKCS#7 out.
std::string encode(const std::vector<uint8_t>& plain, const AdIdKey& key, bool pad = true) {
  // One derivation fills both parts: bytes 0 to 31 are the AES-256 key and bytes 32 to 47 the IV.
  unsigned char kiv[48];
  EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1(key.passPhrase.data(), static_cast<int>(key.passPhrase.size()), key.salt.data(),
                                   static_cast<int>(key.salt.size()), 1000, sizeof kiv, kiv),
            1);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kiv, kiv + 32);
  // With padding off, the final call adds nothing and the plain text must itself be a multiple of
  // 16 bytes.
  EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0);
  std::vector<uint8_t> out(plain.size() + 32);
  int n = 0, tail = 0;
  EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + tail));
  // EVP_EncodeBlock writes four characters for every three bytes begun, plus a closing NUL. 32
  // cipher bytes need 44 + 1, and the resize to `len` drops the NUL.
  std::string b64(4 * ((out.size() + 2) / 3) + 1, '\0');
  int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), out.data(), static_cast<int>(out.size()));
  b64.resize(static_cast<size_t>(len));
  return b64;
}

// The tests below encode and decode with the same `build()` key, so they would still pass if it
// changed; this one would not.
TEST(AdIdDecoder, TheBuildsKeyIsTheConfiguredOne) {
  EXPECT_EQ(AdIdKey::build().passPhrase, "qtm947&$");
  EXPECT_EQ(AdIdKey::build().salt.size(), 12u);
}

TEST(AdIdDecoder, IdsEncodedWithTheSameKeyComeBackAsTheyWere) {
  struct Case {
    std::u16string plain;
    std::string utf8;
  };
  // "x" is 2 bytes, padded to one block of 16. The last case mixes characters of one, two, three
  // and four UTF-8 bytes, the last of them from a surrogate pair.
  for (const Case& c :
       {Case{u"ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/6300978111"}, Case{u"x", "x"},
        Case{u"sixteen-letters!", "sixteen-letters!"},  // 32 bytes: a whole padding block
        Case{u"h\u00e9arts/\u20ac\U0001F0A1",
             "h\xC3\xA9"
             "arts/\xE2\x82\xAC\xF0\x9F\x82\xA1"}}) {
    std::string error;
    auto id = AdIdDecoder::DecryptAdID(encode(utf16le(c.plain), AdIdKey::build()), true, error);
    ASSERT_TRUE(id) << error;
    EXPECT_EQ(*id, c.utf8);
  }
}

TEST(AdIdDecoder, StoredPlainOrEmptyIdsAreUsedAsTheyAre) {
  std::string error;
  EXPECT_EQ(AdIdDecoder::DecryptAdID("hearts-house/banner", false, error), "hearts-house/banner");
  // An empty id with the flag set yields an empty text, not a failure: an empty optional would not
  // equal "".
  EXPECT_EQ(AdIdDecoder::DecryptAdID("", true, error), "");
}

TEST(AdIdDecoder, BrokenIdsFailWithTheirReason) {
  const AdIdKey& key = AdIdKey::build();
  AdIdKey other{"another1", key.salt};
  std::vector<uint8_t> plain = utf16le(u"ca-app-pub-1/2");
  // A last block of zeros, encrypted without padding: its final byte is no PKCS#7 count.
  std::vector<uint8_t> unpadded = plain;
  // The 14 characters make 28 bytes, so four zeros fill the second block to 32.
  unpadded.resize(32, 0);
  struct Case {
    const char* name;
    std::string id;
    const char* reason;
  };
  for (const Case& c :
       {Case{"not Base64", "not*base64!", "Base64"}, Case{"Base64 cut short", encode(plain, key).substr(1), "Base64"},
        Case{"not a whole block", "aGVsbG8=", "block"}, Case{"wrong padding", encode(unpadded, key, false), "decrypt"},
        Case{"odd byte count", encode({'a', 'b', 'c'}, key), "UTF-16"},
        Case{"another key", encode(plain, other), ""}}) {
    std::string error;
    EXPECT_FALSE(AdIdDecoder::DecryptAdID(c.id, true, error)) << c.name;
    // A wrong key yields garbage that may fail at more than one step, so that case gives "" as its
    // reason, which `find` matches at 0 in every message.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
