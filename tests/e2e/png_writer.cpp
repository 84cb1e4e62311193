/*
 * Encodes a PixelImage as a PNG without compressing it. Each row gets a filter byte of zero
 * followed by 8-bit RGB. The rows are wrapped in a zlib stream of stored deflate blocks. The file
 * is the signature followed by IHDR, IDAT and IEND chunks, each with a length and a CRC. Failures
 * come back as text, and an empty string means success.
 */
#include "e2e/png_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

uint32_t crc32(const unsigned char* data, size_t size)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // This is the reflected CRC-32 table, built once on the first call and kept in
            // statics.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putBigEndian(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& body)
{
    putBigEndian(out, static_cast<uint32_t>(body.size()));
    // The chunk CRC covers the type and the body but not the length field.
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes storedZlib(const Bytes& raw)
{
    // Deflate with a 32K window; the check bits make 0x7801 a multiple of 31 (31 * 991).
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    do {
        // A stored block holds at most 65535 bytes: a 640x480 image has 480 * 1921 = 922080 raw
        // bytes, giving 14 full blocks and a last one of 4590.
        const size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + length == raw.size();
        // The BFINAL bit with BTYPE 00 (stored) is followed by LEN and its one's complement NLEN,
        // both little-endian.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<unsigned char>(length & 0xFF));
        out.push_back(static_cast<unsigned char>(length >> 8));
        out.push_back(static_cast<unsigned char>(~length & 0xFF));
        out.push_back(static_cast<unsigned char>((~length >> 8) & 0xFF));
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    // The Adler-32 of the uncompressed bytes is stored big-endian after the deflate data.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, (b << 16) | a);
    return out;
}

unsigned char toByte(float v)
{
    // Negatives and NaN give 0, and the rest rounds to the nearest step: 0.5 gives 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<unsigned char>(v * 255 + 0.5f);
}

}  // namespace

std::string writePng(const PixelImage& image, const std::string& path)
{
    const int width = image.rect.width, height = image.rect.height;
    // The size check keeps every index below within pixels.
    if (width <= 0 || height <= 0 ||
        image.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return "no pixels to write";

    Bytes raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgb c = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                       static_cast<size_t>(x)];
            raw.push_back(toByte(c.r));
            raw.push_back(toByte(c.g));
            raw.push_back(toByte(c.b));
        }
    }

    Bytes header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace

    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", storedZlib(raw));
    putChunk(file, "IEND", {});

    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return "cannot open " + path + " for writing";
    // The file is closed even when the write fell short, and both steps must succeed.
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const bool closed = std::fclose(out) == 0;
    return written && closed ? "" : "cannot write " + path;
}
