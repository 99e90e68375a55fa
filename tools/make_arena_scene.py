#!/usr/bin/env python3
"""Writes data/GamePlay.json, the free-play arena.

A meadow of 440 m with a flat field in its middle and hills around it, cover on the field (rocks, crates, walls,
fences, trees, two blocks), watchtowers for the sentries, a hangar, the first-person player with four guns and
three sights chosen on two carousels, four spawners that keep soldiers coming while the player is near, an enemy
plane, the heads-up display, the start card and the result dialogs. The difficulty of each level index 0..39
is a table here; the scene file is generated from it so that the kill counts of the objectives and the round's
settings stay in step. Run it from the repository root after changing the tables.
"""
from scene_builder import button, call, dialog, obj, row, templates, text, ui_rect, write_scene


def mesh(name, material, materials=None):
    m = {"type": "MeshRenderer", "mesh": name, "material": material}
    if materials:
        m["materials"] = materials
    return m


def box(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": list(size), "center": list(center)}
    if trigger:
        c["isTrigger"] = True
    return c


def panel(color):
    return {"type": "UiPanel", "color": list(color)}


# ---------------------------------------------------------------- difficulty
# Level index k: group g = k // 10 (the mission group's list), level l = k % 10 within it. Free battle plays
# index 10. Kills to win, soldiers each spawner keeps, seconds between its spawns, soldiers' hit points, sentries
# on the towers, and whether the enemy plane flies.
def difficulty(k):
    g, l = divmod(k, 10)
    return {
        "kills": 5 + l + 2 * g,
        "MaxEnemies": 4 + (l + g) // 3,
        "SpawnSeconds": round(max(1.5, 3.5 - 0.2 * l - 0.3 * g), 2),
        "EnemyHitPoints": 60 + 4 * l + 10 * g,
        "Sentries": min(6, (l + 2 * g) // 2),
        "Plane": g >= 1 or l >= 5,
    }


LEVELS = [difficulty(k) for k in range(40)]
# Day, dusk, fog and night: the environments of the mode screen's weather buttons.
SKIES = ["SkyForest", "SkyDusk", "SkySnow", "SkyNight"]

# ---------------------------------------------------------------- the ground
TERRAIN_SCALE = (5.5, 5.0, 5.5)  # the 80 m meadow patch becomes 440 m; flat within |x| < 60, -27 < z < 176
obj("terrain", "Terrain", scale=TERRAIN_SCALE, components=[
    mesh("TerrainMeadow", "Grass"), {"type": "MeshCollider", "mesh": "TerrainMeadow"}, {"type": "Terrain"}])
# Invisible walls just outside the square the soldiers roam.
for k, (x, z, sx, sz) in enumerate([(0, 206, 420, 2), (0, -206, 420, 2), (206, 0, 2, 420), (-206, 0, 2, 420)]):
    obj(f"wall{k}", f"BoundaryWall{k}", position=(x, 10, z), components=[box((sx, 40, sz))])

# ---------------------------------------------------------------- cover on the field
cover = []


def prop(name, mesh_name, material, pos, rot=0, scale=None, collider=None, materials=None):
    i = len(cover)
    cover.append(name)
    comps = [mesh(mesh_name, material, materials)]
    if collider:
        comps.append(collider)
    obj(f"cover{i}", name, parent="field", position=pos, rotation=(0, rot, 0), scale=scale, components=comps)


obj("field", "Field", components=[])
for k, (x, z, r, s) in enumerate([(-8, 18, 20, 1.2), (10, 32, 70, 1.0), (-20, 48, 130, 1.4), (24, 62, 10, 1.1),
                                  (-4, 84, 200, 1.3), (14, 104, 250, 1.0), (-28, 118, 40, 1.2), (30, 140, 300, 1.4),
                                  (-12, 150, 90, 1.0), (40, 30, 160, 1.2), (-42, 80, 15, 1.3)]):
    prop(f"Boulder{k}", "Rock2", "Stone", (x, -0.3, z), r, (s, s, s), box((2.6, 2.2, 2.4), (0, 1.0, 0)))
for k, (x, z, r) in enumerate([(4, 12, 0), (-14, 30, 35), (18, 45, 80), (0, 58, 10), (-24, 70, 60), (8, 76, 0),
                               (26, 92, 45), (-16, 98, 20), (2, 126, 70), (-34, 134, 0), (20, 158, 30)]):
    prop(f"Rock{k}", "Rock1", "Stone", (x, -0.1, z), r, (1.6, 1.4, 1.6), box((1.9, 1.1, 1.7), (0, 0.5, 0)))
# Crate stacks: a pair on the ground and one on top.
for k, (x, z, r) in enumerate([(-6, 26, 15), (12, 54, 0), (-18, 88, 40), (6, 112, 75), (30, 72, 20), (-30, 52, 0)]):
    for j, (dx, dy, dz) in enumerate([(-0.65, 0, 0), (0.65, 0, 0), (0, 1.2, 0)]):
        prop(f"Crate{k}_{j}", "Crate", "Wood", (x + dx, dy, z + dz), r, (2, 2, 2), box((0.6, 0.6, 0.6), (0, 0.3, 0)))
# Low concrete walls to crouch behind.
for k, (x, z, r, length) in enumerate([(0, 38, 0, 8), (-12, 64, 90, 6), (16, 84, 0, 10), (-6, 108, 30, 8),
                                       (22, 120, 90, 6), (-24, 142, 0, 10), (36, 48, 90, 8)]):
    prop(f"Wall{k}", "Cube", "Concrete", (x, 0.75, z), r, (length, 1.5, 0.5), box((1, 1, 1)))
# Fence lines.
for k, (x, z, r, n) in enumerate([(-44, 40, 90, 8), (44, 100, 90, 10), (-8, 170, 0, 12)]):
    for j in range(n):
        along = j * 2.0 - n + 1.0
        dx, dz = (0, along) if r == 90 else (along, 0)
        prop(f"Fence{k}_{j}", "Fence", "WeatheredWood", (x + dx, 0, z + dz), r, None, box((2, 1.1, 0.15), (0, 0.55, 0)))
# Trees at the edges of the field.
for k, (x, z) in enumerate([(-50, 20), (-52, 60), (-48, 100), (-54, 140), (50, 16), (52, 56), (48, 128), (54, 160),
                            (-20, 172), (30, 176)]):
    prop(f"Tree{k}", "TreePine" if k % 2 else "TreeRound", "Bark", (x, 0, z), k * 37,
         None, {"type": "CapsuleCollider", "center": [0, 2, 0], "radius": 0.35, "height": 4},
         ["Bark", "PineNeedles" if k % 2 else "Leaves"])
# Grassy mounds on the field: low hills to run over and fight from.
for k, (x, z, sx, sy, sz, r) in enumerate([(-22, 36, 18, 2.2, 14, 20), (26, 78, 22, 2.6, 16, 110), (-10, 128, 20, 2.4, 18, 60),
                                           (36, 122, 14, 1.8, 12, 0), (-40, 116, 16, 2.0, 20, 150), (12, 160, 24, 2.8, 14, 80)]):
    i = len(cover)
    cover.append(f"Mound{k}")
    obj(f"cover{i}", f"Mound{k}", parent="field", position=(x, -0.6, z), rotation=(0, r, 0), scale=(sx / 2.4, sy, sz / 2.4),
        components=[mesh("Rock2", "Grass"), {"type": "MeshCollider", "mesh": "Rock2"}])
# Two blocks to fight around.
prop("BlockWest", "BuildingLow", "Brick", (-36, 0, 96), 90, None, box((16, 12, 14), (0, 6, 0)))
prop("BlockEast", "BuildingLow", "Brick", (38, 0, 150), 0, None, box((16, 12, 14), (0, 6, 0)))

# ---------------------------------------------------------------- watchtowers and their sentries
TOWERS = [(-30, 62), (30, 96), (0, 136), (-40, 150), (40, 40), (-38, 30)]
TOWER_TOP = 4.0
sentries = []
for k, (x, z) in enumerate(TOWERS):
    t = f"tower{k}"
    obj(t, f"Watchtower{k}", position=(x, 0, z), components=[])
    obj(f"{t}_deck", "Deck", parent=t, position=(0, TOWER_TOP - 0.15, 0), scale=(3, 0.3, 3),
        components=[mesh("Cube", "WoodDark"), box((1, 1, 1))])
    for j, (dx, dz) in enumerate([(-1.3, -1.3), (1.3, -1.3), (-1.3, 1.3), (1.3, 1.3)]):
        obj(f"{t}_leg{j}", "Leg", parent=t, position=(dx, (TOWER_TOP - 0.3) / 2, dz), scale=(0.25, TOWER_TOP - 0.3, 0.25),
            components=[mesh("Cube", "WoodDark"), box((1, 1, 1))])
    for j, (dx, dz, sx, sz) in enumerate([(0, -1.45, 3, 0.1), (0, 1.45, 3, 0.1), (-1.45, 0, 0.1, 3), (1.45, 0, 0.1, 3)]):
        obj(f"{t}_rail{j}", "Rail", parent=t, position=(dx, TOWER_TOP + 0.45, dz), scale=(sx, 0.9, sz),
            components=[mesh("Cube", "WoodDark"), box((1, 1, 1))])
    s = f"sentry{k}"
    sentries.append(s)
    # Facing the player's side of the field.
    obj(s, f"Sentry{k}", tag="Enemy", position=(x, TOWER_TOP, z), rotation=(0, 180, 0), components=[
        mesh("Enemy", "Uniform"),
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "Animation", "clips": [{"name": "Idle", "length": 2.0, "loop": True}], "clip": "Idle"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.5},
        {"type": "DamageReceiver", "hitPoints": 80, "effect": "@enemyBody"},
        {"type": "FpsCharacter", "eye": f"@{s}_eye", "sightRange": 45, "reactionTime": 1.0, "aimError": 3.0,
         "onDeath": [call("@objectives:ObjectiveHandler", "EnemyKilled"),
                     call("@combat:GameManager", "AddScore", 150)]}])
    obj(f"{s}_eye", "Eye", parent=s, position=(0, 1.6, 0), components=[])
    obj(f"{s}_gun", "SentryGun", parent=f"{s}_eye", position=(0.2, -0.25, 0.3), components=[
        mesh("Rifle", "Gunmetal"), {"type": "AudioSource", "playOnAwake": False, "volume": 0.5},
        {"type": "FpsWeapon", "infinite": True, "fireInterval": 1.2, "damage": 6, "range": 60, "spread": 0.5,
         "fireSound": "Gunshot", "impactEffect": "@impact"}])

# ---------------------------------------------------------------- the hangar (the plane's place)
obj("hangar", "Hangar", position=(-46, 0, 4), rotation=(0, 90, 0), components=[])
for j, (pos, size) in enumerate([((0, 7.75, 0), (22, 0.5, 18)), ((-10.75, 3.75, 0), (0.5, 7.5, 18)),
                                 ((10.75, 3.75, 0), (0.5, 7.5, 18)), ((0, 3.75, -8.75), (22, 7.5, 0.5))]):
    obj(f"hangar_part{j}", "HangarRoof" if j == 0 else f"HangarWall{j}", parent="hangar", position=pos, scale=size,
        components=[mesh("Cube", "Metal"), box((1, 1, 1))])
# Entering this volume is where the switch to flying goes; the slot marks where the plane stands.
obj("hangarTrigger", "HangarTrigger", parent="hangar", position=(0, 2, 0),
    components=[box((20, 4, 16), trigger=True)])
obj("hangarSlot", "HangarPlaneSlot", parent="hangar", position=(0, 1.2, -1), components=[])

# ---------------------------------------------------------------- the player
obj("player", "Player", tag="Player", position=(0, 1.0, 0), components=[
    {"type": "AudioSource", "playOnAwake": False, "volume": 0.6},
    {"type": "CharacterController", "radius": 0.4, "height": 1.8},
    {"type": "FpsPlayer", "aimFieldOfView": 45, "onFinalDie": [call("@gameDialogs:GameDialogs_KT7", "Dia_Failed")]},
    {"type": "FirstPersonController", "moveSpeed": 5.5, "jumpSpeed": 6, "lookSpeed": 2},
    {"type": "DamageReceiver", "hitPoints": 100, "removeOnDeath": False},
    {"type": "CombatPlayer"},
    {"type": "WeaponController", "launchers": ["@gunRifle:FpsWeapon", "@gunCarbine:FpsWeapon",
                                               "@gunShotgun:FpsWeapon", "@gunPistol:FpsWeapon"]},
    {"type": "PlayerController"},
    {"type": "PlayerDead"}])
obj("view", "PlayerCamera", tag="MainCamera", parent="player", position=(0, 0.6, 0), components=[
    {"type": "Camera", "fieldOfView": 65, "farClip": 1200},
    {"type": "AudioSource", "playOnAwake": False}])
GUNS = [
    # id, name, mesh scale, material, launcher settings
    ("gunRifle", "Rifle", (1, 1, 1), "Gunmetal",
     {"ammo": 8, "magazineSize": 8, "fireInterval": 0.55, "reloadTime": 2.2, "damage": 60, "range": 300, "spread": 0.15}),
    ("gunCarbine", "Carbine", (1.1, 1.1, 0.7), "Gunmetal",
     {"ammo": 30, "magazineSize": 30, "fireInterval": 0.1, "reloadTime": 2.5, "damage": 20, "range": 200, "spread": 1.2}),
    ("gunShotgun", "Shotgun", (1.4, 1.4, 0.8), "WoodDark",
     {"ammo": 6, "magazineSize": 6, "fireInterval": 0.9, "reloadTime": 3.0, "damage": 14, "range": 60, "spread": 4.0,
      "pellets": 8, "hitForce": 2}),
    ("gunPistol", "Pistol", (1.0, 1.0, 0.35), "Metal",
     {"infinite": True, "fireInterval": 0.3, "damage": 22, "range": 120, "spread": 0.6}),
]
for gid, name, scale, material, settings in GUNS:
    obj(gid, name, parent="view", position=(0.17, -0.19, 0.34), scale=tuple(0.75 * v for v in scale), components=[
        mesh("Rifle", material), {"type": "AudioSource", "playOnAwake": False, "volume": 0.7},
        {"type": "FpsWeapon", "fireSound": "Gunshot", "impactEffect": "@impact", "aimFrom": "@view",
         "onFinalDie": [call("@gameDialogs:GameDialogs_KT7", "Dia_Failed")], **settings}])

# Two scouts come running at the player from straight ahead: the first targets of a round (they decide for
# themselves after 15 seconds).
for k, (x, z) in enumerate([(0, 30), (-3, 44)]):
    obj(f"scout{k}", f"Scout{k}", tag="Enemy", position=(x, 0.2, z), rotation=(0, 180, 0), components=[
        mesh("Enemy", "Uniform"),
        {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "Animation", "clips": [{"name": "Run", "length": 0.7, "loop": True},
                                        {"name": "Idle", "length": 2.0, "loop": True}]},
        {"type": "Enemy", "timethink": 900, "targetPosition": [0, 0, -6]},
        {"type": "DamageReceiver", "hitPoints": 60, "effect": "@enemyBody"},
        {"type": "EnemyDead"}])

# ---------------------------------------------------------------- templates
obj("enemy", "Soldier", tag="Enemy", into=templates, components=[
    mesh("Enemy", "Uniform"),
    {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
    {"type": "Animation", "clips": [{"name": "Run", "length": 0.7, "loop": True},
                                    {"name": "Idle", "length": 2.0, "loop": True}]},
    {"type": "Enemy"},
    {"type": "DamageReceiver", "hitPoints": 100, "effect": "@enemyBody"},
    {"type": "EnemyDead"}])
obj("runner", "Runner", tag="Enemy", into=templates, components=[
    mesh("Enemy", "Uniform"),
    {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
    {"type": "Animation", "clips": [{"name": "Run", "length": 0.5, "loop": True},
                                    {"name": "Idle", "length": 2.0, "loop": True}]},
    {"type": "Enemy", "Speed": 4.5, "Slip": 6},
    {"type": "DamageReceiver", "hitPoints": 100, "effect": "@enemyBody"},
    {"type": "EnemyDead", "ScoreAdd": 300}])
obj("enemyBody", "DeadSoldier", into=templates, components=[
    mesh("Enemy", "Uniform"),
    {"type": "Animation", "clips": [{"name": "died", "length": 1.2}], "clip": "died"},
    {"type": "DestroyObject"}])
obj("impact", "Impact", into=templates, components=[
    {"type": "ParticleSystem", "emissionRate": 80, "duration": 0.1, "loop": False, "lifetime": 0.45,
     "startSpeed": 2.5, "startSize": 0.12, "startColor": [0.75, 0.7, 0.6, 0.9], "gravityModifier": 0.6,
     "spread": 0.5, "maxParticles": 12}])
obj("tracerShot", "TracerShot", into=templates, scale=(3, 3, 6), components=[
    mesh("Bullet", "Tracer"), {"type": "Projectile", "speed": 160, "lifeTime": 2.5}])
obj("wreck", "PlaneWreck", into=templates, components=[
    mesh("Plane", "PlanePaint", ["PlanePaint", "Canopy"]),
    box((9, 1.2, 8)),
    {"type": "Rigidbody", "mass": 3000, "angularDrag": 0.5},
    {"type": "ParticleSystem", "emissionRate": 30, "lifetime": 3, "startSpeed": 1.5, "startSize": 1.6,
     "startColor": [0.2, 0.2, 0.2, 0.6], "gravityModifier": -0.15, "spread": 0.4, "duration": 12, "loop": False}])

# ---------------------------------------------------------------- the enemy plane
obj("enemyPlane", "EnemyPlane", tag="Enemy", position=(110, 50, 70), rotation=(0, 180, 0), components=[
    mesh("Plane", "PlanePaint", ["PlanePaint", "Canopy"]),
    box((9, 1.5, 8)),
    {"type": "AudioSource", "clip": "JetEngine", "loop": True, "playOnAwake": True, "volume": 0.35},
    {"type": "DamageReceiver", "hitPoints": 150, "effect": "@wreck"},
    {"type": "EnemyDead", "ScoreAdd": 1000},
    {"type": "WeaponController"},
    {"type": "AIPilot", "speed": 34, "turnRate": 50, "patrolCentre": [0, 0, 70], "patrolRadius": 110,
     "patrolHeight": 50, "minHeight": 16, "attackRange": 130, "fireCone": 4, "breakOffTime": 7}])
obj("planeGun", "PlaneGun", parent="enemyPlane", position=(0, -0.2, 4.2), components=[
    {"type": "AudioSource", "playOnAwake": False, "volume": 0.4},
    {"type": "Launcher", "infinite": True, "fireInterval": 0.3, "damage": 5, "projectile": "@tracerShot"}])

# ---------------------------------------------------------------- spawners
SPAWNERS = [(0, 40, 40), (-30, 40, 100), (30, 40, 100), (0, 40, 150)]
for k, pos in enumerate(SPAWNERS):
    obj(f"spawner{k}", f"EnemySpawner{k}", position=pos, scale=(70, 1, 40), components=[
        {"type": "EnemySpawner1", "Objectman": ["@enemy", "@runner"] if k % 2 else ["@enemy"],
         "TimeSpawn": 4, "MaxObject": 4}])

# ---------------------------------------------------------------- the screen
obj("canvas", "Canvas", components=[{"type": "UiCanvas"}, {"type": "AudioSource", "playOnAwake": False, "volume": 0.5}])
obj("hud", "PlayHud", parent="canvas", components=[ui_rect((0, 0), (1, 1))])
# Crosshair.
for k, (omin, omax) in enumerate([((-14, -1), (-5, 1)), ((5, -1), (14, 1)), ((-1, -14), (1, -5)), ((-1, 5), (1, 14))]):
    obj(f"cross{k}", f"Crosshair{k}", parent="hud", components=[
        ui_rect((0.5, 0.5), (0.5, 0.5), omin, omax), {"type": "UiImage", "color": [1, 1, 1, 0.85]}])
obj("killsCaption", "KillsCaption", parent="hud", components=[
    ui_rect((0, 1), (0, 1), (24, -44), (224, -20)), text("KILLS", 18, "MiddleLeft", (0.8, 0.85, 0.9, 1))])
obj("killedText", "KilledText", parent="hud", components=[
    ui_rect((0, 1), (0, 1), (24, -86), (324, -44)), text("0/0", 34, "MiddleLeft")])
obj("healthCaption", "HealthCaption", parent="hud", components=[
    ui_rect((1, 1), (1, 1), (-224, -44), (-24, -20)), text("HEALTH", 18, "MiddleRight", (0.8, 0.85, 0.9, 1))])
obj("healthText", "HealthText", parent="hud", components=[
    ui_rect((1, 1), (1, 1), (-224, -86), (-24, -44)), text("100", 34, "MiddleRight")])
obj("objectiveText", "ObjectiveText", parent="hud", components=[
    ui_rect((0.5, 1), (0.5, 1), (-260, -56), (260, -20)), text("", 26)])
obj("ammoText", "AmmoText", parent="hud", components=[
    ui_rect((1, 0), (1, 0), (-224, 24), (-24, 74)), text("", 40, "MiddleRight")])
obj("reloadingText", "ReloadingText", parent="hud", active=False, components=[
    ui_rect((0.5, 0.5), (0.5, 0.5), (-200, -90), (200, -56)), text("", 26, "MiddleCenter", (1, 0.85, 0.4, 1))])
obj("cam1", "ObjectiveMarker", parent="hud", components=[
    ui_rect((0.5, 0.5), (0.5, 0.5), (-2, -2), (2, 2)), {"type": "UiImage", "color": [1, 0.2, 0.2, 0.9]}])
obj("fade", "FadeImage", parent="canvas", active=False, components=[
    ui_rect((0, 0), (1, 1)), {"type": "UiImage", "color": [0, 0, 0, 0]}])

# The on-screen controls: the gun carousel (4), the sight carousel (3), the menu and pause buttons.
obj("controls", "GameControls", parent="hud", components=[ui_rect((0, 0), (1, 1))])


def carousel(id_, kind, caption, icons, x_min, x_max, choose):
    obj(id_, caption.title() + "Carousel", parent="controls", components=[
        ui_rect((0.5, 0), (0.5, 0), (x_min, 20), (x_max, 84)), panel((0.05, 0.07, 0.1, 0.7)),
        {"type": kind, "icons": [f"@{id_}Icon{k}" for k in range(len(icons))]}])
    obj(id_ + "Caption", caption.title() + "Caption", parent=id_, components=[
        ui_rect((0, 1), (1, 1), (0, 0), (0, 22)), text(caption, 16, "MiddleCenter", (0.8, 0.85, 0.9, 1))])
    button(id_ + "Back", "<", id_, [call(f"@{id_}:{kind}", "arrowbackward")], ui_rect((0, 0), (0, 1), (4, 4), (48, -4)),
           size=30)
    button(id_ + "Forward", ">", id_, [call(f"@{id_}:{kind}", "arrowforward")], ui_rect((1, 0), (1, 1), (-48, 4), (-4, -4)),
           size=30)
    for k, label in enumerate(icons):
        obj(f"{id_}Icon{k}", f"{caption.title()}Icon{k}", parent=id_, active=(k == 0), components=[
            ui_rect((0, 0), (1, 1), (52, 4), (-52, -4)), panel((0.2, 0.3, 0.25, 0.9)),
            {"type": "IconChoice", "onShown": [choose(k)]}])
        obj(f"{id_}Icon{k}Label", f"{label.title()}Label", parent=f"{id_}Icon{k}",
            components=[ui_rect((0, 0), (1, 1)), text(label, 22)])


carousel("guns", "weapontoggler1", "GUN", [g[1].upper() for g in GUNS], -300, 0,
         lambda k: call("@player:WeaponController", "SelectWeapon", k))
SIGHTS = [("IRON SIGHT", 45.0), ("RED DOT", 32.0), ("SCOPE 4x", 16.0)]
carousel("sights", "weapontoggler", "SIGHT", [s[0] for s in SIGHTS], 20, 320,
         lambda k: call("@player:FpsPlayer", "SetAimFieldOfView", SIGHTS[k][1]))
# The pause and menu buttons show only while the round runs (the level controller and the dialogs switch them):
# behind the start card either would let the round run on behind it.
obj("playButtons", "PlayButtons", parent="canvas", components=[ui_rect((0, 0), (1, 1))])
button("menuButton", "MENU", "playButtons", [call("@gameUI:GameUI", "SetMode", 2)],
       ui_rect((0, 1), (0, 1), (24, -150), (144, -100)), size=22)
button("pauseButton", "II", "playButtons", [call("@gameManager:GameManager_KT7", "OnTapPause")],
       ui_rect((1, 1), (1, 1), (-100, -160), (-30, -100)))

# The start card: what the round asks, the controls, and the play button.
obj("startPanel", "StartPanel", parent="canvas", active=False, components=[
    ui_rect((0.5, 0.5), (0.5, 0.5), (-330, -190), (330, 190)), panel((0.05, 0.08, 0.12, 0.92))])
obj("startTitle", "StartTitle", parent="startPanel", components=[
    ui_rect((0, 1), (1, 1), (0, -74), (0, -16)), text("Free-play arena", 38)])
obj("startGoal", "StartGoal", parent="startPanel", components=[
    ui_rect((0, 1), (1, 1), (0, -118), (0, -80)), text("", 28, "MiddleCenter", (1, 0.85, 0.4, 1))])
obj("startHelp", "StartHelp", parent="startPanel", components=[
    ui_rect((0, 0), (1, 1), (30, 110), (-30, -126)),
    text("Mouse look, WASD move, Space jump. Left button fires, right button aims. "
         "Q next gun, E next sight, R reload, P pause, Esc menu.", 20)])
button("playButton", "PLAY", "startPanel", [call("@gameManager:GameManager_KT7", "StartTheGamePlay"),
                                            call("@gameManager:GameManager_KT7", "HideAttempts")],
       ui_rect((0.5, 0), (0.5, 0), (-110, 26), (110, 96)))


GM = "@gameManager:GameManager_KT7"
ROUND = "@round:ArenaRound"
# The result and pause dialogs: their buttons, each with its binding and its dialog button behaviour.
DIALOGS = [
    ("successPanel", "SuccessPanel", "Field Cleared", (0.05, 0.25, 0.1, 0.92),
     [("successHome", "HOME", call(ROUND, "Leave"), "Success_Home"),
      ("successRestart", "RESTART", call(GM, "OnTapRestart"), "Success_Restart"),
      ("successNext", "NEXT", call(ROUND, "NextRound"), "Success_Next")]),
    ("failedPanel", "FailedPanel", "You Fell", (0.3, 0.06, 0.06, 0.92),
     [("failHome", "HOME", call(ROUND, "Leave"), "Fail_Home"),
      ("failRestart", "RESTART", call(GM, "OnTapRestart"), "Fail_Restart")]),
    ("pausedPanel", "PausedPanel", "Paused", (0.08, 0.1, 0.18, 0.92),
     [("pauseHome", "HOME", call(ROUND, "Leave"), "pause_Home"),
      ("pauseRestart", "RESTART", call(GM, "OnTapRestart"), "pause_restart"),
      ("pauseResume", "RESUME", call(GM, "OnTapResume"), "pause_resume")]),
]
for pid, name, title, color, buttons in DIALOGS:
    dialog(pid, name, title, color)
    for i, (bid, label, binding, kind) in enumerate(buttons):
        button(bid, label, pid, [binding], row(i, len(buttons)), [{"type": kind}])

# ---------------------------------------------------------------- the round's spine
obj("killTally", "KillTally", active=False, components=[])
objective_levels = [{"All": [{"type": 1, "AsociatedObjects": [{"AObject": "@killTally"}] * lvl["kills"]}]}
                    for lvl in LEVELS]
obj("gameDialogs", "GameDialogs", components=[
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "GameDialogs_KT7", "successPanel": "@successPanel", "failedPanel": "@failedPanel",
     "pausedPanel": "@pausedPanel", "GameControls": "@controls", "PauseBtn": "@playButtons",
     "mobileControls": "@controls", "lvlComplete": "Success", "lvlFail": "Failure", "buttonSound": "Click"}])
obj("gameManager", "LevelController", components=[
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "GameManager_KT7", "PlayButton": "@startPanel", "AttemptImage": "@startPanel",
     "ContinueBtn": "@successNext", "buttonSound": "Click"}])
obj("objectives", "ObjectiveHandler", components=[
    {"type": "ObjectiveHandler", "AllObjectives": objective_levels, "toFade": "@fade:UiImage", "cam1": "@cam1"}])
obj("combat", "GameManager", components=[{"type": "GameManager"}])
obj("gameUI", "GameUI", components=[
    {"type": "AudioSource", "playOnAwake": False, "volume": 0.5},
    {"type": "HudSkin", "labelFontSize": 30, "buttonFontSize": 22},
    {"type": "GameUI", "skin": "@gameUI:HudSkin", "killedtext": "@killedText:UiText", "healthtext": "@healthText:UiText",
     "Reloadingtext": "@reloadingText:UiText", "ammotext": "@ammoText:UiText", "Logo": "BottleIcon",
     "weaponicons": [f"@gunsIcon{k}" for k in range(4)], "buttonsound": "Click"}])
obj("round", "ArenaRound", components=[
    {"type": "ArenaRound",
     "levels": [{k: v for k, v in lvl.items() if k != "kills"} for lvl in LEVELS],
     "skies": SKIES,
     "spawners": [f"@spawner{k}:EnemySpawner1" for k in range(len(SPAWNERS))],
     "enemyTemplates": ["@enemy", "@runner"],
     "sentries": [f"@{s}" for s in sentries],
     "plane": "@enemyPlane",
     "hud": "@gameUI:GameUI",
     "objectiveText": "@objectiveText:UiText",
     "goalText": "@startGoal:UiText",
     "titleText": "@startTitle:UiText"}])
obj("shortcuts", "Shortcuts", components=[
    {"type": "KeyBinding", "key": "Q", "button": "xbox y button", "onPress": [call("@guns:weapontoggler1", "arrowforward")]},
    {"type": "KeyBinding", "key": "E", "button": "xbox x button", "onPress": [call("@sights:weapontoggler", "arrowforward")]},
    {"type": "KeyBinding", "key": "Escape", "onPress": [call("@gameUI:GameUI", "SetMode", 2)]},
    {"type": "ButtonShortcut", "buttonName": "Submit",
     "buttons": ["@playButton:UiButton", "@pauseResume:UiButton", "@successNext:UiButton", "@failRestart:UiButton"]}])

write_scene("GamePlay.json", "The free-play arena. Generated by tools/make_arena_scene.py.", SKIES[0])
