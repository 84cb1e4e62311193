// Images: PNG and JPEG files decoded by stb_image into a record of RGBA pixels, read and written
// a pixel at a time, and drawn as one textured quad.
//
// Pixels. An image's pixel (x, y) counts x from the left and y from the top row, as the file
// stores them; 8 bits a channel, alpha 255 where the file has none.
//
// Drawing. drawImage draws the image upright in the current coordinates whatever the order of
// the corners: its top row along the larger y, its first column along the smaller x. The texture
// is sampled nearest, so at one unit a window pixel each image pixel is exactly one window
// pixel, and a scaled image shows its pixels as blocks. GL 1.1 textures are a power of two a
// side: an image of another size is padded into the next one and drawn from its sub-rectangle.
// The texture is made on the first draw and filled again on the draw after a change.
#pragma once

#include "../core/core.h"  // by its own place, as the other modules include it

#include <cstdint>
#include <string>
#include <vector>

//------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------

// One pixel's channels, 0 to 255.
struct PixelColor {
    std::uint8_t r, g, b, a;
};

// An image: its size, its pixels row by row from the top, 4 bytes each (r, g, b, a), and its GL
// texture (0 until first drawn).
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    unsigned texture = 0;
    int textureWidth = 0, textureHeight = 0;  // the texture's power-of-two size
    bool changed = false;                     // pixels set since the texture was last filled
};

// The outcome of loading an image: ok, or a message naming the file and what is wrong with it.
struct ImageResult {
    bool ok;
    std::string message;  // empty when ok
};

//------------------------------------------------------------------------------
// Capacities
//------------------------------------------------------------------------------

// The longest side loadImage takes, in pixels (what every GL this runs on takes as a texture).
const int imageSideCapacity = 8192;
// The most pixels loadImage takes (4096 x 4096, 64 MiB of RGBA).
const int imagePixelCapacity = 16777216;

//------------------------------------------------------------------------------
// Loading, making and freeing
//------------------------------------------------------------------------------

// Reads a PNG or JPEG file, told by its contents. On failure image is left empty (0 x 0).
ImageResult loadImage(const std::string& path, Image& image);
// A width x height image (each at least 1, within the capacities) filled with colour c.
Image makeImage(int width, int height, PixelColor c);
// Deletes the image's texture and empties the record.
void unloadImage(Image& image);

//------------------------------------------------------------------------------
// Pixels
//------------------------------------------------------------------------------

// The pixel at (x, y); {0, 0, 0, 0} outside the image.
PixelColor imagePixel(const Image& image, int x, int y);
// Sets the pixel at (x, y), nothing outside the image; the next draw uploads the change.
void setImagePixel(Image& image, int x, int y, PixelColor c);
// Fills the image's texture from its pixels now, making it if there is none.
void uploadImage(Image& image);

//------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------

// Draws the image over the rectangle with opposite corners (x1, y1) and (x2, y2) at z = 0,
// blended by its alpha.
void drawImage(Image& image, float x1, float y1, float x2, float y2);
// Draws the image tinted by c (each channel multiplied) at an opacity from 0 to 1.
void drawImage(Image& image, float x1, float y1, float x2, float y2, Color tint, float alpha);
