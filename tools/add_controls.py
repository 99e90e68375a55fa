#!/usr/bin/env python3
"""Adds the touch, mouse and gamepad controls of tools/gameplay_controls.json to data/GamePlay_KT7.json: the
input bridge and its five pads on the player, the camera roll, the on-screen buttons, the look area, the move
stick, the scope step slider and the no-bullets notice.

Run it after tools/make_gameplay_scene.py and tools/add_range_actors.py; running it again changes nothing.
In the fragment, 'components' are appended to the objects with those ids, 'fields' are set on their
components and 'objects' are appended to the scene.
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def object_with_id(scene, ident):
    for o in scene["objects"]:
        if o.get("id") == ident:
            return o
    sys.exit(f"add_controls: the scene has no object '{ident}'")


def apply(scene, fragment):
    for ident, components in fragment["components"].items():
        o = object_with_id(scene, ident)
        present = {c["type"] for c in o.setdefault("components", [])}
        o["components"].extend(c for c in components if c["type"] not in present)
    for ident, fields in fragment["fields"].items():
        o = object_with_id(scene, ident)
        for type_name, values in fields.items():
            matches = [c for c in o["components"] if c["type"] == type_name]
            if not matches:
                sys.exit(f"add_controls: '{ident}' has no {type_name}")
            for c in matches:
                c.update(values)
    ids = {o.get("id") for o in scene["objects"]}
    scene["objects"].extend(o for o in fragment["objects"] if o.get("id") not in ids)


def main():
    path = os.path.join(ROOT, "data", "GamePlay_KT7.json")
    with open(path) as f:
        scene = json.load(f)
    with open(os.path.join(ROOT, "tools", "gameplay_controls.json")) as f:
        fragment = json.load(f)
    apply(scene, fragment)
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
