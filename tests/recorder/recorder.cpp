/*
 * Defines GL, GLU and GLUT functions that draw nothing but append each call, with its name and its
 * arguments as doubles, to one process-wide list that tests read through recordedCalls and empty
 * with clearRecording. glGet queries are answered from maps that setQueried and setQueriedValues
 * fill. glMatrixMode, glPixelStorei and glReadBuffer also write to them, so a later query sees
 * what the program set, and names never set fall back to GL's initial values. Client-array
 * pointers are kept as set, so glDrawRangeElements can copy the vertices it draws into a second
 * list. GLUT registrations keep their function pointers in one Callbacks, and all of this state
 * lasts for the whole process.
 */
#include "recorder.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <cstddef>
#include <cstring>
#include <iomanip>
#include <map>
#include <utility>

namespace {

// A function-local static, so the list is built on first use whatever order static initialisers
// run in. Every recorded call lands here in call order.
std::vector<Call>& calls()
{
    static std::vector<Call> recorded;
    return recorded;
}

// One slot for each kind of callback; registering the same kind again replaces the earlier
// pointer.
Callbacks& callbacks()
{
    static Callbacks registered;
    return registered;
}

// Appends a call with only a name and args; the args default to none, as for glEnd.
void record(const char* name, std::vector<double> args = {})
{
    calls().push_back(call(name, std::move(args)));
}

// Like record, but it also keeps fn's address through callWith, so a test can tell which callback
// was handed over.
template <typename F>
void recordWith(const char* name, F* fn, std::vector<double> args = {})
{
    calls().push_back(callWith(name, fn, std::move(args)));
}

// Single-value answers by GL name; a name absent here falls back to queriedValue's defaults.
std::map<unsigned, int>& queried()
{
    static std::map<unsigned, int> values;
    return values;
}

// Multi-value answers. glGetIntegerv and glGetFloatv look here first and copy every stored value,
// so the caller's buffer must hold that many.
std::map<unsigned, std::vector<double>>& queriedValues()
{
    static std::map<unsigned, std::vector<double>> values;
    return values;
}

// One entry for each glDrawRangeElements call, kept apart from the call list.
std::vector<DrawnArrays>& drawnArrays()
{
    static std::vector<DrawnArrays> drawn;
    return drawn;
}

// A client-side array as glVertexPointer or glColorPointer set it.
struct ClientArray {
    // The pointer calls copy enabled back in, so glEnableClientState may come before or after
    // glVertexPointer.
    bool enabled = false;
    int size = 0;
    unsigned type = 0;
    int stride = 0;
    // Not owned: the caller's array must outlive the draw call that reads it.
    const void* pointer = nullptr;
};
// Neither clearRecording nor resetQueried touches these, so their state carries from one test to
// the next.
ClientArray vertexArray;
ClientArray colourArray;
ClientArray texCoordArray;

ClientArray* clientArray(GLenum array)
{
    if (array == GL_VERTEX_ARRAY) return &vertexArray;
    if (array == GL_COLOR_ARRAY) return &colourArray;
    if (array == GL_TEXTURE_COORD_ARRAY) return &texCoordArray;
    // Any other array kind gives null, and the client-state calls then only record.
    return nullptr;
}

// The bytes of element `index` of an array of `elementBytes`-sized elements.
const unsigned char* element(const ClientArray& a, int index, int elementBytes)
{
    // A stride of 0 means tightly packed, as in GL. For 4-byte colours, index 3 starts at byte 12;
    // with a stride of 8 it starts at byte 24.
    const int stride = a.stride != 0 ? a.stride : elementBytes;
    return static_cast<const unsigned char*>(a.pointer) +
           static_cast<std::ptrdiff_t>(index) * stride;
}

// Keeps the vertices drawn, in the order drawn.
void keepDrawn(GLenum mode, const std::vector<int>& order)
{
    DrawnArrays drawn;
    drawn.mode = mode;
    // Only these layouts are copied: four floats for a position, four unsigned bytes for a colour,
    // and two floats for a texture coordinate. An array enabled with another size or type leaves
    // its vector empty.
    const bool positions =
        vertexArray.enabled && vertexArray.size == 4 && vertexArray.type == GL_FLOAT;
    const bool colours =
        colourArray.enabled && colourArray.size == 4 && colourArray.type == GL_UNSIGNED_BYTE;
    const bool texCoords =
        texCoordArray.enabled && texCoordArray.size == 2 && texCoordArray.type == GL_FLOAT;
    // Indices are followed in order, so a vertex drawn twice appears twice. Six indices with
    // positions on give 24 floats.
    for (int i : order) {
        if (positions) {
            float p[4];
            // memcpy rather than a float cast, because at an odd stride the element need not be
            // float-aligned.
            std::memcpy(p, element(vertexArray, i, 4 * sizeof(float)), sizeof p);
            drawn.positions.insert(drawn.positions.end(), p, p + 4);
        }
        if (colours) {
            const unsigned char* c = element(colourArray, i, 4);
            drawn.colours.insert(drawn.colours.end(), c, c + 4);
        }
        if (texCoords) {
            float t[2];
            std::memcpy(t, element(texCoordArray, i, 2 * sizeof(float)), sizeof t);
            drawn.texCoords.insert(drawn.texCoords.end(), t, t + 2);
        }
    }
    drawnArrays().push_back(std::move(drawn));
}

// A value set by the program or the test wins. Otherwise GL's initial value is given for the few
// names read back here: pack alignment 4, back buffer, double-buffered, modelview. Every other
// name gives 0.
int queriedValue(unsigned name)
{
    const auto found = queried().find(name);
    if (found != queried().end()) return found->second;
    if (name == GL_PACK_ALIGNMENT) return 4;
    if (name == GL_READ_BUFFER) return GL_BACK;
    if (name == GL_DOUBLEBUFFER) return GL_TRUE;
    if (name == GL_MATRIX_MODE) return GL_MODELVIEW;
    return 0;
}

}  // namespace

// Overwrites any earlier value for the name; the GL calls below use this too, to keep what the
// program set.
void setQueried(unsigned name, int value) { queried()[name] = value; }

// Leaves the call list, drawn arrays, client arrays and callbacks as they are.
void resetQueried()
{
    queried().clear();
    queriedValues().clear();
}

void setQueriedValues(unsigned name, std::vector<double> values)
{
    queriedValues()[name] = std::move(values);
}

const std::vector<DrawnArrays>& recordedArrays() { return drawnArrays(); }

// Sets only name and args, so an expected call built here compares equal to one that record made.
Call call(std::string name, std::vector<double> args)
{
    Call c;
    c.name = std::move(name);
    c.args = std::move(args);
    return c;
}

const std::vector<Call>& recordedCalls() { return calls(); }

void clearRecording()
{
    calls().clear();
    drawnArrays().clear();
}

// Copies every call of that name, in recorded order; a name never called gives an empty list.
std::vector<Call> recordedCalls(const std::string& name)
{
    std::vector<Call> named;
    for (const Call& c : calls())
        if (c.name == name) named.push_back(c);
    return named;
}

const Callbacks& registeredCallbacks() { return callbacks(); }

// Used in failure messages. It prints the text in quotes, then the function address in hex, then
// the args at 17 significant digits, so two doubles that print alike are equal.
std::ostream& operator<<(std::ostream& out, const Call& c)
{
    out << c.name << '(';
    const char* separator = "";
    if (!c.text.empty()) {
        out << '"' << c.text << '"';
        separator = ", ";
    }
    if (c.function != 0) {
        out << separator << "fn@0x" << std::hex << c.function << std::dec;
        separator = ", ";
    }
    for (double a : c.args) {
        out << separator << std::setprecision(17) << a;
        separator = ", ";
    }
    return out << ')';
}

// GL ---------------------------------------------------------------------------------------------

extern "C" {

void glBegin(GLenum mode) { record("glBegin", {double(mode)}); }
void glEnd() { record("glEnd"); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { record("glVertex3f", {x, y, z}); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { record("glColor3f", {r, g, b}); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { record("glNormal3f", {x, y, z}); }
void glClear(GLbitfield mask) { record("glClear", {double(mask)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    record("glClearColor", {r, g, b, a});
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    record("glViewport", {double(x), double(y), double(w), double(h)});
}
void glMatrixMode(GLenum mode)
{
    record("glMatrixMode", {double(mode)});
    // Kept as the current mode, so a later glGetIntegerv(GL_MATRIX_MODE) returns it to code that
    // saves and restores the mode.
    setQueried(GL_MATRIX_MODE, static_cast<int>(mode));
}
void glLoadIdentity() { record("glLoadIdentity"); }
void glEnable(GLenum cap) { record("glEnable", {double(cap)}); }
void glPushMatrix() { record("glPushMatrix"); }
void glPopMatrix() { record("glPopMatrix"); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { record("glTranslatef", {x, y, z}); }
void glGetIntegerv(GLenum name, GLint* value)
{
    record("glGetIntegerv", {double(name)});
    // A stored list wins over a single value: after setQueriedValues(GL_VIEWPORT, {0, 0, 200,
    // 150}) all four come back. Otherwise value[0] comes from queriedValue.
    const auto many = queriedValues().find(name);
    if (many == queriedValues().end()) {
        *value = queriedValue(name);
        // A query of four values not set answers zeros for the other three, never leaves them.
        if (name == GL_VIEWPORT || name == GL_SCISSOR_BOX) value[1] = value[2] = value[3] = 0;
        return;
    }
    for (std::size_t i = 0; i < many->second.size(); ++i)
        value[i] = static_cast<GLint>(many->second[i]);
}
void glGetFloatv(GLenum name, GLfloat* value)
{
    record("glGetFloatv", {double(name)});
    const auto found = queriedValues().find(name);
    if (found != queriedValues().end()) {
        for (std::size_t i = 0; i < found->second.size(); ++i)
            value[i] = static_cast<GLfloat>(found->second[i]);
    } else if (name == GL_MODELVIEW_MATRIX || name == GL_PROJECTION_MATRIX) {
        // Identity: entries 0, 5, 10 and 15 of the 16 form the diagonal.
        for (int i = 0; i < 16; ++i) value[i] = i % 5 == 0 ? 1.0f : 0.0f;
    } else {
        *value = 0;
    }
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { record("glColor4f", {r, g, b, a}); }
void glDisable(GLenum cap) { record("glDisable", {double(cap)}); }
GLboolean glIsEnabled(GLenum cap)
{
    record("glIsEnabled", {double(cap)});
    // Answers disabled whatever glEnable recorded.
    return GL_FALSE;
}
void glLineWidth(GLfloat width) { record("glLineWidth", {width}); }
void glPointSize(GLfloat size) { record("glPointSize", {size}); }
void glFinish() { record("glFinish"); }
void glFlush() { record("glFlush"); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { record("glScalef", {x, y, z}); }
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    record("glRotatef", {angle, x, y, z});
}
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    record("glOrtho", {l, r, b, t, n, f});
}
// Reads and records all 16 entries, so the caller must pass a full matrix.
void glMultMatrixd(const GLdouble* m) { record("glMultMatrixd", std::vector<double>(m, m + 16)); }
void glEnableClientState(GLenum array)
{
    record("glEnableClientState", {double(array)});
    if (ClientArray* a = clientArray(array)) a->enabled = true;
}
void glDisableClientState(GLenum array)
{
    record("glDisableClientState", {double(array)});
    if (ClientArray* a = clientArray(array)) a->enabled = false;
}
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    record("glVertexPointer", {double(size), double(type), double(stride)});
    // Keeps the enabled flag and takes the rest; the pointer itself is kept here but is not among
    // the call's args.
    vertexArray = {vertexArray.enabled, size, type, stride, pointer};
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    record("glColorPointer", {double(size), double(type), double(stride)});
    colourArray = {colourArray.enabled, size, type, stride, pointer};
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    record("glTexCoordPointer", {double(size), double(type), double(stride)});
    texCoordArray = {texCoordArray.enabled, size, type, stride, pointer};
}
// 16-bit indices only.
void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                         const void* indices)
{
    record("glDrawRangeElements",
           {double(mode), double(start), double(end), double(count), double(type)});
    // Any other index type still records the call and keeps a DrawnArrays with the mode but no
    // vertices; start and end are not used to read.
    std::vector<int> order;
    if (type == GL_UNSIGNED_SHORT)
        for (GLsizei i = 0; i < count; ++i)
            order.push_back(static_cast<const GLushort*>(indices)[i]);
    keepDrawn(mode, order);
}
void glGetBooleanv(GLenum name, GLboolean* value)
{
    record("glGetBooleanv", {double(name)});
    *value = queriedValue(name) != 0 ? GL_TRUE : GL_FALSE;
}
void glPixelStorei(GLenum name, GLint value)
{
    record("glPixelStorei", {double(name), double(value)});
    // A later glGetIntegerv then sees this value, so a test can check that a changed setting was
    // put back.
    setQueried(name, value);
}
void glReadBuffer(GLenum mode)
{
    record("glReadBuffer", {double(mode)});
    setQueried(GL_READ_BUFFER, static_cast<int>(mode));
}
// Fills the pixels with 0x5a, so that a test sees where they landed: packed rows of bytes, three
// a pixel for RGB or BGR, else four.
void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels)
{
    record("glReadPixels",
           {double(x), double(y), double(w), double(h), double(format), double(type)});
    // Rows are never padded, whatever GL_PACK_ALIGNMENT holds. A 640x480 RGB read fills 921600
    // bytes, which the caller's buffer must hold, and no byte past them is touched.
    const std::size_t pixel = format == GL_RGB || format == GL_BGR ? 3 : 4;
    std::memset(pixels, 0x5a, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * pixel);
}

// GLU --------------------------------------------------------------------------------------------

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}

void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
               GLdouble ux, GLdouble uy, GLdouble uz)
{
    record("gluLookAt", {ex, ey, ez, cx, cy, cz, ux, uy, uz});
}

// GLUT -------------------------------------------------------------------------------------------

void glutInit(int* pargc, char** argv)
{
    // Keeps what the real call sees: the address of the caller's count, and its value.
    Call c = call("glutInit", {double(*pargc)});
    // argv[0] becomes the text when there is one; a zero count or a null argv records empty text.
    c.text = (argv != nullptr && *pargc > 0) ? argv[0] : "";
    calls().push_back(c);
}
void glutInitDisplayMode(unsigned int mode) { record("glutInitDisplayMode", {double(mode)}); }
void glutInitWindowPosition(int x, int y)
{
    record("glutInitWindowPosition", {double(x), double(y)});
}
void glutInitWindowSize(int w, int h) { record("glutInitWindowSize", {double(w), double(h)}); }
int glutCreateWindow(const char* title)
{
    Call c = call("glutCreateWindow");
    c.text = title;
    calls().push_back(c);
    // Every window gets id 1.
    return 1;
}
void glutTimerFunc(unsigned int ms, void (*fn)(int), int value)
{
    // Only the latest timer is kept, so a tick that re-arms itself reuses the same slot.
    callbacks().timer = fn;
    recordWith("glutTimerFunc", fn, {double(ms), double(value)});
}
void glutDisplayFunc(void (*fn)())
{
    callbacks().display = fn;
    recordWith("glutDisplayFunc", fn);
}
void glutMouseFunc(void (*fn)(int, int, int, int))
{
    callbacks().mouse = fn;
    recordWith("glutMouseFunc", fn);
}
void glutMotionFunc(void (*fn)(int, int))
{
    callbacks().motion = fn;
    recordWith("glutMotionFunc", fn);
}
void glutKeyboardFunc(void (*fn)(unsigned char, int, int))
{
    callbacks().keyboard = fn;
    recordWith("glutKeyboardFunc", fn);
}
// Returns at once and runs no callback.
void glutMainLoop() { record("glutMainLoop"); }
void glutSwapBuffers() { record("glutSwapBuffers"); }

}  // extern "C"

// Text and textures ------------------------------------------------------------------------------

void glRasterPos2f(GLfloat x, GLfloat y) { record("glRasterPos2f", {x, y}); }
void glVertex2f(GLfloat x, GLfloat y) { record("glVertex2f", {x, y}); }
void glTexCoord2f(GLfloat s, GLfloat t) { record("glTexCoord2f", {s, t}); }
void glBlendFunc(GLenum source, GLenum destination)
{
    record("glBlendFunc", {double(source), double(destination)});
}
void glTexEnvi(GLenum target, GLenum name, GLint value)
{
    record("glTexEnvi", {double(target), double(name), double(value)});
}
void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    record("glTexParameteri", {double(target), double(name), double(value)});
}
// Texture names count up from 1 in each process, as a fresh context's do.
void glGenTextures(GLsizei n, GLuint* names)
{
    static GLuint next = 1;
    record("glGenTextures", {double(n)});
    // next is never reset, so names keep counting across tests in one process; glDeleteTextures
    // records the names but does not hand them out again.
    for (GLsizei i = 0; i < n; ++i) names[i] = next++;
}
void glDeleteTextures(GLsizei n, const GLuint* names)
{
    std::vector<double> args{double(n)};
    for (GLsizei i = 0; i < n; ++i) args.push_back(names[i]);
    record("glDeleteTextures", args);
}
void glBindTexture(GLenum target, GLuint name)
{
    record("glBindTexture", {double(target), double(name)});
}

namespace {

// The RGBA bytes a texture call was given, as its text (none for a null pointer); the unpack
// alignment is taken to be 1, as the library sets it around every upload.
void recordTexels(const char* name, std::vector<double> args, GLsizei w, GLsizei h,
                  const void* pixels)
{
    Call c = call(name, std::move(args));
    // w*h*4 bytes are copied, so the pixels must be RGBA bytes at least that long. A 2x2 texture
    // gives 16 bytes of text.
    if (pixels != nullptr)
        c.text.assign(static_cast<const char*>(pixels), static_cast<std::size_t>(w) * h * 4);
    calls().push_back(c);
}

}  // namespace

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                  GLint border, GLenum format, GLenum type, const void* pixels)
{
    recordTexels("glTexImage2D",
                 {double(target), double(level), double(internalFormat), double(w), double(h),
                  double(border), double(format), double(type)},
                 w, h, pixels);
}
void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                     GLenum format, GLenum type, const void* pixels)
{
    recordTexels("glTexSubImage2D",
                 {double(target), double(level), double(x), double(y), double(w), double(h),
                  double(format), double(type)},
                 w, h, pixels);
}

// The entry that other objects append through; bitmap_fonts.cpp uses it and puts the font's
// address in function.
void recordCall(Call c) { calls().push_back(std::move(c)); }
