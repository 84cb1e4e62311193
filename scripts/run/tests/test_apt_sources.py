"""deb-src entries made from an apt configuration's deb sources."""
import textwrap

from run import apt_sources

SOURCES_LIST = """\
# the main archive
deb http://deb.example.org/debian bookworm main contrib
  deb [arch=amd64 signed-by=/usr/share/keyrings/x.gpg] http://deb.example.org/debian bookworm-updates main
deb-src http://deb.example.org/debian bookworm main
#deb http://commented.example.org/debian bookworm main
debian http://not-a-deb-line.example.org/
"""

ARCHIVE_SOURCES = """\
# stanzas as apt writes them
Types: deb deb-src
URIs: http://deb.example.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://only-sources.example.org/debian
Suites: bookworm
Components: main

types: deb
uris: http://lower.example.org/debian
suites: stable
components: main non-free
enabled: No

Types: deb
# a comment inside a stanza
URIs: http://keyed.example.org/debian
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGRkZ
 -----END PGP PUBLIC KEY BLOCK-----
X-Repolib-Name: keyed

Types: deb
Suites: stable
Components: main
"""

LAST_SOURCES = """\
Types: debian deb
URIs: http://last.example.org/debian
Suites: trixie
Components: main
Enabled: yes"""


def configuration(root):
    parts = root / "sources.list.d"
    parts.mkdir(parents=True)
    (root / "sources.list").write_text(SOURCES_LIST)
    (parts / "extra.list").write_text("deb\thttp://extra.example.org/debian stable main\n")
    (parts / "ignored.list.disabled").write_text("deb http://ignored.example.org/ stable main\n")
    (parts / "archive.sources").write_text(ARCHIVE_SOURCES)
    (parts / "zz-last.sources").write_text(LAST_SOURCES)  # no newline at its end
    (parts / "off.sources.disabled").write_text("Types: deb\nURIs: http://off.example.org/\n")


def test_one_line_and_deb822_entries_become_deb_src(tmp_path):
    configuration(tmp_path / "etc")
    apt_sources.write(tmp_path / "out", tmp_path / "etc")
    assert (tmp_path / "out" / "sources.list").read_text() == textwrap.dedent("""\
        deb-src http://deb.example.org/debian bookworm main contrib
        deb-src [arch=amd64 signed-by=/usr/share/keyrings/x.gpg] http://deb.example.org/debian bookworm-updates main
        deb-src http://extra.example.org/debian stable main
        """)
    # Stanzas without deb, switched off or without URIs are left out; an embedded key keeps
    # its continuation lines.
    assert (tmp_path / "out" / "sources.list.d" / "archive.sources").read_text() == (
        "Types: deb-src\nURIs: http://deb.example.org/debian\nSuites: bookworm bookworm-updates\n"
        "Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n"
        "Types: deb-src\nURIs: http://keyed.example.org/debian\nSuites: stable\n"
        "Components: main\nSigned-By: \n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n"
        " mQINBGRkZ\n -----END PGP PUBLIC KEY BLOCK-----\n\n"
        "Types: deb-src\nURIs: http://last.example.org/debian\nSuites: trixie\n"
        "Components: main\n\n")


def test_a_configuration_without_deb_sources_gives_empty_files(tmp_path):
    (tmp_path / "etc").mkdir()
    apt_sources.write(tmp_path / "out", tmp_path / "etc")
    assert (tmp_path / "out" / "sources.list").read_text() == ""
    assert (tmp_path / "out" / "sources.list.d" / "archive.sources").read_text() == ""


def test_a_stanza_ends_at_a_blank_line_and_forgets_the_last_one():
    text = "Types: deb\nURIs: http://a/\nSuites: s\n\nURIs: http://b/\nSuites: t\n"
    assert apt_sources.deb822_sources(text) == (
        "Types: deb-src\nURIs: http://a/\nSuites: s\nComponents: \n\n")
