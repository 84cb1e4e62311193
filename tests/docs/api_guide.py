#!/usr/bin/env python3
"""Holds the API guide to the headers: every public declaration has its row, every row its
declaration, spelled the same.

    api_guide.py --root SRC --guide docs/api.md [--clang clang++] HEADER...

HEADER is a path under SRC. The `.h` files are parsed by clang (one translation unit that
includes them all; the standard library's declarations dominate the AST, so it is read once).
A listed file of another kind (`math/vector.inl`) is part of the `.h` that includes it.

The guide's rows, written by hand:

- A header's rows live under its section, a heading `## <header>` (`## draw/draw.h`), down
  to the next `##` heading; `###` subsections are free.
- A row is a line of a table whose header's first cell is `Operation`, `Constant` or `Record`.
  Its first cell is one code span: the declaration, or in a `Record` table the record's name.
  Other cells are prose and pictures, and other tables are not read.
- A declaration is written as the header writes it, without its comment, `inline` or the final
  `;`; whitespace is free but for separating words. A function: `Vector scale(float s, Vector v)`,
  return type, name, the parameters with their names (default values as written). A variable or
  constant with its specifiers and its value: `extern int sceneStep`, `const int windowX = 100`.
  An enum with its enumerators, unnamed ones too: `enum : int { dragIdle = 0, dragPressed = 1 }`.
- A record's second cell starts with a code span of its fields as the header declares them,
  grouped as there, `;` between declarations: `float x, y, z`, or
  `std::int32_t vertexCount; Point vertices[meshVertexCapacity]`.
- Each overload has its own row. A declaration may have several rows (`drawFrame`'s, one a kind).

Public declarations are those at file scope, in named namespaces (other than `detail`) and in
`extern "C"` blocks: records, functions, variables, constants, enums and type aliases. A
function or variable declared again (vecmath.h's prototypes, defined in the `.inl` files) is
spelled as first declared. A forward-declared record is read where it is defined.

Exit status: 0 when guide and headers agree, 1 with one line a disagreement (`file:line:`),
2 when the guide, a header or clang is missing or clang cannot parse the headers.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
from dataclasses import dataclass

ROW_TABLES = {"Operation": "decl", "Constant": "decl", "Record": "record"}
SKIPPED_KINDS = {"StaticAssertDecl", "EmptyDecl", "UsingDirectiveDecl", "UsingDecl"}


class BadInput(Exception):
    """A missing file or tool, or headers that do not parse: one message, exit 2."""


@dataclass
class Decl:
    header: str  # the .h whose section holds it
    where: str  # file:line of the declaration itself (an .inl file's line for its definitions)
    kind: str  # "decl" or "record"
    name: str
    text: str


@dataclass
class Row:
    where: str  # guide:line
    section: str  # the ## heading above it
    kind: str
    name: str
    text: str


def normal(text):
    """The spelling compared: whitespace only where it separates words, no final `;`."""
    text = " ".join(text.split())
    text = re.sub(r" ?([*&(),\[\]{}=;:<>]) ?", r"\1", text)
    return text.rstrip(";")


# Comments go, literals stay: a "//" inside a string is no comment.
LEXEMES = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|//[^\n]*|/\*.*?\*/', re.S)


def without_comments(text):
    return LEXEMES.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", text)


def tidy(text):
    return " ".join(without_comments(text).split())


# ---------------------------------------------------------------------------------------------
# The guide
# ---------------------------------------------------------------------------------------------


def cells(line):
    """A table line's cells; a `|` inside a code span does not split."""
    out, cell, in_code = [], "", False
    for char in line.strip().strip("|"):
        if char == "`":
            in_code = not in_code
        if char == "|" and not in_code:
            out.append(cell.strip())
            cell = ""
        else:
            cell += char
    out.append(cell.strip())
    return out


def row_name(kind, text):
    """The name a row is paired by with a declaration of the same name that it misspells."""
    if kind == "record":
        return text.split("{")[0].strip()
    enum = re.match(r"enum(?:\s+(?:class|struct))?\s*(\w+)?\s*(?::[^{]*)?\{\s*(\w+)", text)
    if enum:
        return enum.group(1) or enum.group(2)
    call = re.search(r"([\w~]+)\s*\(", text)
    if call:
        return call.group(1)
    names = re.findall(r"\w+", re.sub(r"\[[^\]]*\]", "", text.split("=")[0]))
    return names[-1] if names else text


def read_guide(path, shown, headers):
    """The guide's rows, and the problems of rows that no section can hold."""
    try:
        with open(path, encoding="utf-8") as file:
            lines = file.read().splitlines()
    except OSError as error:
        raise BadInput(f"{shown}: {error.strerror}") from None
    rows, problems = [], []
    section, fenced, table, header_seen = "", False, None, False
    for number, line in enumerate(lines, 1):
        where = f"{shown}:{number}"
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            continue
        if line.startswith("## "):
            section = line[3:].strip()
        if not line.startswith("|"):
            table, header_seen = None, False
            continue
        if not header_seen:  # a table's first line names its columns
            header_seen = True
            table = ROW_TABLES.get(cells(line)[0])
            if table and section not in headers:
                problems.append(f"{where}: a table of declarations under '## {section}', "
                                "which is no header's section")
                table = None
            continue
        if table is None or re.fullmatch(r"[\s|:-]+", line):
            continue
        row = cells(line)
        first = re.fullmatch(r"`([^`]+)`", row[0])
        if not first:
            problems.append(f"{where}: {section}: the row's first cell, {row[0]}, is not one "
                            "declaration in backticks")
            continue
        text = first.group(1)
        if table == "record":
            fields = re.match(r"`([^`]*)`", row[1] if len(row) > 1 else "")
            if not fields:
                problems.append(f"{where}: {section}: the record {text} has no fields in "
                                "backticks in its second cell")
                continue
            text = f"{text} {{ {fields.group(1).strip().rstrip(';')} }}"
        rows.append(Row(where, section, table, row_name(table, text), text))
    return rows, problems


# ---------------------------------------------------------------------------------------------
# The headers, through clang's AST
# ---------------------------------------------------------------------------------------------


class Source:
    """A header's bytes: clang's offsets count bytes, and a comment may hold a `·`."""

    def __init__(self, path):
        with open(path, "rb") as file:
            self.data = file.read()

    def __getitem__(self, part):
        return self.data[part].decode("utf-8", errors="replace")

    def line(self, offset):
        return self.data.count(b"\n", 0, offset) + 1


def own_file(location):
    """The file a location object names itself (a macro's expansion wins), or None."""
    if not location:
        return None
    if "expansionLoc" in location:
        return own_file(location["expansionLoc"]) or own_file(location.get("spellingLoc"))
    return location.get("file")


def last_file(value):
    """The file of the last location in a subtree. clang's JSON names a location's file only
    when it differs from the location before, so the file carries on to what follows."""
    if isinstance(value, dict):
        for key, item in reversed(list(value.items())):
            if key == "includedFrom":
                continue
            if key == "file" and isinstance(item, str):
                return item
            if isinstance(item, (dict, list)):
                found = last_file(item)
                if found:
                    return found
    elif isinstance(value, list):
        for item in reversed(value):
            found = last_file(item)
            if found:
                return found
    return None


def begin(node):
    location = node["range"]["begin"]
    return location.get("expansionLoc", location)["offset"]


def end(node):
    location = node["range"]["end"]
    location = location.get("expansionLoc", location)
    return location["offset"] + location["tokLen"]


def name_offset(node):
    location = node["loc"]
    return location.get("expansionLoc", location)["offset"]


def grouped(items, node_of=lambda item: item):
    """The declarators that share their specifiers, `float x, y, z;` or `extern int a, b;`, as
    one declaration: a group of items, each other item a group of its own."""
    groups = []
    for item in items:
        node = node_of(item)
        last = node_of(groups[-1][0]) if groups else None
        if (last and node["kind"] in ("VarDecl", "FieldDecl") and last["kind"] == node["kind"]
                and begin(last) == begin(node)):
            groups[-1].append(item)
        else:
            groups.append([item])
    return groups


def spell_group(source, group):
    specifiers = re.sub(r"\binline\b", "", source[begin(group[0]) : name_offset(group[0])])
    return tidy(specifiers + source[name_offset(group[0]) : end(group[-1])])


def spell(node, source):
    """A declaration as the guide writes it, or (None, why) for what no row can hold."""
    kind = node["kind"]
    if kind == "FunctionDecl":
        returns = re.sub(r"\binline\b", "", source[begin(node) : name_offset(node)])
        params = [tidy(source[begin(p) : end(p)]) for p in node.get("inner", [])
                  if p["kind"] == "ParmVarDecl"]
        if node.get("variadic"):
            params.append("...")
        return "decl", f"{tidy(returns)} {node['name']}({', '.join(params)})"
    if kind == "EnumDecl":
        enumerators = [tidy(source[begin(e) : end(e)]) for e in node.get("inner", [])
                       if e["kind"] == "EnumConstantDecl"]
        head = "enum"
        if node.get("scopedEnumTag"):
            head += " " + node["scopedEnumTag"]
        if node.get("name"):
            head += " " + node["name"]
        if "fixedUnderlyingType" in node:
            head += " : " + node["fixedUnderlyingType"]["qualType"]
        return "decl", f"{head} {{ {', '.join(enumerators)} }}"
    if kind in ("TypedefDecl", "TypeAliasDecl"):
        return "decl", tidy(source[begin(node) : end(node)])
    if kind == "CXXRecordDecl":
        if not node.get("name"):
            return None, "an unnamed record, which no row can name"
        members = [m for m in node.get("inner", []) if not m.get("isImplicit")]
        others = sorted({m["kind"] for m in members if m["kind"] != "FieldDecl"})
        if others:
            return None, f"holds {', '.join(others)}, and a record's row holds fields only"
        fields = [spell_group(source, g) for g in grouped(members)]
        return "record", f"{node['name']} {{ {'; '.join(fields)} }}"
    return None, f"a {kind}, which the checker does not read"


def parse(root, headers, clang):
    """The TU's AST: clang over one file that includes every listed .h."""
    found = shutil.which(clang)
    if not found:
        raise BadInput(f"{clang}: not found; install clang (the test list of scripts/packages)")
    unit = "".join(f'#include "{os.path.join(root, h)}"\n' for h in headers if h.endswith(".h"))
    command = [found, "-x", "c++", "-std=c++17", "-fsyntax-only", "-I", root,
               "-Xclang", "-ast-dump=json", "-"]
    result = subprocess.run(command, input=unit.encode(), capture_output=True, check=False)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        raise BadInput(f"{clang} could not parse the headers")
    return json.loads(result.stdout)


def read_headers(root, headers, clang):
    """The public declarations of the listed headers, and the problems of those no row can
    hold."""
    paths = {}
    for header in headers:
        path = os.path.realpath(os.path.join(root, header))
        if not os.path.isfile(path):
            raise BadInput(f"{header}: no such header under {root}")
        paths[path] = header
    tree = parse(root, headers, clang)
    includer, found = {}, []

    def visit(nodes, carried):
        """Collects the public declarations of the listed files, in order, with their file."""
        for node in nodes:
            named = own_file(node.get("loc"))
            path = os.path.realpath(os.path.join(root, named)) if named else carried
            included = own_file((node.get("loc") or {}).get("includedFrom"))
            if path in paths and included:
                includer[path] = os.path.realpath(os.path.join(root, included))
            if path in paths and not node.get("isImplicit"):
                kind = node["kind"]
                if kind in ("NamespaceDecl", "LinkageSpecDecl"):
                    if kind == "LinkageSpecDecl" or node.get("name") not in (None, "detail"):
                        visit(node.get("inner", []), path)
                elif kind == "CXXRecordDecl":
                    if node.get("completeDefinition"):
                        found.append((node, path))
                elif kind not in SKIPPED_KINDS and "previousDecl" not in node:
                    found.append((node, path))
            after = last_file(node)
            if after:
                carried = os.path.realpath(os.path.join(root, after))

    visit(tree.get("inner", []), None)

    def owner(path):
        seen = set()
        while not paths[path].endswith(".h") and path in includer and path not in seen:
            seen.add(path)
            path = includer[path]
        return paths[path] if paths[path].endswith(".h") else None

    sources, decls, problems = {}, [], []
    for group in grouped(found, lambda item: item[0]):
        node, path = group[0]
        source = sources.setdefault(path, Source(path))
        where = f"{paths[path]}:{source.line(name_offset(node))}"
        name = node.get("name") or next(
            (e["name"] for e in node.get("inner", []) if e["kind"] == "EnumConstantDecl"), "")
        header = owner(path)
        if "spellingLoc" in node["loc"]:
            problems.append(f"{where}: {name}: made by a macro, which the checker cannot spell")
        elif header is None:
            problems.append(f"{where}: {name}: no listed .h includes {paths[path]}")
        elif node["kind"] == "VarDecl":
            decls.append(Decl(header, where, "decl", name,
                              spell_group(source, [n for n, _ in group])))
        else:
            kind, text = spell(node, source)
            if kind is None:
                problems.append(f"{where}: {name}: {text}")
            else:
                decls.append(Decl(header, where, kind, name, text))
    return decls, problems


# ---------------------------------------------------------------------------------------------
# The comparison
# ---------------------------------------------------------------------------------------------


def compare(decls, rows, guide):
    """One line a disagreement: a declaration without its row, a row without its declaration,
    a row that spells its declaration otherwise, a row under another header's section."""
    def key(item):
        return item.kind, normal(item.text)

    matched_rows = [row for row in rows
                    if any(d.header == row.section and key(d) == key(row) for d in decls)]
    matched_decls = [d for d in decls
                     if any(r.section == d.header and key(r) == key(d) for r in rows)]
    missing = [d for d in decls if d not in matched_decls]
    stale = [r for r in rows if r not in matched_rows]
    problems = []
    for row in list(stale):  # a declaration that moved, its row left under the old header
        moved = next((d for d in missing if key(d) == key(row)), None)
        if moved:
            problems.append(f"{row.where}: the row `{row.text}` is under '## {row.section}', "
                            f"but {moved.where} declares it: move the row to '## {moved.header}'")
            missing.remove(moved)
            stale.remove(row)
    for row in stale:
        twin = next((d for d in missing if d.header == row.section and d.name == row.name
                     and d.kind == row.kind), None)
        if twin:
            problems.append(f"{row.where}: {row.section}: the row `{row.text}` differs from "
                            f"its declaration, {twin.where}: `{twin.text}`")
            missing.remove(twin)
        else:
            problems.append(f"{row.where}: {row.section}: the row `{row.text}` names no "
                            "declaration of the header")
    sections = {r.section for r in rows}
    for decl in missing:
        place = f"under '## {decl.header}'" if decl.header in sections else \
            f"({guide} has no section '## {decl.header}')"
        problems.append(f"{decl.where}: `{decl.text}` has no row in {guide} {place}")
    return problems


def check(root, guide, headers, clang):
    """The declarations read, and the problems: the guide's rows first, then the headers'."""
    shown = os.path.relpath(guide, root) if os.path.isabs(guide) else guide
    checked = {h for h in headers if h.endswith(".h")}
    rows, row_problems = read_guide(os.path.join(root, guide), shown, checked)
    decls, header_problems = read_headers(root, headers, clang)
    if not decls:
        raise BadInput(f"clang read no declarations from {', '.join(headers)}")
    return decls, row_problems + compare(decls, rows, shown) + header_problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", required=True, help="the source tree the paths are under")
    parser.add_argument("--guide", required=True, help="the guide, under ROOT")
    parser.add_argument("--clang", default="clang++", help="the clang++ that parses them")
    parser.add_argument("headers", nargs="+", metavar="HEADER")
    args = parser.parse_args(argv)
    try:
        decls, problems = check(os.path.realpath(args.root), args.guide, args.headers, args.clang)
    except BadInput as error:
        print(f"api_guide: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    headers = len({d.header for d in decls})
    if problems:
        plural = "s" if len(problems) != 1 else ""
        print(f"api_guide: {len(problems)} disagreement{plural} between {args.guide} and the "
              "headers", file=sys.stderr)
        return 1
    print(f"api_guide: {len(decls)} declarations of {headers} headers, each with its row "
          f"in {args.guide}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
