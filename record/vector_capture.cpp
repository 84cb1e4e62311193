// Preloaded into a GLUT program (LD_PRELOAD) to save one of its frames as vector graphics:
// frame ORVANDEL_VECTOR_FRAME (1 for the first swapped) is drawn through GL's feedback mode
// into gl2ps, which writes it to ORVANDEL_VECTOR_FILE as ORVANDEL_VECTOR_FORMAT (svg, pdf or
// eps). In the order drawn, with no depth sort, so that later shapes cover earlier ones as in
// the window. The page opens when the frame before it has been swapped (for the first frame,
// when the main loop starts) and closes at the frame's own swap; that frame is not shown.
// One line on ORVANDEL_VECTOR_FD says how it went: "ok", or what failed.
#include "preload.h"
#include "program_clock.h"

#include <GL/freeglut.h>
#include <gl2ps.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Room for about four million vertices of feedback; the largest mesh the records hold needs a
// small part of it.
constexpr GLint feedbackFloats = 1 << 26;

struct VectorFrame {
    long frame = environmentNumber("ORVANDEL_VECTOR_FRAME", 1);
    int reportFd = static_cast<int>(environmentNumber("ORVANDEL_VECTOR_FD", -1));
    std::string path =
        std::getenv("ORVANDEL_VECTOR_FILE") ? std::getenv("ORVANDEL_VECTOR_FILE") : "";
    std::string format =
        std::getenv("ORVANDEL_VECTOR_FORMAT") ? std::getenv("ORVANDEL_VECTOR_FORMAT") : "";
    long swapped = 0;
    FILE* file = nullptr;
    bool done = path.empty();

    void report(const std::string& line)
    {
        done = true;
        if (reportFd < 0) return;
        const std::string text = line + "\n";
        ssize_t ignored = write(reportFd, text.data(), text.size());
        (void)ignored;
        ::close(reportFd);
        reportFd = -1;
    }

    GLint gl2psFormat() const
    {
        if (format == "pdf") return GL2PS_PDF;
        if (format == "eps") return GL2PS_EPS;
        return GL2PS_SVG;
    }

    // Before frame `frame` is drawn.
    void open()
    {
        if (done || file != nullptr) return;
        file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            report(std::string("cannot write ") + path + ": " + std::strerror(errno));
            return;
        }
        // The clear colour as the background, the current viewport as the page; no sort and
        // no occlusion culling, so that the drawing order stands.
        const GLint options =
            GL2PS_DRAW_BACKGROUND | GL2PS_USE_CURRENT_VIEWPORT | GL2PS_SILENT | GL2PS_NO_BLENDING;
        gl2psBeginPage("orvandel frame", "orvandel", nullptr, gl2psFormat(), GL2PS_NO_SORT, options,
                       GL_RGBA, 0, nullptr, 0, 0, 0, feedbackFloats, file, path.c_str());
        // Widths and sizes the program set before the page opened.
        GLfloat width = 1, size = 1;
        glGetFloatv(GL_LINE_WIDTH, &width);
        glGetFloatv(GL_POINT_SIZE, &size);
        gl2psLineWidth(width);
        gl2psPointSize(size);
    }

    // At the swap of frame `frame`.
    void close()
    {
        if (file == nullptr) return;
        const GLint status = gl2psEndPage();
        const bool written = std::fclose(file) == 0;
        file = nullptr;
        if (status == GL2PS_OVERFLOW)
            report("the frame has more vertices than the feedback buffer holds");
        else if (status != GL2PS_SUCCESS || !written) report("gl2ps could not write " + path);
        else report("ok");
    }
};

VectorFrame& vector()
{
    static VectorFrame v;
    return v;
}

}  // namespace

extern "C" {

void glutMainLoop()
{
    static const auto real = nextDefinition<void (*)()>("glutMainLoop");
    if (vector().frame <= 1) vector().open();
    real();
}

void glutSwapBuffers()
{
    static const auto real = nextDefinition<void (*)()>("glutSwapBuffers");
    VectorFrame& v = vector();
    programClockSwapped();
    ++v.swapped;
    if (v.swapped == v.frame) v.close();
    real();
    if (v.swapped + 1 == v.frame) v.open();
}

// Feedback keeps no widths or sizes: gl2ps is told them as the program sets them.
void glLineWidth(GLfloat width)
{
    static const auto real = nextDefinition<void (*)(GLfloat)>("glLineWidth");
    real(width);
    if (vector().file != nullptr) gl2psLineWidth(width);
}

void glPointSize(GLfloat size)
{
    static const auto real = nextDefinition<void (*)(GLfloat)>("glPointSize");
    real(size);
    if (vector().file != nullptr) gl2psPointSize(size);
}

}  // extern "C"
