// Every kind of bad file gets a message that names the file (and the line, in a text format),
// and leaves the record empty.
#include "model/polygons.h"
#include "model_files.h"

#include <cstdint>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace modeltest;

namespace {

// The file name's extension picks the reader. The message is compared with the path and ": " put
// before it.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* message;  // after "<path>: "
};

// An 80-byte zero header, then the triangle count in the machine's byte order, then triangle
// records of 12 floats plus 2 bytes (50 bytes each). The count and the records written are
// separate, so the header can lie. For example binaryStl(3, 2, 0) is 80 + 4 + 2 * 50 = 184 bytes,
// while 3 triangles need 84 + 150 = 234.
std::string binaryStl(std::uint32_t count, std::size_t triangles, float first)
{
    std::string bytes(80, '\0');
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (std::size_t t = 0; t < triangles; ++t) {
        // A normal of (0, 0, 1) and corners (first, 0, 0), (1, 0, 0), (0, 1, 0). nan.stl puts NaN
        // in the first corner's x.
        float values[12] = {0, 0, 1, first, 0, 0, 1, 0, 0, 0, 1, 0};
        bytes.append(reinterpret_cast<const char*>(values), sizeof values);
        bytes.append(2, '\0');
    }
    return bytes;
}

const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
const std::string stlStart = "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n";

// Expected texts, each after "<path>: ". In promises.off the 24 bytes are the whole file, 4 + 14 +
// 6. Indices past an int must still be reported by their written value, as for 99999999999. Both
// the OFF negative index and the OBJ index 0 are reported as malformed rather than out of range.
const BadFile badFiles[] = {
    // Any format.
    {"empty.obj", "", "empty file"},
    {"comments.obj", "# nothing but this\n\n", "no faces"},
    {"model.ply", "ply\n", "not a model file by its name: reads .obj, .stl and .off"},
    // OBJ: numbers tinyobjloader would take, indices it would let pass, junk it would skip.
    {"nan.obj", triangle + "v nan 0 0\nf 1 2 3\n", "line 4: malformed number \"nan\""},
    {"inf.obj", "v 0 0 0\nv 1 0 inf\n", "line 2: malformed number \"inf\""},
    {"two_points.obj", "v 1.5.5 0 0\n", "line 1: malformed number \"1.5.5\""},
    {"huge.obj", triangle + "v 1e39 0 0\nf 1 2 3\n", "line 4: coordinate out of range"},
    {"long_exponent.obj", "v 1e00001 0 0\n", "line 1: malformed number \"1e00001\""},
    {"too_few.obj", "v 0 0\n", "line 1: a vertex with 2 numbers"},
    {"beyond.obj", triangle + "f 1 2 4\n", "line 4: vertex index 4 out of range: 3 in the file"},
    {"before.obj", triangle + "f -1 -2 -4\n",
     "line 4: vertex index -4 out of range: 3 defined before it"},
    {"normal_beyond.obj", triangle + "vn 0 0 1\nf 1//1 2//1 3//2\n",
     "line 5: normal index 2 out of range: 1 in the file"},
    {"index_zero.obj", triangle + "f 0 1 2\n", "line 4: malformed index \"0\""},
    // Indices past an int are out of range, as any past the count.
    {"largest.obj", triangle + "f 1 2 2147483647\n",
     "line 4: vertex index 2147483647 out of range: 3 in the file"},
    {"past_int.obj", triangle + "f 1 2/99999999999 3\n",
     "line 4: texture coordinate index 99999999999 out of range: 0 in the file"},
    {"before_int.obj", triangle + "f -1 -2 -2147483648\n",
     "line 4: vertex index -2147483648 out of range: 3 defined before it"},
    {"corner.obj", triangle + "f 1/1/1/1 2 3\n", "line 4: malformed corner \"1/1/1/1\""},
    {"two_corners.obj", triangle + "f 1 2\n", "line 4: a face of 2 corners"},
    {"trailing.obj", triangle + "f 1 2 3 # note\n", "line 4: malformed index \"#\""},
    {"statement.obj", "vertex 0 0 0\n", "line 1: not an OBJ statement: \"vertex\""},
    {"junk.obj", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
     "line 1: not an OBJ statement: \"\\x89PNG\""},
    {"nul.obj", std::string("v 0 0 0\nv 1\0 0 0\n", 17), "line 2: not text (byte \"\\x00\")"},
    // STL.
    {"count.stl", binaryStl(3, 2, 0),
     "binary STL of 184 bytes whose header counts 3 triangles, which take 234 bytes"},
    {"nan.stl", binaryStl(1, 1, std::nanf("")),
     "triangle 1: a value out of range (NaN or infinite)"},
    {"short.stl", "\x01\x02\x03",
     "not an STL file: no \"solid\", and 3 bytes are too few for a binary one (84 at least)"},
    {"ascii_number.stl", stlStart + "vertex 1 0 0.0.1\n", "line 5: malformed number \"0.0.1\""},
    {"ascii_nan.stl", stlStart + "vertex nan 0 0\n", "line 5: malformed number \"nan\""},
    {"ascii_range.stl", stlStart + "vertex 1e39 0 0\n", "line 5: number out of range \"1e39\""},
    {"ascii_cut.stl", stlStart + "vertex 1 0 0\n",
     "line 5: expected \"endloop\" before the end of the file"},
    {"ascii_word.stl", "solid s\nfacet normal 0 0 1\nouter lop\n",
     "line 3: expected \"loop\", found \"lop\""},
    {"ascii_junk.stl", "solid \xff\xfe\n\x01\x02\x03\x04",
     "line 2: expected \"facet\" or \"endsolid\", found \"\\x01\\x02\\x03\\x04\""},
    // OFF.
    {"promises.off", "OFF\n100000000 1 0\n0 0 0\n",
     "line 2: the counts promise 100000000 vertices and 1 faces, more than 24 bytes can hold"},
    {"header.off", "PLY\n3 1 0\n", "line 1: not an OFF header: \"PLY\" (reads OFF and COFF)"},
    {"number.off", "OFF\n3 1 0\n0 0 0\n1 0 x\n0 1 0\n3 0 1 2\n", "line 4: malformed number \"x\""},
    {"nan.off", "OFF\n3 1 0\n0 0 0\n1 0 NaN\n0 1 0\n3 0 1 2\n", "line 4: malformed number \"NaN\""},
    {"index.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
     "line 6: vertex index 3 out of range: 3 vertices"},
    {"index_past_int.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2147483648\n",
     "line 6: vertex index 2147483648 out of range: 3 vertices"},
    {"count_past_int.off", "OFF\n3 99999999999 0\n", "line 2: face count 99999999999 out of range"},
    {"negative.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n",
     "line 6: malformed vertex index \"-1\""},
    {"cut.off", "OFF\n4 1 0\n0.0 0.0 0.0\n1.0 0.0 0.0\n0.0 1.0 0.0\n",
     "line 5: the file ends after 3 of 4 vertices"},
    {"extra.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 2\n",
     "line 7: more than the 1 faces counted"},
};

TEST(BadFiles, EachGetsItsMessageAndAnEmptyRecord)
{
    for (const BadFile& bad : badFiles) {
        const std::string path = write(bad.name, bad.bytes);
        Loaded l;
        // Non-zero counts before loading, so the checks below prove a failure resets them.
        l.smooth->vertexCount = 7;
        l.smooth->faceCount = 7;
        l.result = loadSmoothMesh(path, *l.smooth);
        EXPECT_FALSE(l.result.ok) << bad.name;
        // Exact equality, not a prefix: nothing may follow the expected text.
        EXPECT_EQ(l.result.message, path + ": " + bad.message);
        EXPECT_EQ(l.smooth->vertexCount, 0) << bad.name;
        EXPECT_EQ(l.smooth->faceCount, 0) << bad.name;

        // The flat record goes through the same readers.
        auto mesh = std::make_unique<Mesh>();
        // The flat record must fail with the identical message.
        EXPECT_EQ(loadMesh(path, *mesh).message, path + ": " + bad.message);
    }
}

TEST(BadFiles, PathsThatAreNoReadableFile)
{
    const std::string missing = folder() + "/missing.obj";
    // The message carries the system's error text for a missing file.
    EXPECT_EQ(loadSmooth(missing).result.message, missing + ": No such file or directory");

    const std::string directory = folder() + "/folder.obj";
    // A real directory named like a model file, which must be refused by its type.
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    EXPECT_EQ(loadSmooth(directory).result.message,
              directory + ": is a directory, not a model file");

    // Neither waited for nor read: a FIFO with no writer, a device that never ends.
    const std::string fifo = folder() + "/fifo.obj";
    // Opening a FIFO with no writer for reading blocks, so the expected message shows the loader
    // refuses it by its type before opening it to read.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(loadSmooth(fifo).result.message, fifo + ": is a FIFO, not a model file");
    const std::string zero = folder() + "/zero.stl";
    // The link is followed: the message names the device /dev/zero, which would never reach an end
    // if read.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    EXPECT_EQ(loadSmooth(zero).result.message, zero + ": is a device, not a model file");

    // Larger than any model the records hold, refused by its size: a sparse file, never written.
    const std::string huge = write("huge.off", "OFF\n");
    // truncate makes a sparse file one byte over modelFileLimit. The message shows that limit is
    // 134217728, so the file is 134217729 bytes.
    ASSERT_EQ(truncate(huge.c_str(), modelFileLimit + 1), 0);
    EXPECT_EQ(
        loadSmooth(huge).result.message,
        huge + ": 134217729 bytes, more than a model that fits a mesh needs (134217728 at most)");

    // A file that opens but cannot be read, even by root: the process's own memory at 0.
    const std::string unreadable = folder() + "/memory.stl";
    ASSERT_EQ(symlink("/proc/self/mem", unreadable.c_str()), 0);
    // Reading the process's memory at offset 0 fails, and the loader passes on the system's text
    // for that error.
    EXPECT_EQ(loadSmooth(unreadable).result.message, unreadable + ": Input/output error");

    // Root passes file permission checks, so the denied case is only checked for other users.
    if (geteuid() != 0) {
        const std::string locked = write("locked.off", "OFF\n");
        // Mode 0 removes all permissions, so opening the file fails.
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        EXPECT_EQ(loadSmooth(locked).result.message, locked + ": Permission denied");
    }
}

}  // namespace
