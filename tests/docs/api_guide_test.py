"""The API guide checker on small fixtures: each case edits a copy of a guide and headers that
agree, and names the lines the checker must give for it."""
import os
import pathlib
import shutil
import sys

import pytest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import api_guide  # noqa: E402

FIXTURES = HERE / "fixtures"
HEADERS = ["shapes.h", "shapes.inl", "other.h"]
CLANG = os.environ.get("ORVANDEL_CLANGXX", "clang++")


@pytest.fixture
def tree(tmp_path):
    for name in os.listdir(FIXTURES):
        shutil.copy(FIXTURES / name, tmp_path / name)
    return tmp_path


def edit(tree, name, old, new):
    path = tree / name
    text = path.read_text()
    assert text.count(old) == 1, f"{old!r} is not once in {name}"
    path.write_text(text.replace(old, new))


def at(tree, name, text):
    """file:line of the first line of a fixture that holds text."""
    lines = (tree / name).read_text().splitlines()
    return f"{name}:{next(n for n, line in enumerate(lines, 1) if text in line)}"


def problems(tree):
    return api_guide.check(str(tree), "guide.md", HEADERS, CLANG)[1]


def test_guide_and_headers_that_agree_give_no_problem_and_every_declaration(tree):
    decls, found = api_guide.check(str(tree), "guide.md", HEADERS, CLANG)
    assert found == []
    assert sorted(d.text for d in decls) == sorted([
        "Spot { float x, y; std::int16_t marks[4] }",
        "enum : int { spotSmall = 1, spotLarge = 2 }",
        "const int spotLimit = 8",
        "extern int spotCount",
        "void drawSpot(Spot s)",
        "void drawSpot(Spot s, float size)",
        "float spotArea(float radius)",
        "void drawRing(float r)",
    ])
    assert {d.header for d in decls} == {"shapes.h", "other.h"}


# (what changes, the edits as (file, old, new), the lines expected as a function of the tree)
CASES = [
    ("a missing row",
     [("guide.md", "| `extern int spotCount` | The spots so far. |  |\n", "")],
     lambda t: [f"{at(t, 'shapes.h', 'spotCount')}: `extern int spotCount` has no row in "
                "guide.md under '## shapes.h'"]),
    ("a stale row",
     [("guide.md", "| `float spotArea", "| `void eraseSpot(Spot s)` | Gone. |  |\n| `float spotArea")],
     lambda t: [f"{at(t, 'guide.md', 'eraseSpot')}: shapes.h: the row `void eraseSpot(Spot s)` "
                "names no declaration of the header"]),
    ("a parameter's type changed in the header",
     [("shapes.h", "Spot s, float size", "Spot s, double size")],
     lambda t: [f"{at(t, 'guide.md', 'float size')}: shapes.h: the row "
                "`void drawSpot(Spot s, float size)` differs from its declaration, "
                f"{at(t, 'shapes.h', 'double size')}: `void drawSpot(Spot s, double size)`"]),
    ("a parameter renamed in the guide",
     [("guide.md", "spotArea(float radius)", "spotArea(float r)")],
     lambda t: [f"{at(t, 'guide.md', 'spotArea')}: shapes.h: the row `float spotArea(float r)` "
                f"differs from its declaration, {at(t, 'shapes.h', 'spotArea')}: "
                "`float spotArea(float radius)`"]),
    ("a return type changed in the header",
     [("shapes.h", "void drawSpot(Spot s);", "int drawSpot(Spot s);")],
     lambda t: [f"{at(t, 'guide.md', 'drawSpot(Spot s)')}: shapes.h: the row "
                "`void drawSpot(Spot s)` differs from its declaration, "
                f"{at(t, 'shapes.h', 'drawSpot(Spot s)')}: `int drawSpot(Spot s)`"]),
    ("an overload without its row",
     [("shapes.h", "void drawSpot(Spot s);", "void drawSpot(Spot s);\nvoid drawSpot(Spot* s);")],
     lambda t: [f"{at(t, 'shapes.h', 'Spot* s')}: `void drawSpot(Spot* s)` has no row in "
                "guide.md under '## shapes.h'"]),
    ("an overload's row written twice for the other",
     [("guide.md", "`void drawSpot(Spot s, float size)`", "`void drawSpot(Spot s)`")],
     lambda t: [f"{at(t, 'shapes.h', 'float size')}: `void drawSpot(Spot s, float size)` has no "
                "row in guide.md under '## shapes.h'"]),
    ("a field added to a record",
     [("shapes.h", "float x, y;", "float x, y, z;")],
     lambda t: [f"{at(t, 'guide.md', '`Spot`')}: shapes.h: the row "
                "`Spot { float x, y; std::int16_t marks[4] }` differs from its declaration, "
                f"{at(t, 'shapes.h', 'struct Spot')}: "
                "`Spot { float x, y, z; std::int16_t marks[4] }`"]),
    ("an enumerator's value changed",
     [("shapes.h", "spotLarge = 2", "spotLarge = 3")],
     lambda t: [f"{at(t, 'guide.md', 'spotLarge')}: shapes.h: the row "
                "`enum : int { spotSmall = 1, spotLarge = 2 }` differs from its declaration, "
                f"{at(t, 'shapes.h', 'spotLarge')}: "
                "`enum : int { spotSmall = 1, spotLarge = 3 }`"]),
    ("a constant's value changed",
     [("shapes.h", "spotLimit = 8", "spotLimit = 9")],
     lambda t: [f"{at(t, 'guide.md', 'spotLimit')}: shapes.h: the row `const int spotLimit = 8` "
                f"differs from its declaration, {at(t, 'shapes.h', 'spotLimit')}: "
                "`const int spotLimit = 9`"]),
    ("a function defined in the .inl alone belongs to the header that includes it",
     [("shapes.inl", "\ninline float spotArea", "\ninline float spotWidth(Spot s) { return s.x; }\n"
       "inline float spotArea")],
     lambda t: [f"{at(t, 'shapes.inl', 'spotWidth')}: `float spotWidth(Spot s)` has no row in "
                "guide.md under '## shapes.h'"]),
    ("a row left under the header its declaration moved from",
     [("other.h", "void drawRing(float r);\n", ""),
      ("shapes.h", "void drawSpot(Spot s);", "void drawSpot(Spot s);\nvoid drawRing(float r);")],
     lambda t: [f"{at(t, 'guide.md', 'drawRing')}: the row `void drawRing(float r)` is under "
                f"'## other.h', but {at(t, 'shapes.h', 'drawRing')} declares it: move the row to "
                "'## shapes.h'"]),
    ("a first cell of two code spans",
     [("guide.md", "`extern int spotCount`", "`extern int spotCount`, `spotLimit`")],
     lambda t: [f"{at(t, 'guide.md', 'spotCount')}: shapes.h: the row's first cell, "
                "`extern int spotCount`, `spotLimit`, is not one declaration in backticks",
                f"{at(t, 'shapes.h', 'spotCount')}: `extern int spotCount` has no row in "
                "guide.md under '## shapes.h'"]),
    ("a table of declarations outside a header's section",
     [("guide.md", "Prose only.", "| Operation | What |\n|---|---|\n| `void drawRing(float r)` | x |")],
     lambda t: [f"{at(t, 'guide.md', '| Operation | What |')}: a table of declarations under "
                "'## Elsewhere', which is no header's section"]),
    ("whitespace that separates no words is free",
     [("guide.md", "`void drawSpot(Spot s, float size)`", "`void  drawSpot( Spot s ,float size )`")],
     lambda t: []),
]


@pytest.mark.parametrize("edits, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_each_disagreement_is_one_line_naming_header_declaration_and_row(tree, edits, expected):
    for name, old, new in edits:
        edit(tree, name, old, new)
    assert problems(tree) == expected(tree)


def test_the_command_exits_1_with_the_lines_and_a_count(tree, capsys):
    edit(tree, "guide.md", "| `extern int spotCount` | The spots so far. |  |\n", "")
    assert api_guide.main(["--root", str(tree), "--guide", "guide.md", "--clang", CLANG]
                          + HEADERS) == 1
    out, err = capsys.readouterr()
    assert out.splitlines() == [f"{at(tree, 'shapes.h', 'spotCount')}: `extern int spotCount` "
                                "has no row in guide.md under '## shapes.h'"]
    assert err == "api_guide: 1 disagreement between guide.md and the headers\n"


@pytest.mark.parametrize("change, message", [
    (lambda t: (t / "guide.md").unlink(), "api_guide: guide.md: No such file or directory"),
    (lambda t: (t / "other.h").unlink(), "api_guide: other.h: no such header under {tree}"),
    (lambda t: edit(t, "other.h", "float r);", "float r"),
     "api_guide: {clang} could not parse the headers"),
], ids=["a missing guide", "a missing header", "a header that does not parse"])
def test_bad_input_is_one_message_and_exit_2(tree, capsys, change, message):
    change(tree)
    assert api_guide.main(["--root", str(tree), "--guide", "guide.md", "--clang", CLANG]
                          + HEADERS) == 2
    err = capsys.readouterr().err
    assert err.splitlines()[-1] == message.format(tree=tree, clang=CLANG)
    assert "Traceback" not in err


def test_a_missing_clang_is_named(tree, capsys):
    assert api_guide.main(["--root", str(tree), "--guide", "guide.md", "--clang",
                           "no-such-clang++"] + HEADERS) == 2
    assert capsys.readouterr().err == ("api_guide: no-such-clang++: not found; install clang "
                                       "(the test list of scripts/packages)\n")
