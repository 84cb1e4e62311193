"""Entry point for `python3 scripts/run ENTRY ...`: the folder is run as a package."""
import pathlib
import sys

# Run as a folder, Python puts the folder itself first on the path; the package needs its parent.
sys.path[0] = str(pathlib.Path(__file__).resolve().parent.parent)

from run.cli import main  # noqa: E402

sys.exit(main(sys.argv[1:]))
