// The card view and the table lay pictures out in fixed pixel sizes and rely on their alpha
// channel; a picture that is missing, resized or flattened breaks the layout without any error.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
};

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A PNG starts with an 8-byte signature and then the IHDR chunk: length 13, type, width, height,
// bit depth, colour type. Reading those 29 bytes is enough to know the picture's size and format.
std::optional<PngHeader> readPngHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 26> b{};
  if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) return std::nullopt;
  static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (std::size_t i = 0; i < signature.size(); ++i)
    if (b[i] != signature[i]) return std::nullopt;
  if (bigEndian32(&b[8]) != 13 || std::string(&b[12], &b[16]) != "IHDR") return std::nullopt;
  return PngHeader{bigEndian32(&b[16]), bigEndian32(&b[20]), b[24], b[25]};
}

struct Expected {
  const char* path;
  std::uint32_t width;
  std::uint32_t height;
  bool needsAlpha = true;  // drawn over something else, so the outside must be transparent
};

constexpr Expected kPictures[] = {
    {"cards/face.png", 280, 392},
    {"cards/back.png", 280, 392},
    {"cards/tint.png", 280, 392},
    {"cards/shadow.png", 300, 412},
    {"cards/suit_club.png", 256, 256},
    {"cards/suit_diamond.png", 256, 256},
    {"cards/suit_spade.png", 256, 256},
    {"cards/suit_heart.png", 256, 256},
    {"cards/pip_club.png", 128, 128},
    {"cards/pip_diamond.png", 128, 128},
    {"cards/pip_spade.png", 128, 128},
    {"cards/pip_heart.png", 128, 128},
    {"cards/court_jack_red.png", 200, 280},
    {"cards/court_jack_black.png", 200, 280},
    {"cards/court_queen_red.png", 200, 280},
    {"cards/court_queen_black.png", 200, 280},
    {"cards/court_king_red.png", 200, 280},
    {"cards/court_king_black.png", 200, 280},
    {"table/felt.png", 1280, 720, false},
    {"table/deck_slot.png", 300, 412},
};

class AssetSizeTest : public ::testing::TestWithParam<Expected> {
 protected:
  static std::filesystem::path assetDir() {
    const char* dir = std::getenv("HEARTS_ASSETS");
    return (dir && *dir) ? std::filesystem::path(dir) : std::filesystem::path(HEARTS_BUILT_ASSET_DIR);
  }
};

TEST_P(AssetSizeTest, IsAPngOfTheLaidOutSizeAndFormat) {
  const Expected& e = GetParam();
  const auto file = assetDir() / e.path;
  ASSERT_TRUE(std::filesystem::exists(file)) << file << " was not built";
  const auto header = readPngHeader(file);
  ASSERT_TRUE(header) << file << " is not a readable PNG";
  EXPECT_EQ(header->width, e.width) << e.path;
  EXPECT_EQ(header->height, e.height) << e.path;
  EXPECT_EQ(header->bitDepth, 8) << e.path;
  if (e.needsAlpha) {
    EXPECT_EQ(header->colourType, 6) << e.path << " has no alpha channel";
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, AssetSizeTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                           std::string name = info.param.path;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
