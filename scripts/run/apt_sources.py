"""The deb-src entries that apt-sources writes: the deb-src entries for every deb source of the machine's apt
configuration (/etc/apt) into OUT_DIR/sources.list (from one-line entries of sources.list files)
and OUT_DIR/sources.list.d/archive.sources (from deb822 stanzas of .sources files), so that
`apt-get source` can fetch from the archive the machine already uses, with its own sources left
untouched."""
from __future__ import annotations

import re
from pathlib import Path

ONE_LINE_DEB = re.compile(r"^\s*deb\s+")


def one_line_sources(text: str) -> list[str]:
    """The deb entries of a sources.list file as deb-src lines, options and all."""
    return [ONE_LINE_DEB.sub("deb-src ", line, count=1) for line in text.splitlines()
            if ONE_LINE_DEB.match(line)]


def deb822_sources(text: str) -> str:
    """A deb-src stanza, each followed by a blank line, for every enabled stanza of a .sources
    file whose Types include deb; Signed-By keeps its continuation lines (an embedded key)."""
    out = []
    fields: dict[str, str] = {}
    key = ""

    def flush() -> None:
        if (re.search(r"(^| )deb( |$)", fields.get("types", "")) and fields.get("enabled") != "no"
                and fields.get("uris")):
            signed = fields.get("signed-by", "")
            out.append(f"Types: deb-src\nURIs: {fields['uris']}\nSuites: {fields.get('suites', '')}"
                       f"\nComponents: {fields.get('components', '')}\n"
                       + (f"Signed-By: {signed}\n" if signed else "") + "\n")
        fields.clear()

    for line in text.splitlines():
        if re.match(r"\s*#", line):
            continue
        if not line.strip():
            flush()
        elif line[0].isspace():
            if key == "signed-by":
                fields["signed-by"] = fields.get("signed-by", "") + "\n" + line
        else:
            key = line.split()[0].lower()
            key = key[:-1] if key.endswith(":") else key
            value = re.sub(r"^[^:]*:\s*", "", line, count=1)
            if key == "enabled":
                value = value.lower()
            if key in ("types", "uris", "suites", "components", "signed-by", "enabled"):
                fields[key] = value
    flush()
    return "".join(out)


def deb_src_entries(apt_dir: Path = Path("/etc/apt")) -> tuple[str, str]:
    """The one-line entries and the deb822 stanzas for the configuration under apt_dir."""
    parts = apt_dir / "sources.list.d"
    lines = []
    for path in [apt_dir / "sources.list", *sorted(parts.glob("*.list"))]:
        if path.is_file():
            lines += one_line_sources(path.read_text())
    stanzas = "".join(deb822_sources(path.read_text()) for path in sorted(parts.glob("*.sources"))
                      if path.is_file())
    return "".join(line + "\n" for line in lines), stanzas


def write(out_dir: Path, apt_dir: Path = Path("/etc/apt")) -> None:
    lines, stanzas = deb_src_entries(apt_dir)
    (out_dir / "sources.list.d").mkdir(parents=True, exist_ok=True)
    (out_dir / "sources.list").write_text(lines)
    (out_dir / "sources.list.d" / "archive.sources").write_text(stanzas)
