"""Building blocks of the generated scenes: objects with their transforms, UI rects, texts, the HUD's backing plates,
buttons bound to operations, dialog panels with their row of buttons, and writing a scene file.

Each scene is built on its own `Scene`, so building several in one run shares nothing between them.
"""
import json
import os


class Scene:
    """A scene file being built: its objects and its templates, in file order."""

    def __init__(self):
        self.objects = []
        self.templates = []

    def obj(self, id_, name=None, components=(), parent=None, position=None, rotation=None, scale=None, tag=None,
            active=None, template=False):
        """Adds an object (a template with template=True) and returns it."""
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
        (self.templates if template else self.objects).append(o)
        return o

    def button(self, id_, label, parent, bindings, rect, extra=(), active=None, size=26):
        """A panel that clicks `bindings`, with its label filling it."""
        self.obj(id_, components=[rect, {"type": "UiPanel", "color": [0.15, 0.2, 0.3, 0.95]},
                                  {"type": "UiButton", "onClick": bindings}, *extra], parent=parent, active=active)
        self.obj(id_ + "Label", components=[ui_rect((0, 0), (1, 1)), text(label, size)], parent=id_)

    def dialog(self, id_, name, title, color):
        """A hidden panel in the middle of the canvas with its title at the top."""
        self.obj(id_, name, parent="canvas", active=False, components=[
            ui_rect((0.5, 0.5), (0.5, 0.5), (-320, -200), (320, 200)), {"type": "UiPanel", "color": list(color)}])
        self.obj(id_ + "Title", name + "Title", parent=id_, components=[
            ui_rect((0, 1), (1, 1), (0, -100), (0, -20)), text(title, 44)])

    def document(self, comment, sky):
        doc = {"comment": comment, "sky": sky, "objects": self.objects}
        if self.templates:
            doc["templates"] = self.templates
        return doc


def ui_rect(amin, amax, omin=(0, 0), omax=(0, 0)):
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax), "offsetMin": list(omin),
            "offsetMax": list(omax)}


# The HUD's backing plates: dark and half clear, so its words read over a bright sky or sand while the scene
# still shows through. Images, not panels, so that a press on them still reaches the game.
PLATE = [0.02, 0.03, 0.05, 0.5]


def plate():
    return {"type": "UiImage", "color": list(PLATE)}


def text(value, size=28, align="MiddleCenter", color=(1, 1, 1, 1)):
    return {"type": "UiText", "text": value, "fontSize": size, "alignment": align, "color": list(color)}


def call(target, op, arg=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def row(i, n):
    """The rect of button i of n in a dialog's bottom row."""
    width, gap = 180, 20
    total = n * width + (n - 1) * gap
    x0 = -total / 2 + i * (width + gap)
    return ui_rect((0.5, 0), (0.5, 0), (x0, 40), (x0 + width, 110))


def rating_texts(scene, panel_id):
    """A won run's stars and score on its success dialog, between the title and the buttons."""
    scene.obj("runStars", "RunStars", parent=panel_id, components=[
        ui_rect((0, 1), (1, 1), (0, -160), (0, -104)), text("", 44, color=(1, 0.82, 0.3, 1))])
    scene.obj("runScore", "RunScore", parent=panel_id, components=[
        ui_rect((0, 1), (1, 1), (0, -206), (0, -166)), text("", 28)])


def watch_button(scene, panel_id, button_id):
    """The result dialog's "Watch replay" button, above its row of buttons (shown when the run can be watched)."""
    scene.button(button_id, "Watch replay", panel_id, [call("@" + button_id + ":WatchReplay", "Watch")],
                 ui_rect((0.5, 0), (0.5, 0), (-120, 122), (120, 166)), [{"type": "WatchReplay"}], size=22)


def write(path, document):
    """Writes a scene the way every generated scene is written: one-space indents and a final line break."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")
