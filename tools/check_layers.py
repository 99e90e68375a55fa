#!/usr/bin/env python3
"""Holds every #include of the tree, and the links of every folder's library, to the table of layers in
docs/ARCHITECTURE.md.

    tools/check_layers.py [--root DIR] [--folders "a;b;c"] [--links FILE]

--folders is the SR_FOLDERS list of the top CMakeLists.txt (read from it when not given); --links is the file
configure writes (build/.../sr-links.txt), one line "folder: linked-folder ..." per library. Every problem is one
line naming the file and the line; the exit code is 1 when there is any.
"""

import argparse
import fnmatch
import os
import re
import sys

TABLE_HEADER = re.compile(r"^\|\s*Folder\s*\|\s*Holds\s*\|\s*May include\s*\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
# Folders of the tree that hold no game code of their own.
NOT_CODE = {".git", "build", "data", "docs", "cmake", "tools", "play"}


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, where, message):
        self.lines.append(f"{where}: {message}")


class Row:
    def __init__(self, folder, line, folders, system):
        self.folder = folder
        self.line = line          # line of docs/ARCHITECTURE.md
        self.folders = folders    # patterns of folders it may include
        self.system = system      # patterns of guarded system headers it may include

    def may_include_folder(self, folder):
        return folder == self.folder or any(fnmatch.fnmatchcase(folder, p) for p in self.folders)

    def may_include_system(self, header):
        return any(fnmatch.fnmatchcase(header, p) for p in self.system)


# Folders of their own programs beside the game (tests, benchmarks, fuzz targets): rows, but not in SR_FOLDERS.
OUTSIDE_THE_GAME = ("tests", "bench", "fuzz")

def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def read_table(doc_path, problems):
    """The rows of the layers table: folder -> Row."""
    rows = {}
    try:
        lines = read_lines(doc_path)
    except OSError as e:
        problems.add(doc_path, f"cannot read the table of layers: {e.strerror}")
        return rows
    start = next((i for i, l in enumerate(lines) if TABLE_HEADER.match(l)), None)
    if start is None:
        problems.add(doc_path, "no table of layers (a row '| Folder | Holds | May include |')")
        return rows
    for number in range(start + 2, len(lines)):
        text = lines[number]
        if not text.startswith("|"):
            break
        cells = [c.strip() for c in text.strip().strip("|").split("|")]
        where = f"{doc_path}:{number + 1}"
        if len(cells) != 3:
            problems.add(where, "a row of the table of layers has three cells")
            continue
        names = re.findall(r"`([^`]+)`", cells[0])
        if len(names) != 1:
            problems.add(where, "the first cell names one folder, in backticks")
            continue
        folder = names[0].rstrip("/")
        allowed = re.findall(r"`([^`]+)`", cells[2])
        system = [a[1:-1] for a in allowed if a.startswith("<") and a.endswith(">")]
        folders = [a.rstrip("/") for a in allowed if not a.startswith("<")]
        if folder in rows:
            problems.add(where, f"{folder}/ has a second row (the first is on line {rows[folder].line})")
            continue
        rows[folder] = Row(folder, number + 1, folders, system)
    return rows


def read_folder_list(cmake_path, problems):
    try:
        text = "\n".join(read_lines(cmake_path))
    except OSError as e:
        problems.add(cmake_path, f"cannot read the folder list: {e.strerror}")
        return []
    m = re.search(r"set\(SR_FOLDERS\s+([^)]*)\)", text)
    if not m:
        problems.add(cmake_path, "no set(SR_FOLDERS ...)")
        return []
    return [w for w in re.sub(r"#.*", "", m.group(1)).split()]


def owner(relative_dir, rows):
    """The folder of the table a directory belongs to: itself when it has a row, else the nearest enclosing row
    that holds its sub-folders (tests/ and bench/)."""
    if relative_dir in rows:
        return relative_dir
    parts = relative_dir.split("/")
    for n in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in rows and candidate in OUTSIDE_THE_GAME:
            return candidate
    return None


def resolve(root, including_dir, name):
    """The file a quoted include names, relative to the root, or None. Searched as the compiler does here: next to
    the including file, then under platform/, then under the root."""
    for base in (including_dir, os.path.join(root, "platform"), root):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return os.path.relpath(path, root)
    return None


def code_dirs(root):
    """Every directory of the tree holding sources or a CMakeLists.txt, relative to the root."""
    for current, dirs, files in os.walk(root):
        rel = os.path.relpath(current, root)
        if rel == ".":
            dirs[:] = sorted(d for d in dirs if d not in NOT_CODE and not d.startswith("build") and not d.startswith("."))
            continue
        dirs.sort()
        if any(f.endswith(SOURCE_SUFFIXES) or f == "CMakeLists.txt" for f in files):
            yield rel.replace(os.sep, "/"), sorted(files)


def guarded_system(rows):
    """System headers that some folder is allowed by name: every other folder must keep away from them."""
    patterns = set()
    for row in rows.values():
        patterns.update(p for p in row.system if p != "*")
    return sorted(patterns)


def check(root, folders, links_path):
    problems = Problems()
    doc = "docs/ARCHITECTURE.md"
    rows = read_table(os.path.join(root, doc), problems)
    if not rows:
        return problems

    for folder in folders:
        if folder not in rows:
            problems.add("CMakeLists.txt", f"SR_FOLDERS names {folder}/, which has no row in the table of layers of {doc}")
    for folder, row in rows.items():
        if not os.path.isdir(os.path.join(root, folder)):
            problems.add(f"{doc}:{row.line}", f"the table of layers has a row for {folder}/, which does not exist")
        elif folder not in folders and folder not in OUTSIDE_THE_GAME:
            problems.add(f"{doc}:{row.line}", f"{folder}/ has a row but is not in SR_FOLDERS of the top CMakeLists.txt")

    guarded = guarded_system(rows)
    for rel_dir, files in code_dirs(root):
        folder = owner(rel_dir, rows)
        if folder is None:
            problems.add(rel_dir, "holds code but is no folder of the build: add it to SR_FOLDERS and to the table of layers")
            continue
        row = rows[folder]
        for leaf in files:
            if not leaf.endswith(SOURCE_SUFFIXES):
                continue
            rel_file = f"{rel_dir}/{leaf}"
            path = os.path.join(root, rel_file)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    kind, name = m.groups()
                    where = f"{rel_file}:{number}"
                    if kind == "<":
                        bad = [p for p in guarded if fnmatch.fnmatchcase(name, p)]
                        if bad and not row.may_include_system(name):
                            problems.add(where, f"includes <{name}>, which {folder}/ may not include (only the folders "
                                                f"that name <{bad[0]}> in the table of layers)")
                        continue
                    target = resolve(root, os.path.dirname(path), name)
                    if target is None:
                        continue  # a library's own header, or one the compiler will report
                    target_folder = owner(os.path.dirname(target).replace(os.sep, "/"), rows)
                    if target_folder is None:
                        problems.add(where, f"includes {name}, which is in no folder of the build")
                    elif not row.may_include_folder(target_folder):
                        problems.add(where, f"includes {name} ({target_folder}/), which {folder}/ may not include "
                                            f"(table of layers, {doc}:{row.line})")

    if links_path:
        try:
            link_lines = read_lines(links_path)
        except OSError as e:
            problems.add(links_path, f"cannot read the links of the libraries: {e.strerror}")
            link_lines = []
        for text in link_lines:
            if ":" not in text:
                continue
            folder, linked = text.split(":", 1)
            row = rows.get(folder)
            if row is None:
                continue  # reported above as a folder without a row
            for target in linked.split():
                if not row.may_include_folder(target):
                    problems.add(f"{folder}/CMakeLists.txt", f"links the library of {target}/, which {folder}/ may not "
                                                             f"use (table of layers, {doc}:{row.line})")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--folders", help="the SR_FOLDERS list, separated by ';'")
    parser.add_argument("--links", help="the links of the libraries, as configure writes them")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    pre = Problems()
    folders = args.folders.split(";") if args.folders else read_folder_list(os.path.join(root, "CMakeLists.txt"), pre)
    problems = check(root, [f for f in folders if f], args.links)
    problems.lines[:0] = pre.lines
    for line in problems.lines:
        print(line)
    if problems.lines:
        print(f"{len(problems.lines)} arrow(s) against the layers of docs/ARCHITECTURE.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
