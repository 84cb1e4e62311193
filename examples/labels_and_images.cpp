// A plot labelled in TrueType and bitmap text, with an image beside it.
//
//   labels_and_images          examples/images/sprite.png, from where the project is
//   labels_and_images FILE     a PNG or JPEG of your own
//
// The window is in pixels (glOrtho over its size), so the image drawn at its own size shows
// each of its pixels on one window pixel; the plot maps x from 0 to 2 pi and y from -1 to 1
// into its box by hand.
#include "draw/draw.h"
#include "image/image.h"
#include "text/text.h"

#include "core/glut.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const float pi = 3.14159265f;
const int width = 640, height = 480;
// The plot's box in window pixels.
const float left = 70, right = 420, bottom = 90, top = 400;

Font title;
Font label;
Image picture;

float plotX(float x) { return left + (right - left) * x / (2 * pi); }
float plotY(float y) { return bottom + (top - bottom) * (y + 1) / 2; }

// Centred on x.
void centredText(float x, float y, const std::string& text, BitmapFont font)
{
    drawText(x - static_cast<float>(textWidth(text, font)) / 2, y, text, {0.2f, 0.2f, 0.2f}, font);
}

void drawPlot()
{
    const Color axis = {0.4f, 0.4f, 0.4f};
    drawRectangle(left, bottom, right, top, axis);
    drawLine2(left, plotY(0), right, plotY(0));
    const char* ticks[] = {"0", "\xCF\x80/2", "\xCF\x80", "3\xCF\x80/2", "2\xCF\x80"};
    for (int i = 0; i < 5; ++i) {
        const float x = plotX(static_cast<float>(i) * pi / 2);
        drawLine2(x, bottom, x, bottom - 6);
        // π is past Latin-1: in TrueType, centred by its width.
        const std::string tick = ticks[i];
        drawText(x - static_cast<float>(textWidth(tick, label)) / 2, bottom - 24, tick,
                 {0.2f, 0.2f, 0.2f}, label);
    }
    for (int y = -1; y <= 1; ++y) {
        const std::string tick = std::to_string(y);
        drawText(left - 12 - static_cast<float>(textWidth(tick, bitmapHelvetica12)),
                 plotY(static_cast<float>(y)) - 4, tick, {0.2f, 0.2f, 0.2f}, bitmapHelvetica12);
    }
    Point curve[101];
    for (int i = 0; i <= 100; ++i) {
        const float x = 2 * pi * static_cast<float>(i) / 100;
        curve[i] = {plotX(x), plotY(std::sin(x)), 0};
    }
    setColor(0.85f, 0.2f, 0.15f);
    glLineWidth(2);
    drawPolyline(curve, 101);
    glLineWidth(1);
    drawText(left, top + 30, "y = sin \xCE\xB8", {0.1f, 0.1f, 0.1f}, title);
    drawText(plotX(pi * 1.1f), plotY(0.55f), "sin \xCE\xB8 > 0", {0.85f, 0.2f, 0.15f}, label);
    centredText((left + right) / 2, bottom - 50, "angle in radians (GLUT's Helvetica 12)",
                bitmapHelvetica12);
}

void drawPictures()
{
    const float x = 460, y = 300;
    const auto w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    // At its own size, three times over, and tinted at half opacity.
    drawImage(picture, x, y, x + w, y + h);
    drawImage(picture, x, y - 10 - 3 * h, x + 3 * w, y - 10);
    drawImage(picture, x + w + 10, y, x + 2 * w + 10, y + h, {1, 0.6f, 0.6f}, 0.5f);
    drawText(x, y + h + 12, "1:1, 3:1 and tinted", {0.2f, 0.2f, 0.2f}, bitmapHelvetica10);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    drawPlot();
    drawPictures();
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: labels_and_images [FILE]\n");
        return 2;
    }
    const char* path = argc == 2 ? argv[1] : "examples/images/sprite.png";
    const ImageResult loaded = loadImage(path, picture);
    if (!loaded.ok) {
        std::fprintf(stderr, "labels_and_images: %s\n", loaded.message.c_str());
        return 1;
    }
    for (Font* font : {&title, &label}) {
        const FontResult result = loadDefaultFont(font == &title ? 26 : 16, *font);
        if (!result.ok) {
            std::fprintf(stderr, "labels_and_images: %s\n", result.message.c_str());
            return 1;
        }
    }
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(width, height);
    glutCreateWindow("Labels and images");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
