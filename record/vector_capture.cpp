// Preloaded into a GLUT program (LD_PRELOAD) to save one of its frames as vector graphics:
// frame ORVANDEL_VECTOR_FRAME (1 for the first swapped) is drawn into a feedback buffer of the
// recorder's own, with marks of the state feedback does not keep (vector_feedback.h) and the
// texts drawn (vector_text.h); at its swap the buffer is read (vector_scan.h) and replayed into
// gl2ps, which writes the page (vector_page.h) that goes to ORVANDEL_VECTOR_FILE as
// ORVANDEL_VECTOR_FORMAT (svg, pdf or eps). Frame K opens when the frame before it has been
// swapped (for the first frame, when the main loop starts) and closes at its own swap; it is
// not shown.
//
// ORVANDEL_VECTOR_FD gets a line at each swap before frame K, "swap N", so that the command can
// tell a program that stopped drawing from one still on its way, then one line that says how it
// went: "ok", "ok left out: ..." with what the page could not hold, or what failed.
#include "preload.h"
#include "program_clock.h"
#include "vector_feedback.h"
#include "vector_page.h"
#include "vector_scan.h"
#include "vector_text.h"

#include <GL/freeglut.h>
#include <gl2ps.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using vector_feedback::Mark;
using vector_feedback::mark;

namespace {

// Room for about nine million vertices of feedback; the largest mesh the records hold needs a
// small part of it. Allocated, not touched: only what the frame feeds back takes memory.
constexpr GLint feedbackFloats = 1 << 26;

// The state feedback does not keep, as last marked: marked again where it changes.
struct MarkedGlState {
    bool depthTest = false, texture = false, lineStipple = false, polygonStipple = false;
    GLfloat lineWidth = -1, pointSize = -1;
};

bool enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

void markFlag(Mark kind, bool now, bool& marked, bool always)
{
    if (now == marked && !always) return;
    marked = now;
    mark(kind, now ? 1.0f : 0.0f);
}

void markValue(Mark kind, GLenum query, GLfloat& marked, bool always)
{
    GLfloat now = 0;
    glGetFloatv(query, &now);
    if (now == marked && !always) return;
    marked = now;
    mark(kind, now);
}

struct VectorFrame {
    long frame = environmentNumber("ORVANDEL_VECTOR_FRAME", 1);
    int reportFd = static_cast<int>(environmentNumber("ORVANDEL_VECTOR_FD", -1));
    std::string path =
        std::getenv("ORVANDEL_VECTOR_FILE") ? std::getenv("ORVANDEL_VECTOR_FILE") : "";
    std::string format =
        std::getenv("ORVANDEL_VECTOR_FORMAT") ? std::getenv("ORVANDEL_VECTOR_FORMAT") : "";
    long swapped = 0;
    std::unique_ptr<GLfloat[]> feedback;  // while frame K is drawn
    MarkedGlState marked;
    bool done = path.empty();

    void say(const std::string& line) const
    {
        if (reportFd < 0) return;
        const std::string text = line + "\n";
        ssize_t ignored = write(reportFd, text.data(), text.size());
        (void)ignored;
    }

    void report(const std::string& line)
    {
        done = true;
        say(line);
        if (reportFd >= 0) ::close(reportFd);
        reportFd = -1;
    }

    GLint gl2psFormat() const
    {
        if (format == "pdf") return GL2PS_PDF;
        if (format == "eps") return GL2PS_EPS;
        return GL2PS_SVG;
    }

    bool drawing() const { return feedback != nullptr; }

    // Marks what changed since the last mark; everything, as frame K starts.
    void markState(bool always = false)
    {
        if (!drawing()) return;
        markFlag(Mark::depthTest, enabled(GL_DEPTH_TEST), marked.depthTest, always);
        markFlag(Mark::texture,
                 enabled(GL_TEXTURE_1D) || enabled(GL_TEXTURE_2D) || enabled(GL_TEXTURE_3D) ||
                     enabled(GL_TEXTURE_CUBE_MAP),
                 marked.texture, always);
        markFlag(Mark::lineStipple, enabled(GL_LINE_STIPPLE), marked.lineStipple, always);
        markFlag(Mark::polygonStipple, enabled(GL_POLYGON_STIPPLE), marked.polygonStipple, always);
        markValue(Mark::lineWidth, GL_LINE_WIDTH, marked.lineWidth, always);
        markValue(Mark::pointSize, GL_POINT_SIZE, marked.pointSize, always);
    }

    // Before frame `frame` is drawn.
    void open()
    {
        if (done || drawing()) return;
        feedback.reset(new GLfloat[feedbackFloats]);
        glFeedbackBuffer(feedbackFloats, GL_3D_COLOR, feedback.get());
        glRenderMode(GL_FEEDBACK);
        frameTexts().clear();
        takingTexts() = true;
        markState(true);
    }

    // At the swap of frame `frame`.
    void close()
    {
        if (!drawing()) return;
        takingTexts() = false;
        const GLint count = glRenderMode(GL_RENDER);
        const std::unique_ptr<GLfloat[]> frameFeedback = std::move(feedback);
        if (count < 0) {
            report("the frame has more vertices than the feedback buffer holds");
            return;
        }
        const FrameScan scan = scanFrame(frameFeedback.get(), count);
        FramePage page;
        page.feedback = frameFeedback.get();
        page.count = count;
        page.texts = &frameTexts();
        page.scan = &scan;
        page.format = gl2psFormat();
        page.width = glutGet(GLUT_WINDOW_WIDTH);
        page.height = glutGet(GLUT_WINDOW_HEIGHT);
        const PageOutcome outcome = writePage(page);
        if (outcome.status == GL2PS_OVERFLOW) {
            report("the frame has more vertices than the feedback buffer holds");
            return;
        }
        if (outcome.status != GL2PS_SUCCESS) {
            report("gl2ps could not write the frame");
            return;
        }
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            report("cannot write " + path + ": " + std::strerror(errno));
            return;
        }
        const bool written = std::fwrite(outcome.bytes.data(), 1, outcome.bytes.size(), file) ==
                                 outcome.bytes.size() &&
                             std::fclose(file) == 0;
        if (!written) {
            report("could not write " + path);
            return;
        }
        const std::string note = leftOut(scan);
        report(note.empty() ? "ok" : "ok " + note);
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
    else if (!v.done) v.say("swap " + std::to_string(v.swapped));
    real();
    if (v.swapped + 1 == v.frame) v.open();
}

// The state feedback keeps no trace of, marked as the program changes it.
void glEnable(GLenum cap)
{
    static const auto real = nextDefinition<void (*)(GLenum)>("glEnable");
    real(cap);
    vector().markState();
}

void glDisable(GLenum cap)
{
    static const auto real = nextDefinition<void (*)(GLenum)>("glDisable");
    real(cap);
    vector().markState();
}

void glPopAttrib()
{
    static const auto real = nextDefinition<void (*)()>("glPopAttrib");
    real();
    vector().markState();
}

void glLineWidth(GLfloat width)
{
    static const auto real = nextDefinition<void (*)(GLfloat)>("glLineWidth");
    real(width);
    vector().markState();
}

void glPointSize(GLfloat size)
{
    static const auto real = nextDefinition<void (*)(GLfloat)>("glPointSize");
    real(size);
    vector().markState();
}

}  // extern "C"
