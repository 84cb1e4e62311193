"""The package lists and installing what is missing of them."""
import pytest

from run import packages
from run.failure import Failure
from run.packages import parse_lists, wanted

SAMPLE = """\
# header comment
run: building and showing
    g++ make   # the compiler
    cmake

test: the tests
\tlibgtest-dev g++
"""


def test_lists_with_their_purposes_and_packages():
    lists = parse_lists(SAMPLE)
    assert {name: (l.purpose, l.packages) for name, l in lists.items()} == {
        "run": ("building and showing", ["g++", "make", "cmake"]),
        "test": ("the tests", ["libgtest-dev", "g++"]),
    }


@pytest.mark.parametrize("text, message", [
    ("    g++\nrun: x\n    make\n", "packages:1: packages before the first list"),
    ("run:\n    g++\n", "packages:1: the list run does not say what it is for"),
    ("run: # only a comment\n    g++\n", "packages:1: the list run does not say what it is for"),
    ("run g++\n", "packages:1: a list starts with NAME: what it is for"),
    ("run: a\n    g++\nrun: b\n    make\n", "packages:3: the list run is written twice"),
    ("run: a\n    g++\ntest: b\n", "packages: the list test has no packages"),
])
def test_mistakes_name_their_line(text, message):
    with pytest.raises(ValueError) as caught:
        parse_lists(text)
    assert str(caught.value) == message


def test_the_project_lists():
    lists = packages.read_lists()
    assert {"run", "test", "bench", "windows", "web"} <= set(lists)
    # The tests of this program run with Debian's python3 and pytest.
    assert "python3-pytest" in lists["test"].packages
    # Each package is in one list, so that each fact has one home.
    every = [p for l in lists.values() for p in l.packages]
    assert sorted(every) == sorted(set(every))


def test_wanted_joins_lists_in_order_and_names_unknown_ones():
    lists = parse_lists(SAMPLE)
    assert wanted(lists, ["test", "run"]) == ["libgtest-dev", "g++", "make", "cmake"]
    with pytest.raises(Failure) as caught:
        wanted(lists, ["run", "gui", "web"])
    assert caught.value.status == 2
    assert caught.value.message.startswith("no package list gui, web;")


@pytest.fixture(autouse=True)
def root(monkeypatch):
    monkeypatch.setattr(packages.os, "geteuid", lambda: 0)


class Apt:
    """apt-get and dpkg as the installer sees them: what is installed, and what an install of
    a package brings (all but the broken ones)."""

    def __init__(self, installed, broken=(), update_status=0):
        self.present = set(installed)
        self.broken = set(broken)
        self.update_status = update_status
        self.commands = []
        self.queries = 0  # of dpkg, each of which reads its whole status file

    def run(self, command):
        self.commands.append(command)
        if "update" in command:
            return self.update_status
        self.present |= {p for p in command[command.index("--no-install-recommends") + 1:]
                         if p not in self.broken}
        return 1 if self.broken else 0

    def check(self, names):
        self.queries += 1
        return self.present & set(names)

    def verbs(self):
        return [next(v for v in ("update", "install") if v in c) for c in self.commands]


def install(apt, names):
    packages.install(names, "the list run", run=apt.run, check=apt.check)


def test_nothing_missing_runs_no_apt(capsys):
    apt = Apt(installed=["g++", "make"])
    install(apt, ["g++", "make"])
    assert apt.commands == [] and capsys.readouterr().out == ""
    assert apt.queries == 1


def test_the_missing_ones_after_one_update(capsys):
    apt = Apt(installed=["g++"])
    install(apt, ["g++", "make", "cmake"])
    assert apt.verbs() == ["update", "install"]
    assert apt.commands[1][-2:] == ["make", "cmake"]
    assert "DEBIAN_FRONTEND=noninteractive" in apt.commands[1]
    assert capsys.readouterr().out == "Installing: make cmake\n"
    assert apt.queries == 2  # what is missing, then what still is


def test_packages_that_do_not_install_fail_by_name():
    apt = Apt(installed=["g++"], broken=["wine64"])
    with pytest.raises(Failure) as caught:
        install(apt, ["g++", "wine64", "make"])
    assert caught.value.message == "apt-get could not install wine64, of the list run"
    assert "make" in apt.present


def test_a_failed_update_installs_nothing_and_fails():
    apt = Apt(installed=[], update_status=100)
    with pytest.raises(Failure, match="could not install make"):
        install(apt, ["make"])
    assert apt.verbs() == ["update"]


def test_no_root_and_no_sudo_fails(monkeypatch):
    monkeypatch.setattr(packages.os, "geteuid", lambda: 1000)
    monkeypatch.setattr(packages.shutil, "which", lambda name: None)
    with pytest.raises(Failure, match="not root and no sudo"):
        install(Apt(installed=[]), ["make"])
    monkeypatch.setattr(packages.shutil, "which", lambda name: "/usr/bin/sudo")
    apt = Apt(installed=[])
    install(apt, ["make"])
    assert all(command[0] == "sudo" for command in apt.commands)


def test_dpkg_knows_what_is_installed():
    # dpkg itself is installed wherever apt-get is; a made-up name is not.
    assert packages.installed(["dpkg", "no-such-package-orvandel"]) == {"dpkg"}
