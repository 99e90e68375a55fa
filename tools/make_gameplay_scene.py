#!/usr/bin/env python3
"""Writes data/GamePlay_KT7.json, the sniper range with its 24 levels.

The level data lives here as tables; the scene file is generated from them so that the bottle counts, the
objective records and the magazines stay in step. Run it from the repository root after changing the tables.
"""
import json
import os

# Bottles per level: the number the level's objective text names (the catalogue in code fixes the text).
BOTTLES = [3, 5, 6, 5, 6, 4, 6, 5, 5, 5, 4, 6, 10, 6, 10, 4, 6, 10, 8, 5, 5, 4, 10, 4]
# Early levels forgive a few misses, later ones one.
MAGAZINE = [n + 3 if lvl < 8 else n + 2 if lvl < 16 else n + 1 for lvl, n in enumerate(BOTTLES)]
# Seconds per level index k, k + 10, k + 20.
TIME_LIMITS = [120, 120, 110, 110, 100, 100, 90, 100, 90, 90]
SKIES = ["SkyDesert", "SkyForest", "SkySnow", "SkyHarbour", "SkyDusk", "SkyNight"]
CHEERS = ["Cheer0", "Cheer1", "Cheer2"]

# The five places: ground, a few pieces of scenery, the prop material.
ENVIRONMENTS = [
    ("DesertRange", "TerrainDunes", "Sand", [("Cactus", ["CactusGreen"], (-9, 0, 30)), ("Rock2", ["Sandstone"], (12, 0, 34))], "WeatheredWood"),
    ("ForestClearing", "TerrainMeadow", "Grass", [("TreePine", ["Bark", "PineNeedles"], (-10, 0, 36)), ("TreeRound", ["Bark", "Leaves"], (11, 0, 32))], "Wood"),
    ("SnowyField", "TerrainSnow", "Snow", [("TreePine", ["Bark", "SnowyNeedles"], (-9, 0, 33)), ("Rock1", ["Stone"], (9, 0, 30))], "WoodDark"),
    ("Harbour", "TerrainFlat", "Concrete", [("Bollard", ["Metal"], (-6, 0, 28)), ("Crate", ["Wood"], (7, 0, 29))], "WeatheredWood"),
    ("RooftopDusk", "TerrainFlat", "Concrete", [("RoofVent", ["Metal"], (-8, 0, 31)), ("RoofVent", ["Rust"], (8, 0, 27))], "Concrete"),
]
ROUTE_Z = 25.0      # the walker's route runs along x at this distance from the player spots
MARKER_X = 4.0      # her two markers
# She starts near Marker02 and walks towards Marker01: no level opens with her on the line the player looks
# along (the spots stand at x = 0 and 1.5), and she takes seconds to reach it.
WALKER_START_X = -3.2
GLASS = ["GlassGreen", "GlassBrown", "GlassClear", "GlassBlue"]
BOTTLE_MESHES = ["BottleTall", "BottleRound", "BottleSlim"]

objects = []
templates = []


def obj(id_, name=None, components=(), parent=None, position=None, rotation=None, scale=None, tag=None,
        active=None, into=None):
    o = {"id": id_, "name": name or id_}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = list(position)
    if rotation is not None:
        t["rotation"] = list(rotation)
    if scale is not None:
        t["scale"] = list(scale)
    if t:
        o["transform"] = t
    if parent:
        o["parent"] = parent
    o["components"] = list(components)
    (into if into is not None else objects).append(o)
    return o


def ui_rect(amin, amax, omin=(0, 0), omax=(0, 0)):
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax), "offsetMin": list(omin),
            "offsetMax": list(omax)}


def text(value, size=28, align="MiddleCenter", color=(1, 1, 1, 1)):
    return {"type": "UiText", "text": value, "fontSize": size, "alignment": align, "color": list(color)}


def button(id_, label, parent, bindings, rect, extra=(), active=None):
    obj(id_, components=[rect, {"type": "UiPanel", "color": [0.15, 0.2, 0.3, 0.95]},
                         {"type": "UiButton", "onClick": bindings}, *extra], parent=parent, active=active)
    obj(id_ + "Label", components=[ui_rect((0, 0), (1, 1)), text(label, 26)], parent=id_)


def call(target, op, arg=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


# ---------------------------------------------------------------- the player, the rifle, the cameras
obj("player", "Player", tag="Player", position=(0, 1.0, 0), components=[
    {"type": "AudioSource", "playOnAwake": False, "volume": 0.6},
    {"type": "CharacterController", "radius": 0.4, "height": 1.8},
    {"type": "FirstPersonController"},
    {"type": "WeaponHandle"},
    {"type": "RifleInputController"}])
obj("view", "PlayerCamera", tag="MainCamera", parent="player", position=(0, 0.6, 0), components=[
    {"type": "Camera", "fieldOfView": 60},
    {"type": "AudioSource", "playOnAwake": False}])
obj("rifle", "SniperRifle", parent="view", position=(0.2, -0.15, 0.4), components=[
    {"type": "MeshRenderer", "mesh": "Rifle", "material": "Gunmetal"},
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "Rifle", "fireRate": 1.0, "magazineCount": 5, "scopeSteps": [30, 18, 10, 5], "bullet": "@bullet",
     "muzzle": "@muzzle", "fireSound": "Gunshot", "emptySound": "Click", "scopeOverlay": "ScopeOverlay"}])
obj("muzzle", "Muzzle", parent="rifle", position=(0, 0, 0.6))
obj("actionCam", "ActionCamera", position=(0, 2, -3), components=[
    {"type": "Camera", "fieldOfView": 60, "depth": 1},
    # While it follows a shot the HUD, the crosshair and the touch controls make way for the picture.
    {"type": "ActionCamera", "presets": ["@follow:APCustom_BulletFollowPreset"], "hideWhileInAction": ["@hud", "@inAppIcon"]}])
obj("follow", "BulletFollow", components=[
    {"type": "APCustom_BulletFollowPreset", "actionCamera": "@actionCam:ActionCamera"}])
obj("bullet", "Bullet", into=templates, components=[
    {"type": "MeshRenderer", "mesh": "Bullet", "material": "Tracer"},
    {"type": "Bullet", "speed": 300, "damage": 10, "hitForce": 20, "detectorLength": 200, "lifeTime": 5}])

# ---------------------------------------------------------------- places and spots
for i, (name, terrain, ground, scenery, prop) in enumerate(ENVIRONMENTS):
    root = f"env{i}"
    obj(root, "Env_" + name, into=templates, components=[])
    obj(f"{root}_ground", "Ground", parent=root, into=templates, components=[
        {"type": "MeshRenderer", "mesh": terrain, "material": ground},
        {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [80, 1, 80]}])
    for k, (mesh, mats, pos) in enumerate(scenery):
        obj(f"{root}_scenery{k}", mesh, parent=root, position=pos, into=templates, components=[
            {"type": "MeshRenderer", "mesh": mesh, "material": mats[0]}])
    for k, x in enumerate((-2.5, 0.0, 2.5)):
        for side, dz in (("near", -1.6), ("far", 1.6)):
            obj(f"{root}_table{side}{k}", "Table", parent=root, position=(x, 0, ROUTE_Z + dz), into=templates,
                components=[{"type": "MeshRenderer", "mesh": "Table", "material": prop},
                            {"type": "BoxCollider", "center": [0, 0.375, 0], "size": [1.2, 0.75, 0.6]}])
    # Her route: she walks along x between the two markers.
    obj(f"{root}_path01", "Marker01", tag="path01", parent=root, position=(MARKER_X, 0, ROUTE_Z), into=templates,
        components=[{"type": "MeshRenderer", "mesh": "Marker", "material": "MarkerPaint"},
                    {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [0.6, 2, 2]}])
    obj(f"{root}_path02", "Marker02", tag="path02", parent=root, position=(-MARKER_X, 0, ROUTE_Z), into=templates,
        components=[{"type": "MeshRenderer", "mesh": "Marker", "material": "MarkerPaint"},
                    {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [0.6, 2, 2]}])
    obj(f"{root}_girl", "GirlData", parent=root, position=(WALKER_START_X, 0, ROUTE_Z), rotation=(0, 90, 0), into=templates,
        components=[
            {"type": "MeshRenderer", "mesh": "Walker", "material": "Dress"},
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "Rigidbody", "mass": 55, "isKinematic": True, "useGravity": False},
            {"type": "CapsuleCollider", "center": [0, 0.86, 0], "radius": 0.25, "height": 1.72, "direction": 1},
            {"type": "Animator", "states": ["step_right", "step_left", "clapping", "death"]},
            {"type": "GirlAnimations", "WaypointsAry": [f"@{root}_path01", f"@{root}_path02"]}])

# Spots 0..3: the player stands on the range's axis, facing the route (+z).
SPOTS = [(0, 1.0, 0, 0), (0, 1.0, -4, 0), (1.5, 1.0, -2, 0), (0, 1.0, -6, 0)]
for i, (x, y, z, yaw) in enumerate(SPOTS):
    obj(f"spot{i}", f"PlayerSpot{i}", position=(x, y, z), rotation=(0, yaw, 0))


# Bottles: in rows on the tables beside her route, never on it.
def bottle_positions(count):
    spots = [(x, 0.75, ROUTE_Z + dz) for dz in (-1.6, 1.6) for x in (-2.8, -2.2, -0.3, 0.3, 2.2, 2.8, -2.5, 0.0, 2.5)]
    return spots[:count]


PLACEMENT = ["child"] * 11 + ["world"] * 4 + ["local"] + ["world"] * 7 + ["origin"]
objective_levels = []
for lvl, count in enumerate(BOTTLES):
    n = lvl + 1
    # The spawn point stands on the route's centre line; the group is laid out around it.
    spawn = f"spawn{n}"
    obj(spawn, f"LevelObjectsSpawn{n}", position=(0, 0, ROUTE_Z))
    group = f"targets{n}"
    origin = PLACEMENT[lvl] == "origin"
    # Placed at the world origin, level 24's group carries the bottles' world positions itself.
    obj(group, f"Level{n}Targets", into=templates, components=[])
    ids = []
    for b, (x, y, z) in enumerate(bottle_positions(count)):
        bid = f"L{n}_bottle{b}"
        ids.append(bid)
        obj(bid, "Bottle", tag="BreakableGlass", parent=group, into=templates, position=(x, y, z if origin else z - ROUTE_Z),
            components=[
                {"type": "MeshRenderer", "mesh": BOTTLE_MESHES[b % 3], "material": GLASS[(b + n) % 4]},
                {"type": "BoxCollider", "center": [0, 0.13, 0], "size": [0.09, 0.26, 0.09]},
                {"type": "AudioSource", "playOnAwake": False, "clip": "GlassBreak"},
                {"type": "BulletTarget", "damage": 10},
                {"type": "BreakableObject"}])
    objective_levels.append({"All": [{"type": 1, "AsociatedObjects": [{"DisableOnNext": False, "AObject": "@" + i}
                                                                       for i in ids]}]})

# ---------------------------------------------------------------- sound
obj("rain", "Rain", components=[{"type": "AudioSource", "clip": "Rain", "loop": True, "playOnAwake": True, "volume": 0.7}])
obj("glass", "GlassSound", components=[{"type": "AudioSource", "playOnAwake": False},
                                       {"type": "bullethitsound", "glasssound": "GlassBreak"}])
obj("rangeAudio", "RangeAudio", components=[
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "SoundsClinkshot", "ShootingPlayer": "@player", "CanvasAudioSource": "@canvas", "BreathSound": "Breath",
     "WindSound": "Wind", "AppreciationSoundAry": CHEERS, "clapSound": "Applause", "GirlKilled": "DeathCue"}])

# ---------------------------------------------------------------- the screen
obj("canvas", "Canvas", components=[{"type": "UiCanvas"}, {"type": "AudioSource", "playOnAwake": False, "volume": 0.5}])
obj("hud", "PlayHud", parent="canvas", components=[ui_rect((0, 0), (1, 1))])
obj("objectiveText", "ObjectiveText", parent="hud", components=[
    ui_rect((0, 1), (0, 1), (20, -60), (420, -20)), text("", 28, "MiddleLeft")])
# The two numbers, each with a caption saying what it counts.
CAPTION = (0.85, 0.88, 0.9, 1)
obj("targetsCaption", "TargetsCaption", parent="hud", components=[
    ui_rect((0, 1), (0, 1), (20, -100), (158, -64)), text("Bottles left", 24, "MiddleLeft")])
obj("targetsText", "TargetsText", parent="hud", components=[
    ui_rect((0, 1), (0, 1), (164, -100), (260, -64)), text("0", 30, "MiddleLeft")])
obj("bulletsCaption", "BulletsCaption", parent="hud", components=[
    ui_rect((1, 0), (1, 0), (-300, 20), (-80, 60)), text("Cartridges", 24, "MiddleRight")])
obj("bulletsText", "BulletsText", parent="hud", components=[
    ui_rect((1, 0), (1, 0), (-70, 20), (-20, 60)), text("0", 30, "MiddleLeft")])
# Top right, beside the pause button: clear of the crosshair and of the scope's cross lines.
obj("timerText", "TimerText", parent="hud", components=[
    ui_rect((1, 1), (1, 1), (-290, -60), (-110, -20)), text("00:00", 32, "MiddleRight")])
# Above the failure dialog, clear of its title.
obj("timeUpBox", "TimeUpBox", parent="hud", active=False, components=[
    ui_rect((0.5, 0.5), (0.5, 0.5), (-260, 215), (260, 265)), {"type": "UiPanel", "color": [0.5, 0.1, 0.1, 0.85]}])
obj("timeUpText", "TimeUpText", parent="timeUpBox", components=[ui_rect((0, 0), (1, 1)), text("", 28)])
obj("messageBox", "MessageBox", parent="hud", active=False, components=[
    ui_rect((0.5, 1), (0.5, 1), (-300, -150), (300, -90)), {"type": "UiPanel", "color": [0, 0, 0, 0.6]}])
obj("messageText", "MessageText", parent="messageBox", components=[ui_rect((0, 0), (1, 1)), text("", 26)])
obj("controls", "GameControls", parent="hud", components=[ui_rect((1, 0), (1, 0), (-420, 80), (-20, 300))])
button("fireButton", "FIRE", "controls", [call("@player:WeaponHandle", "Fire")],
       ui_rect((1, 0), (1, 0), (-180, 0), (0, 120)))
button("scopeButton", "SCOPE", "controls", [call("@player:WeaponHandle", "ToggleScope")],
       ui_rect((0, 0), (0, 0), (0, 0), (180, 60)))
# The zoom slider raises the scope on a step; SniperZoom hides it while scoped (the scope's step slider is the
# one on screen then), and its holder is what the touch-only controls show and hide.
obj("zoomSliderHolder", "ZoomSliderHolder", parent="controls", components=[ui_rect((0, 0), (1, 1))])
obj("zoomSlider", "ZoomSlider", parent="zoomSliderHolder", components=[
    ui_rect((0, 1), (1, 1), (0, -40), (0, 0)), {"type": "UiPanel", "color": [0.2, 0.2, 0.2, 0.8]},
    {"type": "UiSlider", "minValue": 0, "maxValue": 3, "wholeNumbers": True,
     "onValueChanged": [call("@zoom:SniperZoom", "SliderValue")]}])
obj("zoom", "SniperZoom", components=[{"type": "SniperZoom", "slider": "@zoomSlider:UiSlider"}])
button("pauseButton", "II", "canvas", [call("@gameManager:GameManager_KT7", "OnTapPause")],
       ui_rect((1, 1), (1, 1), (-90, -90), (-20, -20)))
obj("inAppIcon", "InAppIcon", parent="canvas", active=False, components=[
    ui_rect((0, 0), (0, 0), (20, 20), (84, 84)), {"type": "UiImage", "texture": "BottleIcon"}])
obj("fade", "FadeImage", parent="canvas", active=False, components=[
    ui_rect((0, 0), (1, 1)), {"type": "UiImage", "color": [0, 0, 0, 0]}])
# Beside the objective, not on the reticle: nothing may cover what the player aims at.
obj("cam1", "ObjectiveMarker", parent="hud", components=[
    ui_rect((0, 1), (0, 1), (6, -46), (14, -38)), {"type": "UiImage", "color": [1, 0.2, 0.2, 0.9]}])
# Above the start card, which it heads while the level waits for play.
obj("introText", "IntroText", parent="canvas", active=False, components=[
    ui_rect((0.5, 0.5), (0.5, 0.5), (-400, 215), (400, 265)), text("Break every bottle. Spare the walker.", 30)])

# The start card: the level, its goal, the controls and the play button, hidden once play starts.
obj("startPanel", "StartPanel", parent="canvas", active=False, components=[
    ui_rect((0.5, 0.5), (0.5, 0.5), (-330, -200), (330, 200)), {"type": "UiPanel", "color": [0.05, 0.08, 0.12, 0.95]},
    {"type": "ReadyCard", "levelText": "@startTitle:UiText", "goalText": "@startGoal:UiText"}])
obj("startTitle", "StartTitle", parent="startPanel", components=[
    ui_rect((0, 1), (1, 1), (0, -70), (0, -18)), text("", 40)])
obj("startGoal", "StartGoal", parent="startPanel", components=[
    ui_rect((0, 1), (1, 1), (0, -115), (0, -72)), text("", 32, color=(1, 0.85, 0.45, 1))])
# The controls as a small table: the control on the left, what it does on the right.
obj("startKeys", "StartKeys", parent="startPanel", components=[
    ui_rect((0.5, 1), (0.5, 1), (-300, -255), (-12, -135)),
    text("Right button\nMouse wheel\nLeft button\nP", 24, "MiddleRight", CAPTION)])
obj("startActions", "StartActions", parent="startPanel", components=[
    ui_rect((0.5, 1), (0.5, 1), (12, -255), (300, -135)), text("scope\nzoom\nfire\npause", 24, "MiddleLeft")])
button("playButton", "PLAY", "startPanel", [call("@gameManager:GameManager_KT7", "StartGame"),
                                             call("@gameManager:GameManager_KT7", "HideAttempts")],
       ui_rect((0.5, 0), (0.5, 0), (-110, 30), (110, 100)))


def panel(id_, name, title, color):
    obj(id_, name, parent="canvas", active=False, components=[
        ui_rect((0.5, 0.5), (0.5, 0.5), (-320, -200), (320, 200)), {"type": "UiPanel", "color": list(color)}])
    obj(id_ + "Title", name + "Title", parent=id_, components=[
        ui_rect((0, 1), (1, 1), (0, -100), (0, -20)), text(title, 44)])


def row(i, n):
    width, gap = 180, 20
    total = n * width + (n - 1) * gap
    x0 = -total / 2 + i * (width + gap)
    return ui_rect((0.5, 0), (0.5, 0), (x0, 40), (x0 + width, 110))


GM = "@gameManager:GameManager_KT7"
panel("successPanel", "SuccessPanel", "Level Complete", (0.05, 0.25, 0.1, 0.92))
button("successHome", "HOME", "successPanel", [call(GM, "OnTapMain")], row(0, 3), [{"type": "Success_Home"}])
button("successRestart", "RESTART", "successPanel", [call(GM, "OnTapRestart")], row(1, 3), [{"type": "Success_Restart"}])
button("successNext", "NEXT", "successPanel", [call(GM, "OnTapNext")], row(2, 3), [{"type": "Success_Next"}])
panel("failedPanel", "FailedPanel", "Level Failed", (0.3, 0.06, 0.06, 0.92))
obj("failReason", "FailReason", parent="failedPanel", components=[
    ui_rect((0, 1), (1, 1), (0, -165), (0, -110)), text("", 32, color=(1, 0.85, 0.45, 1))])
button("failHome", "HOME", "failedPanel", [call(GM, "OnTapMain")], row(0, 2), [{"type": "Fail_Home"}])
button("failRestart", "RESTART", "failedPanel", [call(GM, "OnTapRestart")], row(1, 2), [{"type": "Fail_Restart"}])
panel("pausedPanel", "PausedPanel", "Paused", (0.08, 0.1, 0.18, 0.92))
button("pauseHome", "HOME", "pausedPanel", [call(GM, "OnTapMain")], row(0, 3), [{"type": "pause_Home"}])
button("pauseRestart", "RESTART", "pausedPanel", [call(GM, "OnTapRestart")], row(1, 3), [{"type": "pause_restart"}])
button("pauseResume", "RESUME", "pausedPanel", [call(GM, "OnTapResume")], row(2, 3), [{"type": "pause_resume"}])
panel("commercialPanel", "CommercialPanel", "Break", (0.12, 0.12, 0.12, 0.92))
button("closeBreak", "CONTINUE", "commercialPanel", [call(GM, "closeCAdds")], row(0, 1))

# ---------------------------------------------------------------- the level spine
obj("levelManager", "LevelManger", components=[
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "LevelManger",
     "Environments": [f"@env{i}" for i in range(5)],
     "PlayerPositionLevelVise": [f"@spot{i}" for i in range(4)],
     "ActiveLevels": [f"@targets{n}" for n in range(1, 25)],
     "LevelObjectsSpawn": [f"@spawn{n}" for n in range(1, 25)],
     "skybox": SKIES,
     "textStatment": "@objectiveText:UiText",
     "texttarget": "@targetsText:UiText",
     "playerGun": "@rifle:Rifle",
     "TotalBullets": MAGAZINE,
     "RainObject": "@rain",
     "clip": "Click",
     "remainder": 0}])
obj("gameDialogs", "GameDialogs", components=[
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "GameDialogs_KT7", "successPanel": "@successPanel", "failedPanel": "@failedPanel",
     "pausedPanel": "@pausedPanel", "commercialpanel": "@commercialPanel", "GameControls": "@controls",
     "PauseBtn": "@pauseButton", "mobileControls": "@controls", "RccCanvas": "@hud",
     "failReasonText": "@failReason:UiText",
     "lvlComplete": "Success", "lvlFail": "Failure", "buttonSound": "Click"}])
obj("gameManager", "GameManager", components=[
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "GameManager_KT7", "PlayButton": "@startPanel", "inAppIcon": "@inAppIcon", "AttemptImage": "@startPanel",
     "CAdd": "@commercialPanel", "obj1": "@controls", "ContinueBtn": "@successNext", "buttonSound": "Click"}])
obj("objectives", "ObjectiveHandler", components=[
    {"type": "ObjectiveHandler", "AllObjectives": objective_levels, "toFade": "@fade:UiImage", "cam1": "@cam1",
     "lastcheckpointtext": "@messageText:UiText"}])
obj("intro", "LevelIntro", components=[
    {"type": "LevelIntro", "Cam": "@view:Camera", "ToEnable": ["@introText"], "delay": 1.5}])
obj("bulletsDisplay", "BulletsDisplay", components=[
    {"type": "UiBullets", "TotalBulletsText": "@bulletsText:UiText", "gunScript": "@rifle:Rifle"}])
obj("timer", "TimeController", components=[
    {"type": "TimeController", "timecounterText": "@timerText:UiText", "TimeUptext": "@timeUpText:UiText",
     "timeToCompleteLevels": TIME_LIMITS}])

scene = {
    "comment": "The sniper range: 24 levels over five places. Generated by tools/make_gameplay_scene.py.",
    "sky": SKIES[0],
    "objects": objects,
    "templates": templates,
}
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(root, "data", "GamePlay_KT7.json"), "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
