// OBJ: each line is checked here before tinyobjloader parses the file, since it takes what it
// cannot read as a number for one (`v nan 0 0` as 0, `1.5.5` as 1.5), reads binary junk as an
// empty model and lets an index out of range pass; then every value it hands back is checked.
#include "model/polygons.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <streambuf>

namespace {

// The statements of the format that the loader passes over: names, groups, smoothing,
// materials, lines and points, free-form geometry.
const char* const passedOver[] = {
    "o",        "g",        "s",    "usemtl",     "mtllib",    "l",      "p",     "vp",
    "cstype",   "deg",      "bmat", "step",       "curv",      "curv2",  "surf",  "parm",
    "trim",     "hole",     "scrv", "sp",         "end",       "con",    "mg",    "bevel",
    "c_interp", "d_interp", "lod",  "shadow_obj", "trace_obj", "maplib", "usemap"};

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// One line's words, taken one after another.
struct Words {
    const char* p;
    const char* end;

    // The next word, or false at the end of the line.
    bool next(const char*& begin, const char*& stop)
    {
        while (p < end && isSpace(*p)) ++p;
        if (p == end) return false;
        begin = p;
        while (p < end && !isSpace(*p)) ++p;
        stop = p;
        return true;
    }
};

bool is(const char* begin, const char* end, const char* word)
{
    const auto n = static_cast<std::size_t>(end - begin);
    return std::strlen(word) == n && std::memcmp(begin, word, n) == 0;
}

// The largest index of one kind that points forward, with its line and text, to be held against
// the final count. One beyond an int is farther than any count.
struct Farthest {
    long long index = 0;
    int line = 0;
    const char* begin = nullptr;
    const char* end = nullptr;
};

// What the check of the lines found: the statements counted, and the farthest index of each kind.
struct Census {
    int vertices = 0, normals = 0, texcoords = 0, faces = 0;
    std::size_t corners = 0;
    Farthest farthest[3];
};

const char* const kindName[3] = {"vertex", "texture coordinate", "normal"};

// One index of a corner ("-2", "17"): false with a message when it is not one or points before
// the first of its kind.
bool checkIndex(const char* begin, const char* end, int kind, int line, Census& census,
                Problem& problem)
{
    int index = 0;
    const Integer read = parseInt(begin, end, index);
    if (read == Integer::malformed || (read == Integer::ok && index == 0)) {
        problem = atLine(line, "malformed index " + quoted(begin, end));
        return false;
    }
    const int defined[3] = {census.vertices, census.texcoords, census.normals};
    const std::string text = read == Integer::ok ? std::to_string(index) : shown(begin, end);
    if (*begin == '-' && (read == Integer::outOfRange || -index > defined[kind])) {
        problem = atLine(line, std::string(kindName[kind]) + " index " + text + " out of range: " +
                                   std::to_string(defined[kind]) + " defined before it");
        return false;
    }
    const long long forward = read == Integer::ok ? index : std::numeric_limits<int>::max() + 1LL;
    Farthest& farthest = census.farthest[kind];
    if (forward > farthest.index) farthest = {forward, line, begin, end};
    return true;
}

// A corner "v", "v/t", "v//n" or "v/t/n".
bool checkCorner(const char* begin, const char* end, int line, Census& census, Problem& problem)
{
    const char* parts[3][2] = {};
    int count = 0;
    const char* p = begin;
    while (true) {
        const char* slash = p;
        while (slash < end && *slash != '/') ++slash;
        if (count == 3) {
            problem = atLine(line, "malformed corner " + quoted(begin, end));
            return false;
        }
        parts[count][0] = p;
        parts[count][1] = slash;
        ++count;
        if (slash == end) break;
        p = slash + 1;
    }
    for (int kind = 0; kind < count; ++kind) {
        const bool empty = parts[kind][0] == parts[kind][1];
        if (empty && kind == 1 && count == 3) continue;  // v//n
        if (empty) {
            problem = atLine(line, "malformed corner " + quoted(begin, end));
            return false;
        }
        if (!checkIndex(parts[kind][0], parts[kind][1], kind, line, census, problem)) return false;
    }
    return true;
}

// The rest of the line's words as numbers, least to most of them, or none of the counts in
// unlike.
bool checkNumbers(Words words, int least, int most, int unlike, const char* what, int line,
                  Problem& problem)
{
    int count = 0;
    const char* begin = nullptr;
    const char* end = nullptr;
    while (words.next(begin, end)) {
        if (!isNumber(begin, end)) {
            problem = atLine(line, "malformed number " + quoted(begin, end));
            return false;
        }
        ++count;
    }
    if (count < least || count > most || count == unlike) {
        problem = atLine(line, std::string(what) + " with " + std::to_string(count) + " numbers");
        return false;
    }
    return true;
}

// One statement; false with a message when it is not one of the format's, or malformed.
bool checkStatement(Words words, int line, Census& census, Problem& problem)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!words.next(begin, end) || *begin == '#') return true;
    if (is(begin, end, "v")) {
        ++census.vertices;
        // x y z, with w or with a colour.
        return checkNumbers(words, 3, 6, 5, "a vertex", line, problem);
    }
    if (is(begin, end, "vn")) {
        ++census.normals;
        return checkNumbers(words, 3, 3, 0, "a normal", line, problem);
    }
    if (is(begin, end, "vt")) {
        ++census.texcoords;
        return checkNumbers(words, 1, 3, 0, "a texture coordinate", line, problem);
    }
    if (is(begin, end, "f")) {
        int corners = 0;
        while (words.next(begin, end)) {
            if (!checkCorner(begin, end, line, census, problem)) return false;
            ++corners;
        }
        if (corners < 3) {
            problem = atLine(line, "a face of " + std::to_string(corners) + " corners");
            return false;
        }
        ++census.faces;
        census.corners += std::size_t(corners);
        return true;
    }
    for (const char* word : passedOver)
        if (is(begin, end, word)) return true;
    problem = atLine(line, "not an OBJ statement: " + quoted(begin, end));
    return false;
}

// Calls visit(begin, end, number) for each line, a byte-order mark before the first passed over;
// lines end as tinyobjloader ends them, at "\n", "\r\n" or "\r". Stops at the first visit that
// returns false.
template <typename Visit>
bool forEachLine(const std::string& bytes, Visit visit)
{
    const char* p = pastByteOrderMark(bytes);
    const char* const end = bytes.data() + bytes.size();
    int line = 0;
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        if (!visit(p, stop, ++line)) return false;
        p = stop;
        if (p < end && *p == '\r') ++p;
        if (p < end && *p == '\n' && (p == stop || p[-1] == '\r')) ++p;
    }
    return true;
}

Problem checkLines(const std::string& bytes, Census& census)
{
    Problem problem;
    forEachLine(bytes, [&](const char* begin, const char* end, int line) {
        for (const char* p = begin; p < end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 && c != '\t') {
                problem = atLine(line, "not text (byte " + quoted(p, p + 1) + ")");
                return false;
            }
        }
        return checkStatement(Words{begin, end}, line, census, problem);
    });
    if (!problem.empty()) return problem;
    const int defined[3] = {census.vertices, census.texcoords, census.normals};
    for (int kind = 0; kind < 3; ++kind) {
        const Farthest& farthest = census.farthest[kind];
        if (farthest.index > defined[kind]) {
            const std::string text = farthest.index <= std::numeric_limits<int>::max()
                                         ? std::to_string(farthest.index)
                                         : shown(farthest.begin, farthest.end);
            return atLine(farthest.line, std::string(kindName[kind]) + " index " + text +
                                             " out of range: " + std::to_string(defined[kind]) +
                                             " in the file");
        }
    }
    return {};
}

// The line of the index-th statement of the keyword (from 0): where a value read was bad.
int lineOf(const std::string& bytes, const char* keyword, int index)
{
    int found = 0;
    int seen = 0;
    forEachLine(bytes, [&](const char* begin, const char* end, int line) {
        Words words{begin, end};
        const char* b = nullptr;
        const char* e = nullptr;
        if (words.next(b, e) && is(b, e, keyword) && seen++ == index) {
            found = line;
            return false;
        }
        return true;
    });
    return found;
}

// The bytes past a byte-order mark as a stream, without a copy.
struct Bytes : std::streambuf {
    explicit Bytes(const std::string& bytes)
    {
        char* begin = const_cast<char*>(pastByteOrderMark(bytes));
        setg(begin, begin, const_cast<char*>(bytes.data()) + bytes.size());
    }
};

// What tinyobjloader's calls gather.
struct Gathered {
    Polygons* model;
    int firstBadVertex = -1;
    int firstBadNormal = -1;
    bool badIndex = false;
};

bool finite(float x, float y, float z)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

void onVertex(void* data, float x, float y, float z, float /*w*/)
{
    auto& g = *static_cast<Gathered*>(data);
    if (!finite(x, y, z) && g.firstBadVertex < 0)
        g.firstBadVertex = static_cast<int>(g.model->positions.size());
    g.model->positions.push_back({x, y, z});
}

void onNormal(void* data, float x, float y, float z)
{
    auto& g = *static_cast<Gathered*>(data);
    if (!finite(x, y, z) && g.firstBadNormal < 0)
        g.firstBadNormal = static_cast<int>(g.model->normals.size());
    g.model->normals.push_back({x, y, z, 1});
}

// A file's index as a place from 0: counted from the start, or back from the count so far.
int resolve(int index, std::size_t defined) { return index > 0 ? index - 1 : int(defined) + index; }

void onFace(void* data, tinyobj::index_t* indices, int count)
{
    auto& g = *static_cast<Gathered*>(data);
    Polygons& m = *g.model;
    m.faceStarts.push_back(static_cast<int>(m.corners.size()));
    for (int k = 0; k < count; ++k) {
        const tinyobj::index_t& i = indices[k];
        if (i.vertex_index == 0) g.badIndex = true;
        const int normal = i.normal_index == 0 ? -1 : resolve(i.normal_index, m.normals.size());
        m.corners.push_back({resolve(i.vertex_index, m.positions.size()), normal});
    }
}

}  // namespace

Problem readObj(const std::string& bytes, Polygons& model)
{
    Census census;
    Problem problem = checkLines(bytes, census);
    if (!problem.empty()) return problem;

    model.positions.reserve(std::size_t(census.vertices));
    model.normals.reserve(std::size_t(census.normals));
    model.faceStarts.reserve(std::size_t(census.faces));
    model.corners.reserve(census.corners);
    Gathered gathered{&model};
    tinyobj::callback_t calls;
    calls.vertex_cb = onVertex;
    calls.normal_cb = onNormal;
    calls.index_cb = onFace;
    Bytes buffer(bytes);
    std::istream in(&buffer);
    std::string warnings;
    std::string errors;
    // No material reader: materials are not needed, and a missing .mtl is no error.
    const bool parsed =
        tinyobj::LoadObjWithCallback(in, calls, &gathered, nullptr, &warnings, &errors);

    if (gathered.firstBadVertex >= 0)
        return atLine(lineOf(bytes, "v", gathered.firstBadVertex), "coordinate out of range");
    if (gathered.firstBadNormal >= 0)
        return atLine(lineOf(bytes, "vn", gathered.firstBadNormal), "normal out of range");
    // The checked lines and what the parser made of them must agree to the last index.
    bool agrees = parsed && !gathered.badIndex &&
                  model.positions.size() == std::size_t(census.vertices) &&
                  model.normals.size() == std::size_t(census.normals) &&
                  model.faceStarts.size() == std::size_t(census.faces) &&
                  model.corners.size() == census.corners;
    for (const Corner& c : model.corners)
        agrees = agrees && c.position >= 0 && std::size_t(c.position) < model.positions.size() &&
                 c.normal >= -1 && (c.normal < 0 || std::size_t(c.normal) < model.normals.size());
    if (!agrees) return "tinyobjloader read the file otherwise than its lines say: " + errors;
    return {};
}
