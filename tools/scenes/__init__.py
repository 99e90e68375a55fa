"""The generated scenes of data/ and what each is built from; tools/build_scenes.py writes them."""
import os

from . import arena, gameplay, levels, mission_lists

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def problems():
    """What is wrong with the tables the scenes are built from, one line each."""
    return levels.problems()


def build_sources():
    """Every generated source file: (path from the repository's root, text)."""
    return [(levels.CATALOGUE_SOURCE, levels.catalogue_source())]


def build_all():
    """Every generated scene: (file name in data/, scene document), in a fixed order."""
    scenes = [(gameplay.FILE, gameplay.build()), (arena.FILE, arena.build())]
    scenes += [(f"{list_type}.json", mission_lists.build(group, list_type))
               for group, list_type in mission_lists.GROUPS]
    return scenes
