"""The sniper range's levels: everything the gameplay scene carries per level, in one place.

A level is one row of LEVELS (level n is row n - 1) plus its row of the level catalogue in
levelplay/LevelManger.cpp, which fixes what code decides: the objective text, the sky entry, the environment
and how the level's bottle group is placed. The two must agree on the number of levels (kLevelCount in
levelplay/Levels.h), on each level's bottle count (the objective text names it) and on its placement;
`sniper-range validate` checks every level of the scene against the catalogue and proves it winnable.

Change this file, then run tools/build_scenes.py to rewrite the scene files in data/.
"""
from collections import namedtuple

# bottles    how many bottles stand, taken in order from BOTTLE_SLOTS
# placement  how the catalogue places the level's group: "child", "world" or "local" at the level's spawn point
#            (bottles are laid out around the spawn point), or "origin" at the world origin (bottles carry their
#            world positions)
# magazine   cartridges loaded at the start; more than the bottles, so a miss is not the end
# seconds    the time limit; the timer keeps one limit per last digit of the level number, so levels 3, 13 and 23
#            share theirs and must give the same number
Level = namedtuple("Level", "bottles placement magazine seconds")

LEVELS = [
    # Early levels forgive three misses ...
    Level(3, "child", 6, 120),     # 1
    Level(5, "child", 8, 120),     # 2
    Level(6, "child", 9, 110),     # 3
    Level(5, "child", 8, 110),     # 4
    Level(6, "child", 9, 100),     # 5
    Level(4, "child", 7, 100),     # 6
    Level(6, "child", 9, 90),      # 7
    Level(5, "child", 8, 100),     # 8
    # ... the middle ones two ...
    Level(5, "child", 7, 90),      # 9
    Level(5, "child", 7, 90),      # 10
    Level(4, "child", 6, 120),     # 11
    Level(6, "world", 8, 120),     # 12
    Level(10, "world", 12, 110),   # 13
    Level(6, "world", 8, 110),     # 14
    Level(10, "world", 12, 100),   # 15
    Level(4, "local", 6, 100),     # 16
    # ... and the last ones one.
    Level(6, "world", 7, 90),      # 17
    Level(10, "world", 11, 100),   # 18
    Level(8, "world", 9, 90),      # 19
    Level(5, "world", 6, 90),      # 20
    Level(5, "world", 6, 120),     # 21
    Level(4, "world", 5, 120),     # 22
    Level(10, "world", 11, 110),   # 23
    Level(4, "origin", 5, 110),    # 24
]
PLACEMENTS = ("child", "world", "local", "origin")
# The timer's limits repeat every this many levels (kTimeLimitCycle in levelplay/Levels.h).
TIME_LIMIT_CYCLE = 10

# The walker's route, the same in every environment: she walks along x between her two markers at this distance
# from the player spots. She starts near Marker02 and walks towards Marker01: no level opens with her on the line
# the player looks along (the spots stand at x = 0 and 1.5), and she takes seconds to reach it.
ROUTE_Z = 25.0
MARKER_X = 4.0
WALKER_START_X = -3.2

# Where bottles stand, in the order levels take them: in rows on the tables beside her route, never on it. The
# tables stand at x = -2.5, 0 and 2.5, 1.6 m before and behind the route.
TABLE_XS = (-2.5, 0.0, 2.5)
TABLE_DZ = 1.6
BOTTLE_SLOTS = [(x, 0.75, ROUTE_Z + dz) for dz in (-TABLE_DZ, TABLE_DZ)
                for x in (-2.8, -2.2, -0.3, 0.3, 2.2, 2.8, -2.5, 0.0, 2.5)]

# Player spots (x, y, z, yaw) 0..3: the player stands on the range's axis, facing the route (+z). The catalogue
# gives environment k spot k, and environment 4 spot 3.
SPOTS = [(0, 1.0, 0, 0), (0, 1.0, -4, 0), (1.5, 1.0, -2, 0), (0, 1.0, -6, 0)]

# The five environments (levels 1-5, 6-10, 11-15, 16-20, 21-24): name, terrain mesh, ground material, a few pieces
# of scenery (mesh, materials, position) and the tables' material.
Environment = namedtuple("Environment", "name terrain ground scenery prop")
ENVIRONMENTS = [
    Environment("DesertRange", "TerrainDunes", "Sand",
                [("Cactus", ["CactusGreen"], (-9, 0, 30)), ("Rock2", ["Sandstone"], (12, 0, 34))], "WeatheredWood"),
    Environment("ForestClearing", "TerrainMeadow", "Grass",
                [("TreePine", ["Bark", "PineNeedles"], (-10, 0, 36)), ("TreeRound", ["Bark", "Leaves"], (11, 0, 32))],
                "Wood"),
    Environment("SnowyField", "TerrainSnow", "Snow",
                [("TreePine", ["Bark", "SnowyNeedles"], (-9, 0, 33)), ("Rock1", ["Stone"], (9, 0, 30))], "WoodDark"),
    Environment("Harbour", "TerrainFlat", "Concrete",
                [("Bollard", ["Metal"], (-6, 0, 28)), ("Crate", ["Wood"], (7, 0, 29))], "WeatheredWood"),
    Environment("RooftopDusk", "TerrainFlat", "Concrete",
                [("RoofVent", ["Metal"], (-8, 0, 31)), ("RoofVent", ["Rust"], (8, 0, 27))], "Concrete"),
]

# The sky entries 0..5 the catalogue picks from.
SKIES = ["SkyDesert", "SkyForest", "SkySnow", "SkyHarbour", "SkyDusk", "SkyNight"]


def problems(level_count):
    """What is wrong with the tables, one line each; `level_count` is the catalogue's number of levels."""
    found = []
    if len(LEVELS) != level_count:
        found.append(f"the level table has {len(LEVELS)} levels, the level catalogue (kLevelCount) {level_count}")
    limits = {}
    for n, level in enumerate(LEVELS, start=1):
        if not 1 <= level.bottles <= len(BOTTLE_SLOTS):
            found.append(f"level {n}: {level.bottles} bottles, but there are places for 1 to {len(BOTTLE_SLOTS)}")
        if level.placement not in PLACEMENTS:
            found.append(f"level {n}: placement '{level.placement}' is none of {', '.join(PLACEMENTS)}")
        if level.magazine <= level.bottles:
            found.append(f"level {n}: a magazine of {level.magazine} for {level.bottles} bottles leaves no miss")
        entry = (n - 1) % TIME_LIMIT_CYCLE
        first = limits.setdefault(entry, (n, level.seconds))
        if first[1] != level.seconds:
            found.append(f"level {n}: {level.seconds} s, but level {first[0]} has {first[1]} s and the timer keeps "
                         f"one limit for both")
    return found


def time_limits():
    """The timer's limits: entry k serves levels k + 1, k + 1 + TIME_LIMIT_CYCLE, ..."""
    return [LEVELS[k].seconds for k in range(min(TIME_LIMIT_CYCLE, len(LEVELS)))]
