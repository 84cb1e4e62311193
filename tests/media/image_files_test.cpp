// Images from files: a PNG's exact pixels, a JPEG's close ones, and one message and an empty
// record for every bad file.
#include "image/image.h"
#include "scratch.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <vector>

namespace {

// A 7 x 5 RGBA test card: every pixel different, alpha varying.
std::vector<unsigned char> card()
{
    // 35 pixels. Red is i * 7 (at most 238), so every pixel differs. Green 255 - 5i stays at or
    // above 85, and blue is i % 7 * 30. Alpha runs from 100 to 134, never opaque, so the test sees
    // alpha survive. No value wraps past a byte.
    std::vector<unsigned char> rgba(7 * 5 * 4);
    for (int i = 0; i < 7 * 5; ++i) {
        rgba[i * 4] = static_cast<unsigned char>(i * 7);
        rgba[i * 4 + 1] = static_cast<unsigned char>(255 - i * 5);
        rgba[i * 4 + 2] = static_cast<unsigned char>(i % 7 * 30);
        rgba[i * 4 + 3] = static_cast<unsigned char>(100 + i);
    }
    return rgba;
}

// Write callback for stb_image_write. The context is the std::string being built, so encoded
// images stay in memory until write() puts them in the scratch folder.
void append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

std::string png(int w, int h, int channels, const unsigned char* pixels)
{
    std::string bytes;
    // Rows are tightly packed: the stride is w * channels bytes.
    stbi_write_png_to_func(append, &bytes, w, h, channels, pixels, w * channels);
    return bytes;
}

std::string jpeg(int w, int h, const unsigned char* rgb)
{
    std::string bytes;
    // Quality 100 is still lossy, which is why the JPEG test compares within 8.
    stbi_write_jpg_to_func(append, &bytes, w, h, 3, rgb, 100);
    return bytes;
}

// A PNG's signature and header chunk alone, saying w x h (no pixel data follows).
std::string pngHeader(unsigned w, unsigned h)
{
    // The width and height follow, each written most significant byte first. For 8193 that is 0,
    // 0, 32, 1.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>(v >> s & 0xFF));
    b.append("\x08\x06\0\0\0", 5);
    b.append("\0\0\0\0", 4);  // the CRC, which stb_image does not check
    return b;
}

class ImageFiles : public ScratchFiles {};

TEST_F(ImageFiles, APngLoadsItsExactPixelsTopRowFirst)
{
    const std::vector<unsigned char> rgba = card();
    Image image;
    // write() returns the full path of the file it made, and loadImage reads that path.
    const ImageResult result = loadImage(write("card.png", png(7, 5, 4, rgba.data())), image);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message, "");
    ASSERT_EQ(image.width, 7);
    ASSERT_EQ(image.height, 5);
    // The loaded pixels must equal the card byte for byte, in the same RGBA order with row 0
    // first.
    EXPECT_EQ(image.pixels, rgba);
    const PixelColor corner = imagePixel(image, 6, 4);
    // Pixel (6, 4) is index 4 * 7 + 6 = 34 in the card.
    EXPECT_EQ(corner.r, rgba[34 * 4]);
    EXPECT_EQ(corner.a, rgba[34 * 4 + 3]);
    EXPECT_EQ(image.texture, 0u) << "no GL until drawn";
}

TEST_F(ImageFiles, GreyAndRgbFilesGetOpaqueRgba)
{
    const unsigned char grey[2] = {10, 200};
    Image image;
    ASSERT_TRUE(loadImage(write("grey.png", png(2, 1, 1, grey)), image).ok);
    // A one-channel image spreads each grey level into r, g and b and adds alpha 255.
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));
}

TEST_F(ImageFiles, AJpegLoadsCloseToWhatWasWritten)
{
    std::vector<unsigned char> rgb(16 * 16 * 3, 0);
    // Indices below 128 are the first 8 of 16 rows. Pixel (3, 2) and pixel (3, 13) sit well inside
    // their halves, away from the colour change between rows 7 and 8.
    for (int i = 0; i < 16 * 16; ++i) rgb[i * 3] = i < 128 ? 230 : 20;  // top half red
    Image image;
    const ImageResult result = loadImage(write("photo.jpg", jpeg(16, 16, rgb.data())), image);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_NEAR(imagePixel(image, 3, 2).r, 230, 8);
    EXPECT_NEAR(imagePixel(image, 3, 13).r, 20, 8);
    // JPEG carries no alpha, so every pixel loads opaque.
    EXPECT_EQ(imagePixel(image, 3, 13).a, 255);
}

TEST_F(ImageFiles, EveryBadFileGetsOneMessageNamingItAndAnEmptyRecord)
{
    const std::vector<unsigned char> rgba = card();
    const std::string good = png(7, 5, 4, rgba.data());
    std::vector<unsigned char> rgb(64 * 64 * 3, 90);
    // A uniform 64 x 64 image, large enough that a third of its bytes still holds a recognisable
    // JPEG start.
    const std::string goodJpeg = jpeg(64, 64, rgb.data());
    // A directory named like an image, for the "is a directory" case.
    std::filesystem::create_directories(folder / "folder.png");
    const struct {
        std::string path;
        std::string message;  // after "path: "
    } cases[] = {
        {path("missing.png"), "No such file or directory"},
        {path("folder.png"), "is a directory, not an image file"},
        {write("empty.png", ""), "empty file"},
        {sized("oversized.png", (256u << 20) + 1),
         "268435457 bytes, more than 268435456 (the most that is read)"},
        {write("text.png", "hello, not a picture\n"),
         "not a PNG or JPEG file (by its first bytes)"},
        {write("model.png", "solid cube\nendsolid\n"),
         "not a PNG or JPEG file (by its first bytes)"},
        {write("truncated.png", good.substr(0, good.size() / 2)),
         "a damaged or unsupported PNG file"},
        {write("signature.png", good.substr(0, 8)), "a damaged or unsupported PNG file"},
        {write("truncated.jpg", goodJpeg.substr(0, goodJpeg.size() / 3)),
         "a damaged or unsupported JPEG file"},
        // 500 bytes must not make room for the gigabyte its data chunk claims.
        {write("claims.png",
               pngHeader(32, 32) + std::string("\x3f\xff\xff\xffIDAT", 8) + std::string(500, 'x')),
         "a damaged or unsupported PNG file (a chunk runs past the end of the file)"},
        {write("huge.png", pngHeader(100000, 100000)),
         "100000 x 100000 pixels, more than 8192 a side or 16777216 in all"},
        {write("wide.png", pngHeader(8193, 1)),
         "8193 x 1 pixels, more than 8192 a side or 16777216 in all"},
        {write("many.png", pngHeader(5000, 5000)),
         "5000 x 5000 pixels, more than 8192 a side or 16777216 in all"},
    };
    for (const auto& c : cases) {
        // The record starts filled, 2 x 2 with non-zero pixels, so the width, height and pixel
        // checks prove a failure clears it. The many.png case passes each side's limit of 8192 but
        // has 5000 * 5000 = 25000000 pixels, more than 16777216 in all.
        Image image = makeImage(2, 2, {1, 2, 3, 4});  // what a failure must empty
        const ImageResult result = loadImage(c.path, image);
        EXPECT_FALSE(result.ok) << c.path;
        // Starts-with test: the message may carry more after the expected text.
        EXPECT_EQ(result.message.rfind(c.path + ": " + c.message, 0), 0u)
            << c.path << " said: " << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(image.width, 0) << c.path;
        EXPECT_EQ(image.height, 0) << c.path;
        EXPECT_TRUE(image.pixels.empty()) << c.path;
    }
}

TEST_F(ImageFiles, PixelsOutsideTheImageReadClearAndAreNotWritten)
{
    // Each probe below lies one step outside a single edge of this 3 x 2 image.
    Image image = makeImage(3, 2, {5, 6, 7, 8});
    const std::vector<std::uint8_t> before = image.pixels;
    for (const auto& xy : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        const PixelColor c = imagePixel(image, xy.first, xy.second);
        // A read outside the image gives all four channels zero.
        EXPECT_EQ(c.r + c.g + c.b + c.a, 0);
        setImagePixel(image, xy.first, xy.second, {9, 9, 9, 9});
    }
    // The writes outside the image left every pixel as it was.
    EXPECT_EQ(image.pixels, before);
    EXPECT_EQ(makeImage(0, 5, {}).pixels.size(), 0u);
    // makeImage applies the same 8192-a-side limit as loading and gives an empty record.
    EXPECT_EQ(makeImage(8193, 1, {}).width, 0);
}

}  // namespace
