// The tests' PNG files (support/png_image.h): pictures come back as written, files of the other
// colour types as RGB, and a bad file or path is refused with a message that names it.
#include "support/png_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test gets its own new folder, made in SetUp and removed with everything in it by TearDown,
// so no file outlives its test or meets another.
class PngFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR is used when set, /tmp otherwise; mkdtemp replaces the six X's in place, so it
        // needs the string's own writable buffer.
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/png_image.XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        // Taken only after mkdtemp has filled in the X's, so folder names the folder that exists.
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        // Binary, so the bytes land unchanged; the stream is a temporary, closed at the end of
        // this statement, before the path is handed back and read.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::string read(const std::string& file) const
    {
        std::ifstream in(file, std::ios::binary);
        // Reads the whole file as raw bytes into one string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string folder;
};

// Every byte different from its neighbours, so that a swapped channel, row or column shows.
PngImage numbered(int width, int height, int channels)
{
    PngImage image{width, height, channels, {}};
    // Byte i is (7i + 3) mod 256, giving 3, 10, 17, ...; 7 shares no factor with 256, so no value
    // repeats within 256 bytes, and these pictures hold at most 60.
    for (int i = 0; i < width * height * channels; ++i)
        image.bytes.push_back(static_cast<unsigned char>(i * 7 + 3));
    return image;
}

TEST_F(PngFiles, ComeBackAsWrittenInRgbAndRgba)
{
    for (const int channels : {3, 4}) {
        const PngImage written = numbered(5, 3, channels);
        const std::string file = path("round-" + std::to_string(channels) + ".png");
        // The writers return an empty string on success and a message otherwise.
        ASSERT_EQ(writePng(written, file), "");
        std::string error;
        const PngImage read = readPng(file, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(read.width, 5);
        EXPECT_EQ(read.height, 3);
        EXPECT_EQ(read.channels, channels);
        EXPECT_EQ(read.bytes, written.bytes) << channels << " channels";
    }
}

TEST_F(PngFiles, PixelsAreCodesOver255AndLoseTheirAlpha)
{
    // Rounded to the nearest code, clamped below 0 (and for NaN) and above 1.
    const PixelImage pixels{{0, 0, 3, 2},
                            {{0, 1, 0.5f},
                             {-0.2f, 1.3f, NAN},
                             {0.1f, 0.2f, 0.3f},
                             {1.0f / 255, 254.4f / 255, 254.6f / 255},
                             {0, 0, 0},
                             {1, 1, 1}}};
    const std::string file = path("pixels.png");
    // The box is 3 wide and 2 high, so six pixels give 18 bytes; 0.5 × 255 = 127.5 rounds to 128,
    // and 1.3 clamps to 255.
    ASSERT_EQ(writePngPixels(pixels, file), "");
    std::string error;
    const PngImage codes = readPng(file, error);
    ASSERT_EQ(codes.channels, 3) << error;
    EXPECT_EQ(codes.bytes, (std::vector<unsigned char>{0, 255, 128, 0, 255, 0, 26, 51, 77, 1, 254,
                                                       255, 0, 0, 0, 255, 255, 255}));

    // Alpha 0 on the first pixel still leaves its colour readable: r is 10/255 and b is 30/255.
    ASSERT_EQ(writePng(PngImage{2, 1, 4, {10, 20, 30, 0, 40, 50, 60, 255}}, file), "");
    const PixelImage read = readPngPixels(file, error);
    EXPECT_EQ(read.rect.width, 2);
    EXPECT_EQ(read.rect.height, 1);
    ASSERT_EQ(read.pixels.size(), 2u);
    EXPECT_EQ(read.pixels[0].r, 10 / 255.0f);
    EXPECT_EQ(read.pixels[0].b, 30 / 255.0f);
    EXPECT_EQ(read.pixels[1].r, 40 / 255.0f);
    EXPECT_EQ(read.pixels[1].b, 60 / 255.0f);
}

TEST_F(PngFiles, GreyAndPaletteFilesAreReadAsRgb)
{
    // As an image tool saves a screenshot of few colours.
    png_image grey{};
    // The libpng simplified API requires this version field before any call.
    grey.version = PNG_IMAGE_VERSION;
    grey.width = 3;
    grey.height = 1;
    grey.format = PNG_FORMAT_GRAY;
    const unsigned char levels[] = {0, 128, 255};
    // A row stride of 0 lets libpng work it out from width and format; a grey file needs no colour
    // map.
    ASSERT_TRUE(png_image_write_to_file(&grey, path("grey.png").c_str(), 0, levels, 0, nullptr));

    png_image palette{};
    palette.version = PNG_IMAGE_VERSION;
    palette.width = 3;
    palette.height = 1;
    palette.format = PNG_FORMAT_RGB_COLORMAP;
    palette.colormap_entries = 2;
    const unsigned char colours[] = {255, 0, 0, 10, 20, 30};
    // Entry 1 is (10, 20, 30) and entry 0 is (255, 0, 0), so indices 1, 0, 1 expand to the nine
    // bytes expected below.
    const unsigned char indices[] = {1, 0, 1};
    ASSERT_TRUE(
        png_image_write_to_file(&palette, path("palette.png").c_str(), 0, indices, 0, colours));

    std::string error;
    const PngImage greyRead = readPng(path("grey.png"), error);
    EXPECT_EQ(greyRead.channels, 3);
    EXPECT_EQ(greyRead.bytes, (std::vector<unsigned char>{0, 0, 0, 128, 128, 128, 255, 255, 255}));
    const PngImage paletteRead = readPng(path("palette.png"), error);
    EXPECT_EQ(paletteRead.channels, 3);
    EXPECT_EQ(paletteRead.bytes, (std::vector<unsigned char>{10, 20, 30, 255, 0, 0, 10, 20, 30}));
    EXPECT_EQ(error, "");
}

// A good 4x4 file, its header's width set to `width` with the header's checksum made good.
std::string widened(std::string png, png_uint_32 width)
{
    // The width sits at bytes 16 to 19, after the 8-byte signature, the chunk length and "IHDR",
    // and is written most significant byte first.
    for (int k = 0; k < 4; ++k) png[16 + k] = static_cast<char>(width >> (24 - 8 * k));
    const auto* header = reinterpret_cast<const unsigned char*>(png.data() + 12);
    const uLong crc = crc32(0, header, 17);  // "IHDR" and its 13 bytes
    // The CRC covers the 17 bytes from 12 on and follows them at 29 to 32.
    for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
    return png;
}

TEST_F(PngFiles, BadFilesAreRefusedNamingTheFile)
{
    ASSERT_EQ(writePng(numbered(4, 4, 3), path("good.png")), "");
    const std::string good = read(path("good.png"));
    // Rewriting the same width with a fresh CRC changes nothing only if both offsets are right.
    ASSERT_EQ(widened(good, 4), good) << "the header is not where the test patches it";
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // "header-only" keeps the 8-byte signature and the 25-byte header chunk: 33 bytes, and no
    // picture data.
    const Case cases[] = {
        {"empty.png", "", "the file ends before its picture does"},
        {"text.png", "P6\n4 4\n255\n", "Not a PNG file"},
        {"header-only.png", good.substr(0, 33), "the file ends before its picture does"},
        {"cut.png", good.substr(0, good.size() - 20), "the file ends before its picture does"},
        {"huge.png", widened(good, 100000), "100000x4 pixels is more than a test picture holds"},
    };
    for (const Case& c : cases) {
        const std::string file = write(c.name, c.bytes);
        std::string error;
        const PngImage image = readPng(file, error);
        EXPECT_TRUE(image.bytes.empty()) << c.name;
        EXPECT_EQ(error, "cannot read " + file + ": " + c.reason);
        error.clear();
        // readPngPixels refuses the same files; only the presence of its message is checked.
        EXPECT_TRUE(readPngPixels(file, error).pixels.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    readPng(path("missing.png"), error);
    // The reason for a missing file is the system's error text.
    EXPECT_EQ(error, "cannot read " + path("missing.png") + ": No such file or directory");
}

TEST_F(PngFiles, WritingRefusesAMissingFolderAndBytesOfAnotherSize)
{
    const std::string nowhere = path("no-such-folder/shot.png");
    EXPECT_EQ(writePng(numbered(2, 2, 3), nowhere),
              "cannot write " + nowhere + ": No such file or directory");

    const std::string file = path("short.png");
    PngImage shortImage = numbered(2, 2, 3);
    shortImage.bytes.pop_back();
    // A 2x2 picture of 3 channels needs 12 bytes, and one was removed.
    EXPECT_EQ(writePng(shortImage, file),
              "cannot write " + file + ": 11 bytes are no 2x2 picture of 3 channels");
    // Two channels are refused even though the 8 bytes match 2x2x2.
    EXPECT_EQ(writePng(numbered(2, 2, 2), file),
              "cannot write " + file + ": 8 bytes are no 2x2 picture of 2 channels");
    EXPECT_EQ(writePngPixels(PixelImage{{0, 0, 0, 0}, {}}, file),
              "cannot write " + file + ": 0 bytes are no 0x0 picture of 3 channels");
    // No refused write leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
