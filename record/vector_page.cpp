// The page of a vector frame (vector_page.h).
#include "vector_page.h"

#include "page_text.h"
#include "vector_feedback.h"

#include <gl2ps.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using vector_feedback::Mark;
using vector_feedback::MarkedState;
using vector_feedback::Primitive;
using vector_feedback::vertexFloats;

namespace {

// The GL state the replay sets, saved and put back: what a program may have left that would
// change the window coordinates or colours of the primitives fed back.
struct SavedState {
    GLint viewport[4];
    GLfloat projection[16], modelview[16];
    GLint matrixMode;

    SavedState()
    {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
    }

    ~SavedState()
    {
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelview);
        glMatrixMode(static_cast<GLenum>(matrixMode));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};

// Window coordinates in, the same window coordinates fed back: an orthographic projection of
// the window, depth 0 to 1 as eye z 0 to 1, in a viewport three windows wide and high round it,
// so that no vertex of the window lies on a clipping plane and none is clipped again.
void replayTransform(int width, int height)
{
    const auto w = static_cast<GLdouble>(width), h = static_cast<GLdouble>(height);
    glViewport(-width, -height, 3 * width, 3 * height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-w, 2 * w, -h, 2 * h, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLenum off[] = {GL_LIGHTING,         GL_TEXTURE_1D,  GL_TEXTURE_2D,  GL_TEXTURE_3D,
                          GL_TEXTURE_CUBE_MAP, GL_FOG,         GL_CULL_FACE,   GL_COLOR_MATERIAL,
                          GL_CLIP_PLANE0,      GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3,
                          GL_CLIP_PLANE4,      GL_CLIP_PLANE5};
    for (const GLenum cap : off) glDisable(cap);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
}

// In a depth-sorted page, what was drawn with the depth test off covers what was drawn before it
// and is covered by what is drawn after, as in the window: before the first depth-tested
// primitive it lies behind them all (depth 1), after one in front of them all (depth 0).
struct DepthOfUntested {
    bool sorted;
    bool testedSeen = false;

    GLfloat depth(GLfloat z, const MarkedState& state) const
    {
        if (!sorted || state.depthTest) return z;
        return testedSeen ? 0.0f : 1.0f;
    }
};

void replay(const FramePage& page)
{
    DepthOfUntested depth{page.scan->depthTested};
    vector_feedback::walk(
        page.feedback, page.count,
        [&](const Primitive& p) {
            GLenum mode = GL_POLYGON;
            if (p.token == GL_POINT_TOKEN) mode = GL_POINTS;
            else if (p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN) mode = GL_LINES;
            else if (p.token != GL_POLYGON_TOKEN) return;  // pixel rectangles: left out
            glBegin(mode);
            for (int k = 0; k < p.vertexCount; ++k) {
                const GLfloat* v = p.vertices + static_cast<std::ptrdiff_t>(k) * vertexFloats;
                glColor4fv(v + 3);
                glVertex3f(v[0], v[1], depth.depth(v[2], p.state));
            }
            glEnd();
            if (p.state.depthTest) depth.testedSeen = true;
        },
        [&](Mark kind, GLfloat value, const MarkedState& state) {
            if (kind == Mark::lineWidth) gl2psLineWidth(value);
            if (kind == Mark::pointSize) gl2psPointSize(value);
            if (kind != Mark::text) return;
            const auto index = static_cast<std::size_t>(value);
            if (index >= page.texts->size()) return;
            const FrameText& text = (*page.texts)[index];
            glRasterPos3f(text.position[0], text.position[1], depth.depth(text.position[2], state));
            GL2PSrgba rgba = {text.rgba[0], text.rgba[1], text.rgba[2], text.rgba[3]};
            gl2psTextOptColor(pageString(text.utf8, page.format).c_str(),
                              pageFont(text.fontName, page.format).c_str(),
                              static_cast<GLshort>(text.pixelHeight), GL2PS_TEXT_BL, 0, rgba);
        });
}

// gl2ps dates each file; taken out here, so that the same frame gives the same bytes. Only in
// the header, where gl2ps writes it, never in the text of the frame: in SVG and EPS the line
// goes; in PDF the entry is blanked to spaces, since the cross-reference table counts bytes.
void removeCreationDate(std::string& bytes, GLint format)
{
    const std::size_t header = 2048;
    const char* key = format == GL2PS_PDF   ? "/CreationDate ("
                      : format == GL2PS_EPS ? "%%CreationDate:"
                                            : "CreationDate:";
    const std::size_t at = bytes.find(key);
    if (at == std::string::npos || at > header) return;
    const std::size_t lineEnd = bytes.find('\n', at);
    if (lineEnd == std::string::npos) return;
    if (format == GL2PS_PDF) {
        bytes.replace(at, lineEnd - at, lineEnd - at, ' ');
        return;
    }
    bytes.erase(at, lineEnd + 1 - at);
}

}  // namespace

PageOutcome writePage(const FramePage& page)
{
    PageOutcome outcome;
    char* data = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) {
        outcome.status = GL2PS_ERROR;
        return outcome;
    }
    {
        const SavedState saved;
        replayTransform(page.width, page.height);
        // Room for the replayed frame: gl2ps's own tokens take no more than the marks they
        // stand for, and a replayed primitive is fed back as it was.
        const GLint room = page.count + page.count / 8 + 4096;
        GLint viewport[4] = {0, 0, page.width, page.height};
        const GLint sort = page.scan->depthTested ? GL2PS_BSP_SORT : GL2PS_NO_SORT;
        GLint options = GL2PS_DRAW_BACKGROUND | GL2PS_SILENT | GL2PS_NO_BLENDING;
        if (page.scan->depthTested) options |= GL2PS_OCCLUSION_CULL | GL2PS_SIMPLE_LINE_OFFSET;
        gl2psBeginPage("orvandel frame", "orvandel", viewport, page.format, sort, options, GL_RGBA,
                       0, nullptr, 0, 0, 0, room, stream, "frame");
        replay(page);
        outcome.status = gl2psEndPage();
    }
    std::fclose(stream);
    if (outcome.status == GL2PS_SUCCESS) {
        outcome.bytes.assign(data, size);
        removeCreationDate(outcome.bytes, page.format);
    }
    std::free(data);
    return outcome;
}
