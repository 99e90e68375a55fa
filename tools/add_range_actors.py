#!/usr/bin/env python3
"""Makes the bottles and the walker of data/GamePlay_KT7.json real: hit points that let one shot count once,
the burst and the broken pieces of every bottle, and a walker that falls when she dies.

Run it after tools/make_gameplay_scene.py; running it again changes nothing.
"""

import json
import os
import sys

# One shot reaches a bottle twice (the target component's own 10, then the bullet's message of 10): with 100
# points the first call breaks it and the second finds it broken with points left, so it counts once.
HIT_POINTS = 100
PIECES = ["BottleBase", "BottleNeck", "BottleShard0", "BottleShard1", "BottleShard2"]
# Bullets ignore this layer, so shards lying on a table never stop the next shot.
IGNORE_RAYCAST = 2


def broken_template_id(material):
    return "broken" + material


def broken_template(material):
    """The broken-pieces object of a bottle of this glass: a few shards with bodies, placed at the bottle's pose."""
    root = broken_template_id(material)
    objs = [{"id": root, "name": "BrokenBottle", "layer": IGNORE_RAYCAST, "components": []}]
    for k, mesh in enumerate(PIECES):
        # Spread a little around the bottle's axis so the pieces push apart as they land.
        x = (k % 3 - 1) * 0.02
        z = (k // 3 - 0.5) * 0.02
        objs.append({
            "id": f"{root}_piece{k}", "name": mesh, "parent": root, "layer": IGNORE_RAYCAST,
            "transform": {"position": [x, 0, z]},
            "components": [
                {"type": "MeshRenderer", "mesh": mesh, "material": material},
                {"type": "BoxCollider", "center": [0, 0.06 + 0.04 * (k % 3), 0], "size": [0.05, 0.05, 0.05]},
                {"type": "Rigidbody", "mass": 0.05}]})
    return objs


def burst(bottle, position):
    """The glass burst beside a bottle: a one-off spray of particles that fall and die out."""
    return {
        "id": bottle["id"] + "_burst", "name": "GlassBurst", "parent": bottle["parent"],
        "transform": {"position": [position[0], position[1] + 0.15, position[2]]},
        "components": [{"type": "ParticleSystem", "playOnAwake": False, "loop": False, "emissionRate": 40,
                        "lifetime": 1.2, "startSpeed": 1.5, "startSize": 0.03, "gravityModifier": 1,
                        "startColor": [0.85, 0.95, 1, 0.9], "maxParticles": 200}]}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    # Another copy of the scene may be named on the command line.
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "GamePlay_KT7.json")
    with open(path) as f:
        scene = json.load(f)
    templates = scene["templates"]
    ids = {t["id"] for t in templates}

    added = []
    for t in list(templates):
        comps = {c["type"]: c for c in t.get("components", [])}
        if "BreakableObject" in comps:
            material = comps["MeshRenderer"]["material"]
            if broken_template_id(material) not in ids:
                added += broken_template(material)
                ids.add(broken_template_id(material))
            burst_id = t["id"] + "_burst"
            if burst_id not in ids:
                added.append(burst(t, t.get("transform", {}).get("position", [0, 0, 0])))
                ids.add(burst_id)
            b = comps["BreakableObject"]
            b["hitPoints"] = HIT_POINTS
            b["breakParticles"] = f"@{burst_id}:ParticleSystem"
            # Entry 0 is placed at the break; entries 0 to 2 go once the burst has died out.
            b["Replacements"] = [f"@{broken_template_id(material)}", f"@{burst_id}", f"@{burst_id}"]
            b["Replaced"] = True
        if "GirlAnimations" in comps and "Rigidbody" in comps:
            # Kinematic while she walks; when she dies and stops being kinematic she falls.
            comps["Rigidbody"]["useGravity"] = True
    # The pieces' templates go first so that everything referring to them finds them already listed.
    scene["templates"] = [a for a in added if a["id"].startswith("broken")] + templates + \
        [a for a in added if not a["id"].startswith("broken")]
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
