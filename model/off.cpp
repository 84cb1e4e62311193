// OFF: a header line (OFF, or COFF with vertex colours), the counts, a vertex a line and a face a
// line, "#" starting a comment anywhere. Colours of vertices and faces are read past.
#include "model/polygons.h"

#include <cstdint>

namespace {

// The file's lines without comments, those left blank passed over; words taken one at a time.
struct Lines {
    const char* p;
    const char* end;
    int line = 0;
    const char* wordsAt = nullptr;
    const char* wordsEnd = nullptr;

    // The next line that has words; false at the end of the file.
    bool next()
    {
        while (p < end) {
            const char* stop = p;
            while (stop < end && *stop != '\n') ++stop;
            ++line;
            const char* hash = p;
            while (hash < stop && *hash != '#') ++hash;
            wordsAt = p;
            wordsEnd = hash;
            p = stop < end ? stop + 1 : stop;
            while (wordsAt < wordsEnd && isBlank(*wordsAt)) ++wordsAt;
            if (wordsAt < wordsEnd) return true;
        }
        return false;
    }

    // The line's next word; false when none is left.
    bool word(const char*& begin, const char*& stop)
    {
        while (wordsAt < wordsEnd && isBlank(*wordsAt)) ++wordsAt;
        if (wordsAt == wordsEnd) return false;
        begin = wordsAt;
        while (wordsAt < wordsEnd && !isBlank(*wordsAt)) ++wordsAt;
        stop = wordsAt;
        return true;
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
};

bool isWord(const char* begin, const char* end, const char* word)
{
    const std::string w(begin, end);
    return w == word;
}

// The line's next word as a count or index, 0 or more; range says what it must stay within, for
// the message when it is too large.
bool count(Lines& lines, const char* what, int& value, Problem& problem,
           const std::string& range = {})
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!lines.word(begin, end)) {
        problem = atLine(lines.line, std::string(what) + " missing");
        return false;
    }
    const Integer read = parseInt(begin, end, value);
    if (read == Integer::malformed || *begin == '-') {
        problem = atLine(lines.line, std::string("malformed ") + what + " " + quoted(begin, end));
        return false;
    }
    if (read == Integer::outOfRange) {
        problem = atLine(lines.line,
                         std::string(what) + " " + shown(begin, end) + " out of range" + range);
        return false;
    }
    return true;
}

// The rest of the line must be numbers (colours, read past).
bool onlyNumbers(Lines& lines, Problem& problem)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    while (lines.word(begin, end)) {
        if (!isNumber(begin, end)) {
            problem = atLine(lines.line, "malformed number " + quoted(begin, end));
            return false;
        }
    }
    return true;
}

}  // namespace

Problem readOff(const std::string& bytes, Polygons& model)
{
    Lines lines{pastByteOrderMark(bytes), bytes.data() + bytes.size()};
    Problem problem;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!lines.next()) return "no OFF header";
    lines.word(begin, end);
    if (!isWord(begin, end, "OFF") && !isWord(begin, end, "COFF"))
        return atLine(lines.line,
                      "not an OFF header: " + quoted(begin, end) + " (reads OFF and COFF)");
    // The counts may follow on the header's own line.
    if (lines.wordsAt == lines.wordsEnd || !lines.word(begin, end)) {
        if (!lines.next()) return atLine(lines.line, "the counts missing");
    } else {
        lines.wordsAt = begin;
    }
    int vertices = 0;
    int faces = 0;
    int edges = 0;
    if (!count(lines, "vertex count", vertices, problem) ||
        !count(lines, "face count", faces, problem) || !count(lines, "edge count", edges, problem))
        return problem;
    // Nothing is set aside for the counts until the data is there: a vertex line takes 6 bytes
    // at least ("0 0 0\n"), a face line 8 ("3 0 1 2\n").
    const std::uint64_t least = std::uint64_t(vertices) * 6 + std::uint64_t(faces) * 8;
    if (least > bytes.size())
        return atLine(lines.line, "the counts promise " + std::to_string(vertices) +
                                      " vertices and " + std::to_string(faces) +
                                      " faces, more than " + std::to_string(bytes.size()) +
                                      " bytes can hold");
    model.positions.reserve(std::size_t(vertices));
    model.faceStarts.reserve(std::size_t(faces));
    for (int v = 0; v < vertices; ++v) {
        if (!lines.next())
            return atLine(lines.line, "the file ends after " + std::to_string(v) + " of " +
                                          std::to_string(vertices) + " vertices");
        float xyz[3];
        for (float& c : xyz) {
            if (!lines.word(begin, end)) return atLine(lines.line, "a vertex needs 3 numbers");
            if (!parseFloat(begin, end, c))
                return atLine(lines.line, (isNumber(begin, end) ? "number out of range "
                                                                : "malformed number ") +
                                              quoted(begin, end));
        }
        if (!onlyNumbers(lines, problem)) return problem;
        model.positions.push_back({xyz[0], xyz[1], xyz[2]});
    }
    for (int f = 0; f < faces; ++f) {
        if (!lines.next())
            return atLine(lines.line, "the file ends after " + std::to_string(f) + " of " +
                                          std::to_string(faces) + " faces");
        int corners = 0;
        if (!count(lines, "corner count", corners, problem)) return problem;
        if (corners < 3)
            return atLine(lines.line, "a face of " + std::to_string(corners) + " corners");
        model.faceStarts.push_back(static_cast<int>(model.corners.size()));
        for (int k = 0; k < corners; ++k) {
            int index = 0;
            const std::string range = ": " + std::to_string(vertices) + " vertices";
            if (!count(lines, "vertex index", index, problem, range)) return problem;
            if (index >= vertices)
                return atLine(lines.line,
                              "vertex index " + std::to_string(index) + " out of range" + range);
            model.corners.push_back({index, -1});
        }
        if (!onlyNumbers(lines, problem)) return problem;
    }
    if (lines.next())
        return atLine(lines.line, "more than the " + std::to_string(faces) + " faces counted");
    return {};
}
