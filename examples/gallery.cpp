// Every drawing operation of the library at work, one tile each, in one window.
//
//   gallery               all the tiles, labelled, in an 880 by 600 window
//   gallery fillEllipse   one tile alone, twice the size, in a 200 by 160 window
//   gallery --list        the names of the tiles, one a line
//
// Each tile draws in its own box of -45 to 45 by -30 to 30 units round its centre.
#include "draw/draw.h"
#include "image/image.h"
#include "scene/scene.h"
#include "text/text.h"

#include "core/glut.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// One tile: the name it is shown and asked for by, and what it draws.
struct Exhibit {
    // The tile's name is its label and its --list line. It is also the argument that picks the
    // tile alone, and the window's title when shown alone.
    const char* name;
    // Called with the modelview translated to the tile's centre in the grid, or at identity when
    // the tile is shown alone.
    void (*draw)();
};

const Color ink = {0.1f, 0.1f, 0.1f};
const Color red = {0.85f, 0.2f, 0.15f};
const Color blue = {0.2f, 0.35f, 0.8f};
const Color green = {0.2f, 0.65f, 0.3f};
const Color gold = {0.95f, 0.75f, 0.2f};

// These are the same five points as zigzag2, so the 3D and planar polyline tiles draw the same
// line.
const Point zigzag[] = {{-40, -20, 0}, {-20, 20, 0}, {0, -20, 0}, {20, 20, 0}, {40, -20, 0}};
const Point pentagon[] = {{0, 28, 0}, {-30, 6, 0}, {-19, -26, 0}, {19, -26, 0}, {30, 6, 0}};
// There is one colour per pentagon corner, matching the count of 5 the fillPolygonColors tile
// passes.
const Color pentagonColors[] = {red, gold, green, blue, {0.6f, 0.2f, 0.7f}};
const Point2 zigzag2[] = {{-40, -20}, {-20, 20}, {0, -20}, {20, 20}, {40, -20}};
// Ten points alternate outer and inner corners, giving a concave outline that only the line-loop
// tiles use.
const Point2 star2[] = {{0, 28},  {8, 8},     {30, 6},   {12, -6}, {19, -26},
                        {0, -14}, {-19, -26}, {-12, -6}, {-30, 6}, {-8, 8}};
// GL fills convex polygons only.
const Point2 hexagon2[] = {{-40, 0}, {-20, -28}, {20, -28}, {40, 0}, {20, 28}, {-20, 28}};
// There is one colour per hexagon corner, in the hexagon's own order.
const Color hexagonColors[] = {red, gold, green, {0.2f, 0.7f, 0.8f}, blue, {0.6f, 0.2f, 0.7f}};

// Lights the tile from the viewer's upper left, the material following the current colour.
void beginLighting()
{
    // A w of 0 makes the light directional, shining along this vector everywhere.
    const GLfloat direction[4] = {-0.4f, 0.5f, 1.0f, 0.0f};
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat dim[4] = {0.15f, 0.15f, 0.15f, 1};
    // GL transforms a light's position by the modelview current at glLightfv. Loading identity
    // here keeps the direction fixed to the viewer whatever tile translation is in effect, and the
    // pop gives that translation back.
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dim);
    // With colour material on, the setColor that follows sets the lit surface's colour.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

// Only lighting is turned off; GL_LIGHT0 and colour material stay enabled, with no effect while
// lighting is off.
void endLighting() { glDisable(GL_LIGHTING); }

// Marks built points: a polyline through them in order, the first point larger and red.
void showPoints(const Point* pts, int n)
{
    // The grey line goes down first so the points are drawn over it.
    setColor(0.6f, 0.6f, 0.6f);
    drawPolyline(pts, n);
    glPointSize(4);
    setColor(blue);
    for (int i = 1; i < n; ++i) drawPoint(pts[i].x, pts[i].y, pts[i].z);
    glPointSize(7);
    setColor(red);
    drawPoint(pts[0].x, pts[0].y, pts[0].z);
    // Point size is GL state that lasts across calls, so it goes back to 1 for the tiles drawn
    // after this one.
    glPointSize(1);
}

// Shows the frame turned a little, so that its z axis shows.
void frameView(int kind)
{
    // The scale and both turns last only until the pop, so none of them reaches the label or the
    // next tile.
    glPushMatrix();
    glScalef(0.15f, 0.15f, 0.15f);
    glRotatef(20, 1, 0, 0);
    glRotatef(-30, 0, 1, 0);
    drawFrame(kind);
    glPopMatrix();
}

void letterView(void (*letter)(float, float, float))
{
    glPushMatrix();
    glScalef(4, 4, 4);
    setColor(ink);
    letter(-5, -6, 0);
    glPopMatrix();
}

// The TrueType tile's font and the image tiles' pictures, made in main before the window opens.
Font galleryFont;
Image checker;  // 8 x 6: a gradient under a checker of clear squares
Image painted;  // 16 x 12, drawn on with setImagePixel

void makePictures()
{
    // Red rises with x from 60 to 228 and blue falls with y from 230 to 80. Squares with an even x
    // + y are opaque and the rest have alpha 90. Example: x = 3, y = 1 gives {132, 120, 200, 255}.
    checker = makeImage(8, 6, {0, 0, 0, 255});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const auto r = static_cast<std::uint8_t>(60 + 24 * x);
            const auto b = static_cast<std::uint8_t>(230 - 30 * y);
            setImagePixel(checker, x, y,
                          {r, 120, b, (x + y) % 2 == 0 ? std::uint8_t(255) : std::uint8_t(90)});
        }
    painted = makeImage(16, 12, {255, 250, 230, 255});
    for (int i = 0; i < 40; ++i) {
        // Forty pixels lie on an ellipse round (7.5, 5.5) with radii 6 and 4.5, rounded to the
        // grid. For i = 0 that is (lround(13.5), lround(5.5)) = (14, 6), and every point lands
        // inside the 16 by 12 image.
        const double a = 2 * 3.14159265 * i / 40;
        setImagePixel(painted, static_cast<int>(std::lround(7.5 + 6 * std::cos(a))),
                      static_cast<int>(std::lround(5.5 + 4.5 * std::sin(a))), {200, 40, 30, 255});
    }
    // Integer division runs the line corner to corner: x = 0 gives row 0, x = 7 row 5 and x = 15
    // row 11.
    for (int x = 0; x < 16; ++x) setImagePixel(painted, x, x * 11 / 15, {40, 60, 200, 255});
}

// Entry i goes to column i % 8 and row i / 8 from the top, and --list prints the entries in this
// order.
const Exhibit exhibits[] = {
    // Colours and primitives
    {"makeColor",
     [] {
         fillRectangle(-40, 25, -14, -25, makeColor(0.85f, 0.2f, 0.15f));
         fillRectangle(-13, 25, 13, -25, makeColor(0.2f, 0.65f, 0.3f));
         fillRectangle(14, 25, 40, -25, makeColor(0.2f, 0.35f, 0.8f));
     }},
    {"setColor",
     [] {
         setColor(0.85f, 0.2f, 0.15f);
         drawRectangle(-35, 25, 0, -10);
         setColor(blue);
         drawEllipse(-5, 10, 35, -25);
     }},
    {"drawPoint",
     [] {
         setColor(ink);
         // The larger point size is for this tile alone and is put back to 1 after.
         glPointSize(5);
         for (int i = 0; i < 5; ++i)
             drawPoint(-36.0f + 18.0f * static_cast<float>(i),
                       20.0f * std::sin(1.3f * static_cast<float>(i)), 0);
         glPointSize(1);
     }},
    {"drawLine",
     [] {
         setColor(ink);
         drawLine(-40, -25, 0, 40, 25, 0);
     }},
    {"drawLineSegment",
     [] {
         setColor(ink);
         drawLineSegment(-40, 25, 0, 40, -25, 0);
     }},
    {"drawPolyline",
     [] {
         setColor(ink);
         drawPolyline(zigzag, 5);
     }},
    {"drawPolygon",
     [] {
         setColor(ink);
         drawPolygon(pentagon, 5);
     }},
    {"fillPolygon", [] { fillPolygon(pentagon, 5, green); }},
    {"fillPolygonColors", [] { fillPolygonColors(pentagon, pentagonColors, 5); }},
    {"fillPolygonNormal",
     [] {
         // The two quads have a gap between them and each is lit with its own single normal, so
         // they shade as two flat faces turned differently.
         const Point left[] = {{-40, -25, 0}, {-2, -25, 0}, {-2, 25, 0}, {-40, 25, 0}};
         const Point right[] = {{2, -25, 0}, {40, -25, 0}, {40, 25, 0}, {2, 25, 0}};
         beginLighting();
         setColor(gold);
         fillPolygonNormal(left, 4, {-0.5f, 0.3f, 0.8f, 1});
         fillPolygonNormal(right, 4, {0.6f, -0.3f, 0.7f, 1});
         endLighting();
     }},
    {"fillPolygonNormals",
     [] {
         const Point quad[] = {{-40, -25, 0}, {40, -25, 0}, {40, 25, 0}, {-40, 25, 0}};
         // The normals lean left at the left edge and right at the right. The lit corner colours
         // differ and are blended across the quad.
         const Vector normals[] = {
             {-0.8f, 0, 0.6f, 1}, {0.8f, 0, 0.6f, 1}, {0.8f, 0, 0.6f, 1}, {-0.8f, 0, 0.6f, 1}};
         beginLighting();
         setColor(gold);
         fillPolygonNormals(quad, normals, 4);
         endLighting();
     }},

    // Shapes by corner coordinates
    {"rectanglePoints",
     [] {
         Point pts[4];
         // Starting at the upper left, the corners come back upper left, lower left, lower right,
         // upper right, and showPoints marks the first one in red.
         rectanglePoints(-35, 22, 35, -22, pts);
         showPoints(pts, 4);
     }},
    {"trianglePoints",
     [] {
         Point pts[3];
         // These corners already run counter-clockwise with y up, so they come back in the order
         // given.
         trianglePoints(-35, -22, 35, -22, 0, 25, pts);
         showPoints(pts, 3);
     }},
    {"ellipsePoints",
     [] {
         // Sixteen points are used rather than ellipsePointCount so that each one can be seen.
         Point pts[16];
         ellipsePoints(-40, 25, 40, -25, pts, 16);
         showPoints(pts, 16);
     }},
    {"drawRectangle",
     [] {
         setColor(ink);
         drawRectangle(-35, 22, 35, -22);
     }},
    {"drawRectangleColor", [] { drawRectangle(-35, 22, 35, -22, red); }},
    {"fillRectangle", [] { fillRectangle(-35, 22, 35, -22, blue); }},
    {"drawTriangle",
     [] {
         setColor(ink);
         drawTriangle(-35, -22, 35, -22, 0, 25);
     }},
    {"drawTriangleColor", [] { drawTriangle(-35, -22, 35, -22, 0, 25, red); }},
    {"fillTriangle", [] { fillTriangle(-35, -22, 35, -22, 0, 25, green); }},
    {"drawEllipse",
     [] {
         setColor(ink);
         drawEllipse(-40, 25, 40, -25);
     }},
    {"drawEllipseColor", [] { drawEllipse(-40, 25, 40, -25, red); }},
    {"fillEllipse", [] { fillEllipse(-40, 25, 40, -25, gold); }},

    // Planar forms
    {"drawLine2",
     [] {
         setColor(ink);
         drawLine2(-40, -25, 40, 25);
     }},
    {"drawLineSegment2",
     [] {
         setColor(ink);
         drawLineSegment2(-40, 25, 40, -25);
     }},
    {"drawLine2Color", [] { drawLine2(-40, -25, 40, 25, red); }},
    {"drawPolyline2",
     [] {
         setColor(ink);
         drawPolyline2(zigzag2, 5);
     }},
    {"drawPolyline2Color", [] { drawPolyline2(zigzag2, 5, blue); }},
    {"drawPolygon2",
     [] {
         setColor(ink);
         drawPolygon2(star2, 10);
     }},
    {"drawPolygon2Color", [] { drawPolygon2(star2, 10, red); }},
    {"fillPolygon2", [] { fillPolygon2(hexagon2, 6, green); }},
    {"fillPolygon2Colors", [] { fillPolygon2Colors(hexagon2, hexagonColors, 6); }},

    // The scene's own drawing
    {"drawFrame1", [] { frameView(1); }},
    {"drawFrame2", [] { frameView(2); }},
    {"drawLetterX", [] { letterView(drawLetterX); }},
    {"drawLetterY", [] { letterView(drawLetterY); }},
    {"drawLetterZ", [] { letterView(drawLetterZ); }},
    {"drawScene",
     [] {
         glPushMatrix();
         glScalef(0.14f, 0.14f, 0.14f);
         drawScene();
         glPopMatrix();
     }},

    // Text
    {"drawText", [] { drawText(-30, -4, "Hello, text", ink); }},
    {"drawTextBitmapFont", [] { drawText(-40, -8, "Times 24", blue, bitmapTimesRoman24); }},
    {"drawTextFont",
     [] { drawText(-38, -8, "\xC3\x85gh \xCF\x80\xE2\x89\x88", red, galleryFont); }},

    // Images
    {"drawImage", [] { drawImage(checker, -32, -24, 32, 24); }},
    {"drawImageTint", [] { drawImage(checker, -32, -24, 32, 24, gold, 0.8f); }},
    {"setImagePixel", [] { drawImage(painted, -32, -24, 32, 24); }},
};

const int exhibitCount = sizeof exhibits / sizeof exhibits[0];
const int columns = 8;
const int tileWidth = 110;
const int tileHeight = 100;
// The 44 entries over 8 columns give rows = (44 + 7) / 8 = 6, with 4 tiles in the last row.
const int rows = (exhibitCount + columns - 1) / columns;

// The one tile asked for on the command line, or null for all of them.
const Exhibit* solo = nullptr;

void drawLabel(const char* text, float x, float y)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Shifting the raster position left by half the label's pixel width centres it. Pixels and
    // units agree because the grid's projection is one unit a pixel.
    const int width = glutBitmapLength(GLUT_BITMAP_HELVETICA_10, bytes);
    setColor(0.3f, 0.3f, 0.3f);
    glRasterPos2f(x - static_cast<float>(width) / 2, y);
    for (const char* c = text; *c != '\0'; ++c) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, *c);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (solo != nullptr) {
        // Alone, the projection gives two pixels a unit, twice the grid's scale, so lines are
        // drawn two pixels wide to keep their look.
        glLineWidth(2);
        solo->draw();
        glLineWidth(1);
    } else {
        for (int i = 0; i < exhibitCount; ++i) {
            const int column = i % columns;
            const int row = i / columns;
            // Example: tile 9 is in column 1, row 1, centred at (165, 460). Row 0's centres are at
            // y 560, so its ±30 box reaches 590 in the 600-high window.
            const float cx = static_cast<float>(tileWidth * column) + 0.5f * tileWidth;
            const float cy = static_cast<float>(tileHeight * (rows - row) - 40);
            // Each tile starts from identity, so a transform one tile leaves behind cannot shift
            // the next.
            glLoadIdentity();
            glTranslatef(cx, cy, 0);
            exhibits[i].draw();
            // Back at identity, the label is placed in window pixels, 48 below the centre and so
            // under the tile's box, which ends 30 below.
            glLoadIdentity();
            drawLabel(exhibits[i].name, cx, cy - 48);
        }
    }
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    // Asked before glutInit, which needs a display.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Exhibit& exhibit : exhibits) std::printf("%s\n", exhibit.name);
        return 0;
    }
    glutInit(&argc, argv);
    // A font that fails to load is only reported, and the gallery still opens.
    const FontResult font = loadDefaultFont(24, galleryFont);
    if (!font.ok) std::fprintf(stderr, "gallery: %s\n", font.message.c_str());
    makePictures();
    if (argc > 1) {
        // Names are compared in full. An unknown name lists all the tiles and exits with 2 before
        // any window opens.
        for (const Exhibit& exhibit : exhibits)
            if (std::strcmp(exhibit.name, argv[1]) == 0) solo = &exhibit;
        if (solo == nullptr) {
            std::fprintf(stderr, "gallery: no tile named %s; the tiles are:\n", argv[1]);
            for (const Exhibit& exhibit : exhibits) std::fprintf(stderr, "  %s\n", exhibit.name);
            return 2;
        }
    }

    // Alone, the window is 200 by 160; otherwise it is 8 × 110 by 6 × 100, that is 880 by 600.
    const int width = solo != nullptr ? 200 : columns * tileWidth;
    const int height = solo != nullptr ? 160 : rows * tileHeight;
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(width, height);
    glutCreateWindow(solo != nullptr ? solo->name : "Gallery");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Alone, -50 to 50 by -40 to 40 over 200 by 160 pixels gives two pixels a unit and holds the
    // tile's ±45 by ±30 box with a margin. The grid's projection is the window in pixels.
    if (solo != nullptr) glOrtho(-50, 50, -40, 40, -100, 100);
    else glOrtho(0, width, 0, height, -100, 100);
    // This brings the lit tiles' normals to unit length whatever modelview scale is in effect.
    // Normals given such as (-0.5, 0.3, 0.8) are not quite unit length either.
    glEnable(GL_NORMALIZE);
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
