"""The sniper range's levels: everything about each level, in one place.

A level is one row of LEVELS (level n is row n - 1). tools/build_scenes.py builds from this file both the scene
data the gameplay scene carries per level (data/GamePlay_KT7.json) and the level catalogue the code reads
(levelplay/LevelTable.inc: the number of levels, the timer's cycle and, per level, its log line, environment,
placement, objective text, sky entry and activation flag). `sniper-range validate` checks every level of the scene
against the catalogue and proves it winnable.

Change this file, then run tools/build_scenes.py to rewrite the generated files.
"""
from collections import namedtuple

# bottles    how many bottles stand, taken in order from BOTTLE_SLOTS
# placement  how the catalogue places the level's group: "child", "world" or "local" at the level's spawn point
#            (bottles are laid out around the spawn point), or "origin" at the world origin (bottles carry their
#            world positions)
# magazine   cartridges loaded at the start; more than the bottles, so a miss is not the end
# seconds    the time limit; the timer keeps one limit per last digit of the level number, so levels 3, 13 and 23
#            share theirs and must give the same number
# env        the environment entry (0..4 of ENVIRONMENTS) the level is played in
# sky        the sky entry (0..5 of SKIES)
# activate   the group's entry itself is made active after it is placed
# log        a line the game logs when it builds the level, or None
# The objective text names the bottle count ("Shoot 5 bottles"): see objective_text().
Level = namedtuple("Level", "bottles placement magazine seconds env sky activate log")

LEVELS = [
    # Early levels forgive three misses ...
    Level(3, "child", 6, 120, 0, 0, False, "Level1"),  # 1
    Level(5, "child", 8, 120, 0, 1, False, "Level2"),  # 2
    Level(6, "child", 9, 110, 0, 2, False, "Level3"),  # 3
    Level(5, "child", 8, 110, 0, 3, False, "Level4"),  # 4
    Level(6, "child", 9, 100, 0, 4, False, "Level5"),  # 5
    Level(4, "child", 7, 100, 1, 0, False, None),  # 6
    Level(6, "child", 9, 90, 1, 1, False, None),  # 7
    Level(5, "child", 8, 100, 1, 2, False, None),  # 8
    # ... the middle ones two ...
    Level(5, "child", 7, 90, 1, 3, True, None),  # 9
    Level(5, "child", 7, 90, 1, 4, True, None),  # 10
    Level(4, "child", 6, 120, 2, 5, True, None),  # 11
    Level(6, "world", 8, 120, 2, 5, True, None),  # 12
    Level(10, "world", 12, 110, 2, 5, True, None),  # 13
    Level(6, "world", 8, 110, 2, 5, True, None),  # 14
    Level(10, "world", 12, 100, 2, 5, True, None),  # 15
    Level(4, "local", 6, 100, 3, 5, True, None),  # 16
    # ... and the last ones one.
    Level(6, "world", 7, 90, 3, 5, True, None),  # 17
    Level(10, "world", 11, 100, 3, 5, True, None),  # 18
    Level(8, "world", 9, 90, 3, 5, True, None),  # 19
    Level(5, "world", 6, 90, 3, 5, True, None),  # 20
    Level(5, "world", 6, 120, 4, 5, True, None),  # 21
    Level(4, "world", 5, 120, 4, 5, True, None),  # 22
    Level(10, "world", 11, 110, 4, 5, True, None),  # 23
    Level(4, "origin", 5, 110, 4, 3, True, None),  # 24
]
PLACEMENTS = ("child", "world", "local", "origin")
# The timer's limits repeat every this many levels.
TIME_LIMIT_CYCLE = 10
# The level selection opens at most this many levels, and the next button goes no further.
MOST_OPEN_LEVELS = 15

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

# Marksman's flag: beside the range, left of every player spot's view line, nearer than the bottles.
FLAG_POSITION = (-5.5, 0, 15.0)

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


def objective_text(level):
    """The level's objective, which names its bottle count."""
    return f"Shoot {level.bottles} bottles"


def problems():
    """What is wrong with the tables, one line each."""
    found = []
    if not 1 <= MOST_OPEN_LEVELS <= len(LEVELS):
        found.append(f"MOST_OPEN_LEVELS is {MOST_OPEN_LEVELS}, outside the table's 1 to {len(LEVELS)} levels")
    limits = {}
    for n, level in enumerate(LEVELS, start=1):
        if not 1 <= level.bottles <= len(BOTTLE_SLOTS):
            found.append(f"level {n}: {level.bottles} bottles, but there are places for 1 to {len(BOTTLE_SLOTS)}")
        if level.placement not in PLACEMENTS:
            found.append(f"level {n}: placement '{level.placement}' is none of {', '.join(PLACEMENTS)}")
        if level.magazine <= level.bottles:
            found.append(f"level {n}: a magazine of {level.magazine} for {level.bottles} bottles leaves no miss")
        if not 0 <= level.env < len(ENVIRONMENTS):
            found.append(f"level {n}: environment {level.env} is outside 0 to {len(ENVIRONMENTS) - 1}")
        if not 0 <= level.sky < len(SKIES):
            found.append(f"level {n}: sky {level.sky} is outside 0 to {len(SKIES) - 1}")
        if level.log is not None and not all(c.isalnum() or c in " -_." for c in level.log):
            found.append(f"level {n}: its log line '{level.log}' holds more than letters, digits and ' -_.'")
        entry = (n - 1) % TIME_LIMIT_CYCLE
        first = limits.setdefault(entry, (n, level.seconds))
        if first[1] != level.seconds:
            found.append(f"level {n}: {level.seconds} s, but level {first[0]} has {first[1]} s and the timer keeps "
                         f"one limit for both")
    return found


# The C++ side of the table: levelplay/Levels.h includes it inside namespace levelplay, after LevelRow.
CATALOGUE_SOURCE = "levelplay/LevelTable.inc"


def catalogue_source():
    """The text of CATALOGUE_SOURCE: the number of levels, the timer's cycle, the selection's limit and one
    catalogue row per level."""
    lines = [
        "// Written by tools/build_scenes.py from the level table in tools/scenes/levels.py: change the table and run",
        "// the command, never this file. levelplay/Levels.h includes it inside namespace levelplay.",
        "",
        "// Levels are numbered 1..kLevelCount.",
        f"inline constexpr int kLevelCount = {len(LEVELS)};",
        "// The level selection opens at most this many levels, and the next button goes no further.",
        f"inline constexpr int kMostOpenLevels = {MOST_OPEN_LEVELS};",
        "// The timer keeps one limit per level index modulo this: entry k serves the indices k, k + cycle, ...",
        f"inline constexpr int kTimeLimitCycle = {TIME_LIMIT_CYCLE};",
        "",
        "// Level n is row n - 1: log line, environment, placement, objective text, sky entry, entry made active.",
        "inline constexpr std::array<LevelRow, kLevelCount> kLevelCatalogue{{",
    ]
    for level in LEVELS:
        log = "nullptr" if level.log is None else f'"{level.log}"'
        placement = "GroupPlacement::" + level.placement.capitalize()
        lines.append(f'    {{{log}, {level.env}, {placement}, "{objective_text(level)}", {level.sky}, '
                     f'{"true" if level.activate else "false"}}},')
    lines.append("}};")
    return "\n".join(lines) + "\n"


def time_limits():
    """The timer's limits: entry k serves levels k + 1, k + 1 + TIME_LIMIT_CYCLE, ..."""
    return [LEVELS[k].seconds for k in range(min(TIME_LIMIT_CYCLE, len(LEVELS)))]
