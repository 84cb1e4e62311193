"""The program's modules in the layers of run.LAYERS: each imports on its own, and none imports
one of a layer above its own, nor hides an import inside a function."""
import ast
import subprocess
import sys

import pytest

from conftest import SCRIPTS
import run

PACKAGE = SCRIPTS / "run"
LAYER_OF = {module: depth for depth, modules in enumerate(reversed(run.LAYERS.values()))
            for module in modules}
NAMES = list(run.LAYERS)[::-1]  # from the bottom up


def modules():
    return sorted(path.stem for path in PACKAGE.glob("*.py") if not path.stem.startswith("__"))


def test_every_module_is_in_one_layer():
    listed = [module for layer in run.LAYERS.values() for module in layer]
    assert sorted(listed) == modules()


def imports(tree):
    """The package's modules that the tree imports, each with whether it is at the top level."""
    top = set(tree.body)
    for node in ast.walk(tree):
        if not isinstance(node, ast.ImportFrom):
            if isinstance(node, ast.Import):
                for alias in node.names:
                    if alias.name.startswith("run."):
                        yield alias.name.split(".")[1], node in top
            continue
        if node.level == 0 and not (node.module or "").startswith("run"):
            continue
        module = (node.module or "").removeprefix("run").lstrip(".")
        if module:
            yield module.split(".")[0], node in top
        else:  # from . import a, b
            for alias in node.names:
                yield alias.name, node in top


@pytest.mark.parametrize("module", modules())
def test_a_module_imports_only_its_layer_and_those_below(module):
    tree = ast.parse((PACKAGE / f"{module}.py").read_text())
    for imported, at_top in imports(tree):
        assert at_top, f"{module} imports {imported} inside a function"
        assert LAYER_OF[imported] <= LAYER_OF[module], (
            f"{module} ({NAMES[LAYER_OF[module]]}) imports {imported} "
            f"({NAMES[LAYER_OF[imported]]})")


@pytest.mark.parametrize("module", modules())
def test_a_module_imports_on_its_own(module):
    imported = subprocess.run([sys.executable, "-c", f"import run.{module}"], cwd=SCRIPTS,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert imported.returncode == 0, imported.stdout


def test_the_check_sees_a_function_local_import_and_one_from_above():
    tree = ast.parse("from . import build\n"
                     "def later():\n    from .view import main\n")
    assert list(imports(tree)) == [("build", True), ("view", False)]
