"""The generated scenes of data/ and what each is built from; tools/build_scenes.py writes them."""
import os
import re

from . import arena, gameplay, levels, mission_lists

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Where code keeps the number of levels that the level table must match.
LEVEL_COUNT_HEADER = os.path.join("levelplay", "Levels.h")


def catalogue_level_count():
    with open(os.path.join(ROOT, LEVEL_COUNT_HEADER)) as f:
        m = re.search(r"\bkLevelCount\s*=\s*(\d+)\s*;", f.read())
    if not m:
        raise SystemExit(f"build_scenes: {LEVEL_COUNT_HEADER} names no kLevelCount")
    return int(m.group(1))


def problems():
    """What is wrong with the tables the scenes are built from, one line each."""
    return levels.problems(catalogue_level_count())


def build_all():
    """Every generated scene: (file name in data/, scene document), in a fixed order."""
    scenes = [(gameplay.FILE, gameplay.build()), (arena.FILE, arena.build())]
    scenes += [(f"{list_type}.json", mission_lists.build(group, list_type))
               for group, list_type in mission_lists.GROUPS]
    return scenes
