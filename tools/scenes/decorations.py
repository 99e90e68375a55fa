"""Moving decorations shared by the scenes: a windmill, a turning sign and a bobbing buoy, each as a list of
objects for Scene.obj, made of the stock meshes and the ambient motion behaviours (Rotator turns on its own z axis
each physics step, ObjectRotaion 50 degrees a second about its own y, RightLeftAnim sways along its own x)."""


def _mesh(name, material):
    return {"type": "MeshRenderer", "mesh": name, "material": material}


def windmill(prefix, position, facing=0, material="WeatheredWood"):
    """A tower with four sails turning on a hub at its top (about 9 m tall)."""
    x, y, z = position
    parts = [
        (prefix, "Windmill", None, (x, y, z), (0, facing, 0), None, []),
        (prefix + "Tower", "WindmillTower", prefix, (0, 4, 0), None, (0.7, 8, 0.7), [_mesh("Cube", material)]),
        (prefix + "Hub", "WindmillHub", prefix, (0, 8, -0.5), None, (1, 1, 1),
         [_mesh("Sphere", "Metal"), {"type": "Rotator", "rotate": True, "rotationSpeed": 1.2}]),
    ]
    for k, (pos, roll) in enumerate([((0, 1.9, 0), 0), ((1.9, 0, 0), 90), ((0, -1.9, 0), 180), ((-1.9, 0, 0), 270)]):
        parts.append((f"{prefix}Sail{k}", "WindmillSail", prefix + "Hub", pos, (0, 0, roll), (0.45, 3.4, 0.06),
                      [_mesh("Cube", material)]))
    return parts


def turning_sign(prefix, position, material="Rust"):
    """A board on a post, turning about the post."""
    x, y, z = position
    return [
        (prefix, "TurningSign", None, (x, y, z), None, None, []),
        (prefix + "Post", "SignPost", prefix, (0, 1.5, 0), None, (0.15, 3, 0.15), [_mesh("Cube", "Metal")]),
        (prefix + "Pivot", "SignPivot", prefix, (0, 3.4, 0), None, None, [{"type": "ObjectRotaion"}]),
        (prefix + "Board", "SignBoard", prefix + "Pivot", (0, 0, 0), None, (2.4, 0.9, 0.08), [_mesh("Cube", material)]),
    ]


def buoy(prefix, position):
    """A buoy swaying on the swell (sideways, a little further each sway, as the ambient sway does)."""
    x, y, z = position
    return [
        (prefix, "Buoy", None, (x, y, z), None, None, [{"type": "RightLeftAnim", "speed": 0.25}]),
        (prefix + "Float", "BuoyFloat", prefix, (0, 0.4, 0), None, (0.8, 0.8, 0.8), [_mesh("Cylinder", "Rust")]),
        (prefix + "Top", "BuoyTop", prefix, (0, 1.1, 0), None, (0.35, 0.35, 0.35), [_mesh("Sphere", "Metal")]),
    ]


def place(scene, parts, parent=None, template=False):
    """Adds the parts to the scene; the first part's parent is `parent`."""
    for id_, name, part_parent, position, rotation, scale, components in parts:
        kwargs = {"position": position, "components": components}
        if rotation is not None:
            kwargs["rotation"] = rotation
        if scale is not None:
            kwargs["scale"] = scale
        if part_parent or parent:
            kwargs["parent"] = part_parent or parent
        if template:
            kwargs["template"] = True
        scene.obj(id_, name, **kwargs)
