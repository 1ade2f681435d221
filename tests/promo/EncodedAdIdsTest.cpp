// A skin whose unit ids are stored encoded: encoded with the build's key they serve adverts as the
// plain ones do; ids that do not decode create no advert, each with the reason in the log.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "AdsFixture.h"
#include "engine/Renderer.h"
#include "promo/AdIdDecoder.h"
#include "ui/GameSkinData.h"

using namespace hearts;

namespace {

std::string encode(const std::string& ascii) {
  const AdIdKey& key = AdIdKey::build();
  std::vector<uint8_t> plain;
  for (char c : ascii) plain.push_back(static_cast<uint8_t>(c)), plain.push_back(0);
  unsigned char kiv[48];
  PKCS5_PBKDF2_HMAC_SHA1(key.passPhrase.data(), static_cast<int>(key.passPhrase.size()), key.salt.data(),
                         static_cast<int>(key.salt.size()), 1000, sizeof kiv, kiv);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kiv, kiv + 32);
  std::vector<uint8_t> out(plain.size() + 16);
  int n = 0, tail = 0;
  EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + tail));
  std::string b64(4 * ((out.size() + 2) / 3) + 1, '\0');
  b64.resize(static_cast<size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), out.data(), static_cast<int>(out.size()))));
  return b64;
}

class EncodedAdIds : public AdsFixture {
 protected:
  // The shipped offline skin with `didEncryptAdIDs` set and each unit id replaced by `map(id)`.
  void useSkin(const std::function<std::string(const std::string&)>& map) {
    std::ifstream in(engine::Renderer::assetPath(GameSkinData::kSkinPath));
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json skins = nlohmann::json::parse(ss.str());
    for (auto& skin : skins["skins"]) {
      auto& g = skin["gameData"];
      g["didEncryptAdIDs"] = true;
      for (const char* platform : {"androidAds", "iosAds"})
        for (auto& [kind, id] : g[platform].items()) id = map(id.get<std::string>());
    }
    std::string error;
    ASSERT_TRUE(GameSkinData::loadFromText(skins.dump(), "test skins", error)) << error;
    ASSERT_TRUE(GameSkinData::selectSkin("offline", error)) << error;
  }
};

TEST_F(EncodedAdIds, IdsEncodedWithTheBuildsKeyServeAsThePlainOnesDo) {
  useSkin(encode);
  start();
  EXPECT_EQ(ads().androidBannerID, encode("hearts-house/banner"));  // kept as stored
  for (const char* slot : {AdsManager::kBannerSlot, AdsManager::kInterstitialSlot, AdsManager::kExitInterstitialSlot,
                           AdsManager::kRewardSlot})
    EXPECT_TRUE(ads().admob().IsLoaded(slot)) << slot;
}

TEST_F(EncodedAdIds, IdsThatDoNotDecodeCreateNoAdvert) {
  useSkin([](const std::string& id) { return id + "!"; });
  start();
  for (const char* slot : {AdsManager::kBannerSlot, AdsManager::kInterstitialSlot, AdsManager::kExitInterstitialSlot,
                           AdsManager::kRewardSlot})
    EXPECT_FALSE(ads().admob().Exists(slot)) << slot;
  EXPECT_FALSE(ads().hasInterstitial());
  EXPECT_FALSE(ads().rewardVideoReady());
  for (const char* what : {"banner", "interstitial", "exit interstitial", "rewarded video", "native advert"})
    EXPECT_TRUE(logged(std::string("the ") + what + " unit id cannot be used: advert id is not valid Base64")) << what;
  // The second network needs no unit ids and still serves.
  ads().ShowInterstitial(false);
  EXPECT_EQ(showing(), "video");
}

}  // namespace
