#!/usr/bin/env python3
"""The layers check on a small tree of its own: it finds each kind of wrong arrow, and nothing in a sound tree."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402

TABLE = """# Architecture

| Folder | Holds | May include |
|---|---|---|
| `game/` | the game | `platform/engine`, `platform/kit` |
| `other/` | another game folder | `platform/engine` |
| `platform/kit/` | a kit | `platform/engine` |
| `platform/engine/` | the engine | nothing else |
| `platform/backend/` | a backend | `platform/engine`, `<SDL*>` |
| `tests/` | tests | `*`, `<*>` |
"""

SOUND = {
    "docs/ARCHITECTURE.md": TABLE,
    "platform/engine/Engine.h": '#pragma once\n#include <vector>\n',
    "platform/engine/Engine.cpp": '#include "Engine.h"\n',
    "platform/kit/Kit.h": '#include "engine/Engine.h"\n',
    "platform/backend/Window.cpp": '#include <SDL.h>\n#include "engine/Engine.h"\n',
    "game/Game.cpp": '#include "kits/missing.h"\n#include "kit/Kit.h"\n',
    "other/Other.cpp": '#include "engine/Engine.h"\n',
    "tests/game/GameTest.cpp": '#include "game/Game.cpp"\n#include <SDL.h>\n',
}
FOLDERS = ["platform/engine", "platform/kit", "platform/backend", "game", "other"]
LINKS = "game: platform/kit platform/engine\nplatform/kit: platform/engine\n"


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, links=LINKS, folders=FOLDERS):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            links_file = os.path.join(root, "links.txt")
            with open(links_file, "w") as f:
                f.write(links)
            return check_layers.check(root, folders, links_file).lines

    def test_a_sound_tree_passes(self):
        self.assertEqual(self.run_check(SOUND), [])

    def test_every_wrong_arrow_is_named_with_its_file_and_line(self):
        files = dict(SOUND)
        files["platform/engine/Engine.cpp"] = '#include "Engine.h"\n\n#include "kit/Kit.h"\n'
        files["other/Other.cpp"] = '#include "engine/Engine.h"\n#include "game/Game.cpp"\n'
        files["platform/kit/Kit.h"] = '#include "engine/Engine.h"\n#include <SDL.h>\n'
        files["stray/Stray.cpp"] = "int x;\n"
        links = LINKS + "other: game\n"
        self.assertEqual(self.run_check(files, links, FOLDERS + ["gone"]), [
            "CMakeLists.txt: SR_FOLDERS names gone/, which has no row in the table of layers of docs/ARCHITECTURE.md",
            "other/Other.cpp:2: includes game/Game.cpp (game/), which other/ may not include (table of layers, docs/ARCHITECTURE.md:6)",
            "platform/engine/Engine.cpp:3: includes kit/Kit.h (platform/kit/), which platform/engine/ may not include (table of layers, docs/ARCHITECTURE.md:8)",
            "platform/kit/Kit.h:2: includes <SDL.h>, which platform/kit/ may not include (only the folders that name <SDL*> in the table of layers)",
            "stray: holds code but is no folder of the build: add it to SR_FOLDERS and to the table of layers",
            "other/CMakeLists.txt: links the library of game/, which other/ may not use (table of layers, docs/ARCHITECTURE.md:6)",
        ])

    def test_the_table_and_the_folder_list_agree(self):
        files = dict(SOUND)
        files["docs/ARCHITECTURE.md"] = TABLE + "| `ghost/` | nothing yet | `platform/engine` |\n"
        self.assertEqual(self.run_check(files, folders=[f for f in FOLDERS if f != "other"]), [
            "docs/ARCHITECTURE.md:6: other/ has a row but is not in SR_FOLDERS of the top CMakeLists.txt",
            "docs/ARCHITECTURE.md:11: the table of layers has a row for ghost/, which does not exist",
        ])


if __name__ == "__main__":
    unittest.main()
