#!/usr/bin/env python3
"""Builds the generated scenes of data/: the sniper range (GamePlay_KT7.json) from the level table in
tools/scenes/levels.py and the range's fixed parts, the free-play arena (GamePlay.json) from its difficulty table,
and the four mission lists from their one template; and the level catalogue the code reads
(levelplay/LevelTable.inc) from the same level table.

  tools/build_scenes.py            rewrites them in data/ (the catalogue in levelplay/)
  tools/build_scenes.py --out DIR  writes them all into DIR instead
  tools/build_scenes.py --check    builds them into a temporary folder and fails, naming the file and its first
                                   differing line, when one differs from the committed file

It refuses to write anything while the level table has a problem (the check in ./test runs --check).
"""
import argparse
import json
import os
import shutil
import sys
import tempfile

# Nothing is cached beside the sources: the check in ./test runs this from the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scenes  # noqa: E402
from scenes.builder import write  # noqa: E402


def first_difference(built, committed, path="$"):
    """Where two scene documents first differ: (a JSON path naming objects by their ids, the built value, the
    committed value), or None where they are the same."""
    if type(built) is not type(committed):
        return path, built, committed
    if isinstance(built, dict):
        for key in list(built) + [k for k in committed if k not in built]:
            if key not in built or key not in committed:
                return f"{path}.{key}", built.get(key, "<none>"), committed.get(key, "<none>")
            found = first_difference(built[key], committed[key], f"{path}.{key}")
            if found:
                return found
        if list(built) != list(committed):
            return f"{path} (the order of its keys)", list(built), list(committed)
        return None
    if isinstance(built, list):
        for i, (a, b) in enumerate(zip(built, committed)):
            named = f"{path}[{i}]" + (f" ({a['id']})" if isinstance(a, dict) and "id" in a else "")
            found = first_difference(a, b, named)
            if found:
                return found
        if len(built) != len(committed):
            return f"{path} (its length)", len(built), len(committed)
        return None
    return (path, built, committed) if built != committed else None


def describe_difference(built_file, committed_file):
    try:
        with open(built_file) as a, open(committed_file) as b:
            found = first_difference(json.load(a), json.load(b))
    except ValueError as e:
        return f"data/ holds no valid JSON ({e})"
    if not found:
        return "the same data, written differently (indents, number forms or line ends)"
    where, new, old = found
    return f"first at {where}: built {json.dumps(new)[:200]}, committed {json.dumps(old)[:200]}"


def check(built_dir, data_dir, names):
    """Compares the built files with data/; returns how many differ."""
    differing = 0
    for name in names:
        built, committed = os.path.join(built_dir, name), os.path.join(data_dir, name)
        if not os.path.exists(committed):
            print(f"build_scenes: data/{name} is missing; run tools/build_scenes.py", file=sys.stderr)
            differing += 1
            continue
        with open(built, "rb") as a, open(committed, "rb") as b:
            if a.read() == b.read():
                continue
        print(f"build_scenes: data/{name} differs from what the tables build, {describe_difference(built, committed)}; "
              f"change tools/scenes/ and run tools/build_scenes.py, never the file itself", file=sys.stderr)
        differing += 1
    return differing


def check_sources(sources):
    """Compares the generated source files with the committed ones; returns how many differ."""
    differing = 0
    for path, text in sources:
        try:
            with open(os.path.join(scenes.ROOT, path), encoding="utf-8") as f:
                committed = f.read()
        except OSError:
            committed = None
        if committed == text:
            continue
        if committed is None:
            where = "is missing"
        else:
            line = next(i for i, (a, b) in enumerate(zip(text.splitlines() + [""], committed.splitlines() + [""]), 1)
                        if a != b)
            where = f"differs from what the level table builds, first at line {line}"
        print(f"build_scenes: {path} {where}; change tools/scenes/ and run tools/build_scenes.py, never the file "
              f"itself", file=sys.stderr)
        differing += 1
    return differing


def main():
    parser = argparse.ArgumentParser(description="Builds the generated scenes of data/.")
    parser.add_argument("--out", help="write the scenes into this folder instead of data/")
    parser.add_argument("--check", action="store_true",
                        help="build into a temporary folder and compare with data/, byte for byte")
    args = parser.parse_args()
    if args.out and args.check:
        parser.error("--out and --check do not go together")

    found = scenes.problems()
    if found:
        for line in found:
            print(f"build_scenes: {line}", file=sys.stderr)
        return 1
    built = scenes.build_all()
    sources = scenes.build_sources()
    data_dir = os.path.join(scenes.ROOT, "data")
    out = tempfile.mkdtemp(prefix="sr-scenes-") if args.check else (args.out or data_dir)
    try:
        for name, document in built:
            write(os.path.join(out, name), document)
        if args.check:
            differing = check(out, data_dir, [name for name, _ in built]) + check_sources(sources)
            if differing:
                return 1
            print(f"build_scenes: the {len(built)} generated scenes and {len(sources)} generated source files match")
        else:
            for path, text in sources:
                target = os.path.join(args.out, os.path.basename(path)) if args.out else os.path.join(scenes.ROOT, path)
                with open(target, "w", encoding="utf-8", newline="\n") as f:
                    f.write(text)
    finally:
        if args.check:
            shutil.rmtree(out, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
