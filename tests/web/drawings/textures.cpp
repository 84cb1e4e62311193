// What the web layer's textured runs must keep: textures made in code and drawn as quads, as the
// desktop draws them. A checkerboard repeated twice across its quad, white and tinted
// (GL_MODULATE), one texel of it changed after the upload (glTexSubImage2D); a gradient of 5 by
// 3 texels whose rows are not a multiple of 4 bytes (GL_UNPACK_ALIGNMENT 1), a size that is no
// power of two, clamped (GL_CLAMP), replacing the colour (GL_REPLACE); a half-transparent
// texture blended over a bar; a badge read from a file beside the drawing (assets/badge.ppm,
// preloaded into the page; on the desktop read from the folder the program runs in); and a
// label in bitmap text. Every texel covers whole pixels
// (GL_NEAREST), so that the two rasterisers sample alike. The browser tests compare the page with
// this program's desktop window, pixel by pixel.
#include "core/glut.h"

#include <cstdio>
#include <cstdlib>

namespace {

const int windowSize = 400;
const char* const badgePath = "assets/badge.ppm";
GLuint checker = 0, gradient = 0, veil = 0, badge = 0;

GLuint makeTexture(GLsizei width, GLsizei height, GLenum format, const GLubyte* texels, GLint wrap)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, texels);
    return name;
}

void makeTextures()
{
    GLubyte board[8 * 8 * 3];
    for (int i = 0; i < 64; ++i) {
        const bool light = (i % 8 + i / 8) % 2 == 0;
        board[i * 3] = light ? 240 : 40;
        board[i * 3 + 1] = light ? 240 : 60;
        board[i * 3 + 2] = light ? 230 : 120;
    }
    checker = makeTexture(8, 8, GL_RGB, board, GL_REPEAT);
    const GLubyte red[3] = {220, 30, 30};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, red);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLubyte ramp[5 * 3 * 3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) {
            GLubyte* t = &ramp[(row * 5 + column) * 3];
            t[0] = static_cast<GLubyte>(50 * column);
            t[1] = static_cast<GLubyte>(90 + 70 * row);
            t[2] = static_cast<GLubyte>(200 - 40 * column);
        }
    gradient = makeTexture(5, 3, GL_RGB, ramp, GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const GLubyte halves[2 * 2 * 4] = {255, 255, 255, 128, 0,   0,   0,   128,
                                       0,   0,   0,   128, 255, 255, 255, 128};
    veil = makeTexture(2, 2, GL_RGBA, halves, GL_REPEAT);

    // Plain PPM of 4 by 4 texels, its first row the top one.
    std::FILE* file = std::fopen(badgePath, "r");
    int width = 0, height = 0, largest = 0;
    GLubyte texels[4 * 4 * 3];
    bool read = file != nullptr &&
                std::fscanf(file, "P3 %d %d %d", &width, &height, &largest) == 3 && width == 4 &&
                height == 4 && largest == 255;
    for (int i = 0; read && i < 4 * 4 * 3; ++i) {
        unsigned value = 0;
        read = std::fscanf(file, "%u", &value) == 1 && value <= 255;
        const int row = 3 - i / 12;  // GL's first row is the bottom one
        texels[row * 12 + i % 12] = static_cast<GLubyte>(value);
    }
    if (file != nullptr) std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "textures: cannot read %s\n", badgePath);
        std::exit(1);
    }
    badge = makeTexture(4, 4, GL_RGB, texels, GL_REPEAT);
}

// A quad from (x0, y0) to (x1, y1) with texture coordinates 0 to `repeat`.
void texturedQuad(float x0, float y0, float x1, float y1, float repeat)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0);
    glTexCoord2f(repeat, 0);
    glVertex2f(x1, y0);
    glTexCoord2f(repeat, repeat);
    glVertex2f(x1, y1);
    glTexCoord2f(0, repeat);
    glVertex2f(x0, y1);
    glEnd();
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    // The bar under the veil, untextured.
    glColor3f(0.9f, 0.5f, 0.1f);
    glBegin(GL_QUADS);
    glVertex2f(220, 20);
    glVertex2f(380, 20);
    glVertex2f(380, 60);
    glVertex2f(220, 60);
    glEnd();

    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, checker);
    glColor3f(1, 1, 1);
    texturedQuad(20, 220, 180, 380, 2);  // 10 pixels a texel
    glColor3f(1, 0.6f, 0.2f);
    texturedQuad(220, 220, 380, 380, 1);  // 20 pixels a texel

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, gradient);
    glColor3f(0, 0, 0);  // replaced
    glBegin(GL_QUADS);   // 40 pixels a texel, with a clamped border texel's width beyond
    glTexCoord2f(0, 0);
    glVertex2f(20, 80);
    glTexCoord2f(1.2f, 0);
    glVertex2f(260, 80);
    glTexCoord2f(1.2f, 1);
    glVertex2f(260, 200);
    glTexCoord2f(0, 1);
    glVertex2f(20, 200);
    glEnd();

    glBindTexture(GL_TEXTURE_2D, badge);
    texturedQuad(290, 110, 370, 190, 1);  // 20 pixels a texel

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, veil);
    glColor3f(1, 1, 1);
    texturedQuad(240, 0, 320, 80, 1);  // 40 pixels a texel, half over the bar
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    glColor3f(0.1f, 0.1f, 0.3f);
    glRasterPos2f(20, 40);
    for (const char* c = "textures"; *c != '\0'; ++c)
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, *c);
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("textures");
    glClearColor(0.85f, 0.9f, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, windowSize, 0, windowSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    makeTextures();
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
