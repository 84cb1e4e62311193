"""The project's commands behind scripts/view, scripts/screenshot and the other scripts: building
and showing a drawing, private X displays, window waits and the package lists. Standard library
only, so that it runs wherever python3 does.

The modules sit in three layers, and a module imports only from its own layer or those below
(tests/test_layers.py holds it to LAYERS):

- entries: the command line. cli.py picks the entry and reads the settings; view.py,
  view_args.py (view's OPTIONS and how they combine) and entries.py (the others) read the
  arguments with arguments.py's parser and hand them to a mode.
- modes: what an entry does. once, watch_mode, web_mode and memcheck_mode (and live, the watch
  loop) are view's ways of running, shows.py how a build is shown, capture.py view's recordings and vector
  frames; record, vector, screenshot, onxvfb, packages and apt_sources do the other entries'
  work.
- shared: what the modes build on. settings.py (the environment's settings and ROOT),
  request.py (what view was asked), targets.py (the viewer or a drawing built), and the tools:
  the library's module list, building (and the rebuild with the commands a build tree
  recorded, and its precompiled header of a drawing's first includes), dependency files, X
  displays and windows, inotify, ffmpeg, the sanitizers, memcheck, the page server, the stream
  of a recorded program's frames, and the watch loop's warm start (warm.py).

__main__.py, which runs the package, stands above them all."""

LAYERS = {
    "entries": ("cli", "view", "view_args", "entries", "arguments"),
    "modes": ("once", "shows", "watch_mode", "web_mode", "memcheck_mode", "live", "capture",
              "record", "vector", "screenshot", "onxvfb", "packages", "apt_sources"),
    "shared": ("settings", "request", "targets", "failure", "build", "recorded", "pch", "depends",
               "web", "web_server", "inotify", "encode", "nut_stream", "frame_stream",
               "frame_times", "program_clock", "outputs", "processes", "sanitize",
               "sanitizer_report", "memcheck", "memcheck_report", "xserver", "xwindows",
               "modules", "hints", "png", "warm"),
}
