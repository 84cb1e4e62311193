"""What the watch loop makes of the changes to the files a build read, once they settled: a save
builds again, a file gone is waited for and its return builds, and nothing builds while the
drawing itself is gone."""
from run.live import Loop

# Each step: what happens to the files, then whether the loop builds and what it says.
STEPS = [
    ("save colour.h", True, "view: colour.h changed; building again"),
    ("delete colour.h", False, "view: colour.h is gone; waiting for it to come back"),
    # The drawing may no longer include it: a save builds, and the header is not told again.
    ("save drawing.cpp", True, "view: drawing.cpp changed; building again"),
    ("write colour.h", True, "view: colour.h is back; building again"),
    ("delete drawing.cpp colour.h", False,
     "view: colour.h, drawing.cpp are gone; waiting for them to come back"),
    ("write colour.h", False, ""),  # no build without the drawing
    ("write drawing.cpp", True, "view: drawing.cpp is back; building again"),
    # An editor's save that deletes the file and writes it again settles as a save.
    ("delete drawing.cpp, write drawing.cpp", True, "view: drawing.cpp changed; building again"),
    ("write unwatched.h, delete unwatched.h", False, ""),
]


def test_the_loop_tells_files_gone_and_back(tmp_path, capsys):
    drawing, header = tmp_path / "drawing.cpp", tmp_path / "colour.h"
    for path in (drawing, header):
        path.write_text("")
    loop = Loop(build=lambda: None, watched=lambda: ({tmp_path}, set()),
                wanted=lambda path: True, shown=None, sources=lambda: {drawing, header},
                drawing=drawing)
    for step, builds, said in STEPS:
        changed = set()
        for action in step.split(", "):
            verb, *names = action.split()
            for name in names:
                path = tmp_path / name
                if verb == "delete":
                    path.unlink()
                else:
                    path.write_text(verb)
                changed.add(path)
        assert loop.settled(changed) == builds, step
        assert capsys.readouterr().out.splitlines() == ([said] if said else []), step


def test_the_viewer_s_loop_builds_on_a_save_not_on_a_deletion(tmp_path, capsys):
    kept, deleted = tmp_path / "kept.cpp", tmp_path / "deleted.cpp"
    kept.write_text("")
    loop = Loop(build=lambda: None, watched=lambda: ({tmp_path}, set()),
                wanted=lambda path: True, shown=None)
    assert not loop.settled({deleted})
    assert loop.settled({deleted, kept})
    assert capsys.readouterr().out == "view: kept.cpp changed; building again\n"
