// STL: binary when the size is what the triangle count in the header says; otherwise ASCII when
// it begins with "solid". Triangles are welded into shared vertices by exact position. Facet
// normals are not used, as files' facet normals may point against their own windings: the face
// normals come from the winding, as for OBJ and OFF.
#include "model/polygons.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t headerSize = 84;
constexpr std::size_t triangleSize = 50;

// A position by its bits, with -0 taken as +0: the same place.
struct Place {
    std::uint32_t bits[3];
    bool operator==(const Place& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};

std::uint64_t hashOf(const Place& p)
{
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::uint32_t b : p.bits) h = (h ^ b) * 0x100000001b3u;
    return h ^ (h >> 29);
}

// Gathers triangles into the model, one vertex a distinct position. The places are an open
// hash table, kept at most half full, of vertex numbers (-1 for none): welding is most of the
// work of reading a binary file.
struct Welder {
    Polygons& model;
    std::vector<Place> keys;
    std::vector<int> table;

    explicit Welder(Polygons& m, std::size_t expected) : model(m)
    {
        std::size_t size = 64;
        while (size < expected * 2) size *= 2;
        table.assign(size, -1);
    }

    int vertexAt(const Point& p)
    {
        Place place{};
        const float xyz[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};  // -0 + 0 is +0
        std::memcpy(place.bits, xyz, sizeof xyz);
        if (keys.size() * 2 >= table.size()) grow();
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = hashOf(place) & mask;; i = (i + 1) & mask) {
            if (table[i] < 0) {
                table[i] = static_cast<int>(keys.size());
                keys.push_back(place);
                model.positions.push_back(p);
                return table[i];
            }
            if (keys[std::size_t(table[i])] == place) return table[i];
        }
    }

    void grow()
    {
        std::vector<int> larger(table.size() * 2, -1);
        const std::size_t mask = larger.size() - 1;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            std::size_t i = hashOf(keys[k]) & mask;
            while (larger[i] >= 0) i = (i + 1) & mask;
            larger[i] = static_cast<int>(k);
        }
        table.swap(larger);
    }

    void add(const Point* corners, int count)
    {
        model.faceStarts.push_back(static_cast<int>(model.corners.size()));
        for (int k = 0; k < count; ++k) model.corners.push_back({vertexAt(corners[k]), -1});
    }
};

bool finite(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

Problem readBinary(const std::string& bytes, std::uint32_t count, Polygons& model)
{
    // Closed meshes have about half as many vertices as triangles.
    Welder welder(model, count / 2);
    model.faceStarts.reserve(count);
    model.corners.reserve(std::size_t(count) * 3);
    const char* p = bytes.data() + headerSize;
    for (std::uint32_t t = 0; t < count; ++t, p += triangleSize) {
        // The facet normal, the first 3 values, is passed over: the winding gives the normal.
        float v[9];
        std::memcpy(v, p + 3 * sizeof(float), sizeof v);  // little-endian, as the format is
        if (!finite(v, 9))
            return "triangle " + std::to_string(t + 1) + ": a value out of range (NaN or infinite)";
        const Point corners[3] = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}};
        welder.add(corners, 3);
    }
    return {};
}

// The ASCII form's words, with the line of the last one found: at the end of the file, the
// last line that had words.
struct Words {
    const char* p;
    const char* end;
    int line = 1;
    const char* begin = nullptr;
    const char* stop = nullptr;
    int running = 1;

    bool next()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
            if (*p == '\n') ++running;
            ++p;
        }
        if (p == end) return false;
        line = running;
        begin = p;
        while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        stop = p;
        return true;
    }

    bool is(const char* word) const
    {
        const auto n = static_cast<std::size_t>(stop - begin);
        if (std::strlen(word) != n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            char c = begin[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    }

    void skipLine()
    {
        while (p < end && *p != '\n') ++p;
    }
};

// The next word must be word.
bool expect(Words& w, const char* word, Problem& problem)
{
    if (w.next() && w.is(word)) return true;
    problem = atLine(w.line, std::string("expected \"") + word + "\"" +
                                 (w.p == w.end ? " before the end of the file"
                                               : ", found " + quoted(w.begin, w.stop)));
    return false;
}

bool numbers(Words& w, float* out, int n, Problem& problem)
{
    for (int i = 0; i < n; ++i) {
        if (!w.next()) {
            problem = atLine(w.line, "a number expected before the end of the file");
            return false;
        }
        if (!parseFloat(w.begin, w.stop, out[i])) {
            problem = atLine(
                w.line, (isNumber(w.begin, w.stop) ? "number out of range " : "malformed number ") +
                            quoted(w.begin, w.stop));
            return false;
        }
    }
    return true;
}

Problem readAscii(const std::string& bytes, Polygons& model)
{
    Welder welder(model, 0);
    Words w{pastByteOrderMark(bytes), bytes.data() + bytes.size()};
    Problem problem;
    std::vector<Point> corners;
    while (w.next()) {
        if (!w.is("solid"))
            return atLine(w.line, "expected \"solid\", found " + quoted(w.begin, w.stop));
        w.skipLine();  // the solid's name
        while (true) {
            if (!w.next())
                return atLine(w.line, "expected \"endsolid\" before the end of the file");
            if (w.is("endsolid")) {
                w.skipLine();
                break;
            }
            if (!w.is("facet"))
                return atLine(
                    w.line, "expected \"facet\" or \"endsolid\", found " + quoted(w.begin, w.stop));
            float n[3];  // read as the form has it, then passed over: the winding gives the normal
            if (!expect(w, "normal", problem) || !numbers(w, n, 3, problem) ||
                !expect(w, "outer", problem) || !expect(w, "loop", problem))
                return problem;
            corners.clear();
            bool more = false;
            while ((more = w.next()) && w.is("vertex")) {
                float v[3];
                if (!numbers(w, v, 3, problem)) return problem;
                corners.push_back({v[0], v[1], v[2]});
            }
            if (!more) return atLine(w.line, "expected \"endloop\" before the end of the file");
            if (!w.is("endloop"))
                return atLine(
                    w.line, "expected \"vertex\" or \"endloop\", found " + quoted(w.begin, w.stop));
            if (corners.size() < 3)
                return atLine(w.line, "a facet of " + std::to_string(corners.size()) + " vertices");
            if (!expect(w, "endfacet", problem)) return problem;
            welder.add(corners.data(), static_cast<int>(corners.size()));
        }
    }
    return {};
}

bool startsWithSolid(const std::string& bytes)
{
    auto i = static_cast<std::size_t>(pastByteOrderMark(bytes) - bytes.data());
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    return bytes.compare(i, 5, "solid") == 0;
}

}  // namespace

Problem readStl(const std::string& bytes, Polygons& model)
{
    std::uint32_t count = 0;
    std::uint64_t binarySize = 0;
    if (bytes.size() >= headerSize) {
        std::memcpy(&count, bytes.data() + 80, sizeof count);
        binarySize = headerSize + std::uint64_t(count) * triangleSize;
        // Many binary files begin with "solid" too: their size tells them apart.
        if (binarySize == bytes.size()) return readBinary(bytes, count, model);
    }
    if (startsWithSolid(bytes)) return readAscii(bytes, model);
    if (bytes.size() < headerSize)
        return "not an STL file: no \"solid\", and " + std::to_string(bytes.size()) +
               " bytes are too few for a binary one (84 at least)";
    return "binary STL of " + std::to_string(bytes.size()) + " bytes whose header counts " +
           std::to_string(count) + " triangles, which take " + std::to_string(binarySize) +
           " bytes";
}
