"""The four mission-list scenes, data/MissionOneSelection.json to data/MissionFourSelection.json: one template,
ten level buttons in two rows of five, the back button and the loading panel; the groups differ only in their
number and their list behaviour.
"""
from .builder import Scene

GROUPS = [(1, "MissionOneSelection"), (2, "MissionTwoSelection"), (3, "MissionThreeSelection"),
          (4, "MissionFourSelection")]
LEVELS_PER_GROUP = 10
BUTTON = (124, 130)
# Centres of the level buttons: five columns, two rows, within 360 of the centre so that portrait screens show
# them whole.
COLUMNS = (-280, -140, 0, 140, 280)
ROWS = (120, -50)
BUTTON_COLOR = [0.16, 0.24, 0.36, 0.95]
PROMPT_COLOR = [1.0, 0.85, 0.4, 1.0]
LOCK_SHADE = [0.0, 0.0, 0.0, 0.65]


def centred(cx, cy, width, height, anchor=(0.5, 0.5)):
    """A rect of this size centred at (cx, cy) from its anchor, by default the screen's centre."""
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "offsetMin": [cx - width / 2, cy - height / 2], "offsetMax": [cx + width / 2, cy + height / 2]}


def lock(s, id_, name, parent):
    """A locked level's cover: the button greyed out under a padlock, as on the range's level selection."""
    s.obj(id_, name, parent=parent, components=[{"type": "UiRect"}, {"type": "UiImage", "color": LOCK_SHADE}])
    s.obj(id_ + "Icon", name + "Icon", parent=id_, components=[centred(0, 0, 64, 64), {"type": "UiImage", "texture": "Lock"}])


def label(value, size):
    return {"type": "UiText", "text": value, "fontSize": size, "alignment": "MiddleCenter"}


def build(group, list_type):
    s = Scene()
    target = f"@list:{list_type}"
    s.obj("camera", "Main Camera", tag="MainCamera", position=(0, 1, -10),
          components=[{"type": "Camera", "fieldOfView": 60}])
    s.obj("canvas", "Canvas", components=[{"type": "UiCanvas"}, {"type": "MenuKeys", "back": "@backBtn:UiButton"}])
    s.obj("bg", "Background", parent="canvas",
          components=[{"type": "UiRect"}, {"type": "UiPanel", "color": [0.07, 0.09, 0.12, 1.0]}])
    s.obj("title", "Title", parent="canvas", components=[centred(0, 300, 700, 80), label(f"Mission group {group}", 48)])
    for k in range(LEVELS_PER_GROUP):
        n = k + 1
        column, line = k % len(COLUMNS), k // len(COLUMNS)
        # The number is the button's own text, so that the lock (its first child) is drawn over it.
        s.obj(f"level{n}", f"Level{n}", parent="canvas", components=[
            centred(COLUMNS[column], ROWS[line], *BUTTON), {"type": "UiPanel", "color": BUTTON_COLOR},
            # Locked until the list opens it.
            {"type": "UiButton", "interactable": False, "onClick": [{"target": target, "op": f"OnBtnLevel{n}"}]},
            label(str(n), 40)])
        lock(s, f"level{n}Lock", f"Level{n}Lock", f"level{n}")
    # A frame drawn around the button (an image: a panel would make the button a dialog of its own, out of the
    # keyboard's reach from the levels).
    s.obj("back", "BackPanel", parent="canvas",
          components=[centred(120, 60, 220, 90, anchor=(0, 0)), {"type": "UiImage", "color": [0, 0, 0, 0.3]}])
    s.obj("backBtn", "BackButton", parent="back", components=[
        centred(0, 0, 200, 70), {"type": "UiPanel", "color": BUTTON_COLOR},
        {"type": "UiButton", "interactable": True, "onClick": [{"target": target, "op": "OnBtnBack"}]}])
    s.obj("backBtnLabel", "BackButtonLabel", parent="backBtn", components=[{"type": "UiRect"}, label("Back", 28)])
    _loading(s, target)
    s.obj("list", "LevelList", components=[
        {"type": "AudioSource", "playOnAwake": False},
        {"type": list_type, "buttonSound": "Click", "loading": "@loading", "back": "@back", "backBtn": "@backBtn",
         "levelsContent": [f"@level{n}" for n in range(1, LEVELS_PER_GROUP + 1)]}])
    s.obj("bestResults", "BestResults", components=[
        {"type": "BestResultLabels", "arena": True, "firstRound": (group - 1) * LEVELS_PER_GROUP,
         "levelsContent": [f"@level{n}" for n in range(1, LEVELS_PER_GROUP + 1)]}])
    return s.document(f"The level list of mission group {group}: ten levels in the free-play arena.", "DefaultSky")


def _loading(s, owner):
    """The loading panel a pick opens: a caption, the arena's target that is shot through as the bar fills, the
    bar and its percentage, and the line that lets the player go on once the arena is read."""
    s.obj("loading", "Loading", active=False, parent="canvas", components=[
        {"type": "UiRect"}, {"type": "UiPanel", "color": [0.03, 0.04, 0.06, 1.0]},
        {"type": "sliderloading", "loadingslider": "@loadingBar:UiSlider", "loadingtext": "@loadingText:UiText",
         "BottleObject": "@bottle", "BrokenBottle": "@brokenBottle"},
        {"type": "LoadingShortcut", "prompt": "@loadingPrompt", "owner": owner.split(":")[0], "operation": "NextScene",
         "scene": "GamePlay"}])
    s.obj("loadingCaption", "LoadingCaption", parent="loading",
          components=[centred(0, 160, 680, 60), label("Loading the arena...", 36)])
    s.obj("bottle", "Bottle", parent="loading",
          components=[centred(0, 20, 160, 160), {"type": "UiImage", "texture": "TargetIcon"}])
    s.obj("brokenBottle", "BrokenBottle", active=False, parent="loading", components=[
        centred(0, 20, 160, 160), {"type": "UiImage", "texture": "TargetHitIcon"}])
    s.obj("loadingTrack", "LoadingTrack", parent="loading",
          components=[centred(0, -120, 640, 30), {"type": "UiPanel", "color": [0.12, 0.13, 0.16, 1.0]}])
    s.obj("loadingFill", "LoadingFill", parent="loadingTrack", components=[
        {"type": "UiRect"},
        {"type": "UiImage", "color": [0.85, 0.7, 0.25, 1.0], "fillMethod": "Horizontal", "fillAmount": 0.0}])
    # Drives the fill; the bar itself is never drawn.
    s.objects.append({"id": "loadingBar", "name": "LoadingBar", "parent": "loading", "active": False, "components": [
        {"type": "UiSlider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
         "onValueChanged": [{"target": "@loadingFill:UiImage", "op": "SetFillAmount"}]}]})
    s.obj("loadingText", "LoadingText", parent="loading",
          components=[centred(0, -180, 300, 50), label("0%", 32)])
    s.obj("loadingPrompt", "LoadingPrompt", active=False, parent="loading",
          components=[centred(0, -250, 680, 50), dict(label("Press any key", 30), color=PROMPT_COLOR)])
