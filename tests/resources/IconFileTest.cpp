/*
 * Checks the packaged icon byte by byte: the first test pins its headers and palette at fixed
 * offsets, and the second decodes each pixel's colour index and mask bit and compares it with the
 * pixels parsed from the XPM picture. Both tests assert the 766-byte size first, so no fixed
 * offset runs past the end: 6 header bytes, a 16-byte entry, a 40-byte bitmap header, 64 palette
 * bytes, 512 colour bytes and 128 mask bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes untranslated; a file that cannot be opened gives an empty string,
// which the size assertions reject.
std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Casting through unsigned char stops bytes of 0x80 and above from sign-extending.
unsigned byteAt(const std::string& data, std::size_t at) { return static_cast<unsigned char>(data.at(at)); }
// Little-endian: bytes 0x20, 0x03 give 0x0320.
unsigned word(const std::string& data, std::size_t at) { return byteAt(data, at) | byteAt(data, at + 1) << 8; }
std::uint32_t dword(const std::string& data, std::size_t at) { return word(data, at) | word(data, at + 2) << 16; }

// The Windows 16-colour palette, which the icon must carry so its indices mean these colours.
constexpr std::array<std::uint32_t, 16> Palette{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The XPM picture's pixels, top row first: an RGB colour, or nullopt where it is transparent.
std::vector<std::vector<std::optional<std::uint32_t>>> xpmPixels(const std::string& text) {
    // Collects every double-quoted string: the header, then the colour lines, then the pixel rows.
    std::vector<std::string> strings;
    const std::regex quoted("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        strings.push_back((*it)[1]);
    std::istringstream header(strings.at(0));
    std::size_t width = 0, height = 0, colours = 0, perPixel = 0;
    header >> width >> height >> colours >> perPixel;

    std::map<std::string, std::optional<std::uint32_t>> colourOf;
    for (std::size_t i = 1; i <= colours; ++i) {
        const std::string& line = strings.at(i);
        // The colour is the last word: for `. c #FF0000` the key is `.` and, with the first
        // character dropped, the value is 0xFF0000.
        const std::string value = line.substr(line.rfind(' ') + 1);
        colourOf[line.substr(0, perPixel)] =
            value == "None" ? std::nullopt : std::optional<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    }
    std::vector<std::vector<std::optional<std::uint32_t>>> rows;
    for (std::size_t y = 0; y < height; ++y) {
        const std::string& row = strings.at(1 + colours + y);
        std::vector<std::optional<std::uint32_t>> pixels;
        for (std::size_t x = 0; x < width; ++x) pixels.push_back(colourOf.at(row.substr(x * perPixel, perPixel)));
        rows.push_back(pixels);
    }
    return rows;
}

class IconFile : public ::testing::Test {
protected:
    const std::string icon = readFile(DORVANE_ICON_FILE);
};

TEST_F(IconFile, IsOneThirtyTwoPixelSixteenColourImageOf766Bytes) {
    ASSERT_EQ(icon.size(), 766u);
    // Header: reserved, type 1 (icon), one image.
    EXPECT_EQ(word(icon, 0), 0u);
    EXPECT_EQ(word(icon, 2), 1u);
    EXPECT_EQ(word(icon, 4), 1u);
    // Directory entry: 32 x 32, 16 colours, 1 plane, 4 bits, 744 bytes at offset 22.
    EXPECT_EQ(byteAt(icon, 6), 32u);
    EXPECT_EQ(byteAt(icon, 7), 32u);
    EXPECT_EQ(byteAt(icon, 8), 16u);
    EXPECT_EQ(byteAt(icon, 9), 0u);
    EXPECT_EQ(word(icon, 10), 1u);
    EXPECT_EQ(word(icon, 12), 4u);
    EXPECT_EQ(dword(icon, 14), 744u);
    EXPECT_EQ(dword(icon, 18), 22u);
    // BITMAPINFOHEADER: 40 bytes, 32 wide, 64 high (colours and mask), 1 plane, 4 bits, no compression.
    EXPECT_EQ(dword(icon, 22), 40u);
    EXPECT_EQ(dword(icon, 26), 32u);
    EXPECT_EQ(dword(icon, 30), 64u);
    EXPECT_EQ(word(icon, 34), 1u);
    EXPECT_EQ(word(icon, 36), 4u);
    EXPECT_EQ(dword(icon, 38), 0u);
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        // Palette entries start at 22 + 40 = 62, four bytes each: blue first, then green, red and
        // a zero byte.
        const std::size_t at = 62 + 4 * i;
        EXPECT_EQ(byteAt(icon, at + 2) << 16 | byteAt(icon, at + 1) << 8 | byteAt(icon, at), Palette[i]) << i;
        EXPECT_EQ(byteAt(icon, at + 3), 0u);
    }
}

TEST_F(IconFile, ShowsTheXpmPicture) {
    ASSERT_EQ(icon.size(), 766u);
    const auto picture = xpmPixels(readFile(DORVANE_ICON_PICTURE));
    ASSERT_EQ(picture.size(), 32u);
    // The colours start at 62 + 64 = 126, 16 bytes a row; the mask starts 512 bytes later, 4 bytes
    // a row.
    constexpr std::size_t colourBits = 126, maskBits = colourBits + 512;
    int differing = 0;
    for (std::size_t y = 0; y < 32; ++y) {
        const std::size_t row = 31 - y;  // the bitmap's rows run bottom up
        for (std::size_t x = 0; x < 32; ++x) {
            const unsigned pair = byteAt(icon, colourBits + row * 16 + x / 2);
            // x = 5 reads row byte 2 and takes its low nibble; even x take the high nibble.
            const unsigned index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
            // x = 10 reads mask byte 1, bit 7 − 2 = 5; a set bit means transparent.
            const bool transparent = (byteAt(icon, maskBits + row * 4 + x / 8) >> (7 - x % 8) & 1) != 0;
            const std::optional<std::uint32_t> shown =
                transparent ? std::nullopt : std::optional<std::uint32_t>(Palette[index]);
            // Every difference counts toward the final check, but only the first five are
            // reported.
            if (shown != picture[y][x] && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs; after changing the XPM, run "
                              << "python3 app/win32/xpm_to_ico.py app/resources/dorvane.xpm app/win32/dorvane.ico";
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
