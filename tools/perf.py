#!/usr/bin/env python3
"""Every figure of docs/PERFORMANCE.md in one run, printed as markdown rows with the command behind each.

Builds build/bench in release mode, runs every benchmark program of bench/ (a new bench/NAME.cpp is picked up
without changes here), then times the whole program as a player or a script gets it: the cost of a frame of
level 13 through a headless script, how much longer a one-frame run of the range takes than one of the main
menu, and start-up to the first drawn frame with peak memory in a window (SDL's offscreen driver, no shader
cache). The scripts those runs play are in bench/scripts/. When the other engine's headless build is installed
(Debian's godot3-server), it casts physics_bench's ray field too (bench/other/ray_field.gd) and the two rates are
printed side by side.

    tools/perf.py                  build, then everything
    tools/perf.py --no-build       the programs as they are in build/bench
    tools/perf.py --only range     benchmark programs whose name holds "range", and no whole-program figures
    tools/perf.py --window         only the frames a player sees: level 1 and the arena in a window (Xvfb)
    tools/perf.py --shots DIR      the pictures that must not change (menu, level 1, level 13, the arena), as PNGs
    tools/perf.py --compare A B    the share of pixels of each picture of A that differ from B's by more than 8

The windowed frame is the software renderer's (Mesa llvmpipe) drawing into a window of a virtual X display
(Xvfb): (the processor time of a run with 240 frames after PLAY - that of a run with 40) / 200, the game's
user + system time over all its threads as the kernel reports it for a child, which the machine's other load
hardly moves; the median of 3 pairs.
"""

import argparse
import json
import os
import re
import shutil
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "bench"
GAME = BUILD / "app" / "sniper-range"
SCENES = ROOT / "data"

# A window without a display, and shaders compiled afresh as on a first launch.
WINDOW_ENV = {"SDL_VIDEODRIVER": "offscreen", "MESA_SHADER_CACHE_DISABLE": "true"}


def build(jobs):
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DSR_TESTS=OFF", "-DSR_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", str(BUILD)] + (["-j", str(jobs)] if jobs else []), check=True,
                   stdout=subprocess.DEVNULL)


def shown(path):
    """A path as typed from the repository root."""
    try:
        return str(Path(path).relative_to(ROOT))
    except ValueError:
        return str(path)


def command_text(argv, env=None):
    prefix = " ".join(f"{k}={v}" for k, v in (env or {}).items())
    return (prefix + " " if prefix else "") + " ".join(shlex.quote(shown(a)) for a in argv)


# ---------------------------------------------------------------- benchmark programs

def benchmark_programs(only):
    names = sorted(p.stem for p in (ROOT / "bench").glob("*.cpp"))
    return [n for n in names if not only or any(o in n for o in only)]


def figure(value, unit):
    return f"{value:.3g} {unit}" if value < 1000 else f"{value:,.0f} {unit}"


def counters_text(run):
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
            "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "family_index", "per_family_instance_index",
            "label", "error_occurred", "error_message", "items_per_second", "bytes_per_second"}
    parts = []
    for key, value in run.items():
        if key in skip or not isinstance(value, (int, float)):
            continue
        parts.append(f"{key} {value:,.0f}" if abs(value) >= 1000 else f"{key} {value:.3g}")
    if run.get("label"):
        parts.insert(0, run["label"])
    return ", ".join(parts)


def run_benchmark_program(name, repetitions):
    exe = BUILD / "bench" / name
    print(f"\n### {name}\n")
    if not exe.exists():
        print(f"(not built: {shown(exe)})")
        return
    args = [str(exe)]
    if repetitions > 1:
        args += [f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"]
    env = dict(WINDOW_ENV) if name == "render_bench" else {}
    print(f"Command: `{command_text(args, env)}`" + (f" (medians of {repetitions})" if repetitions > 1 else ""))
    print()
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "out.json"
        proc = subprocess.run(args + [f"--benchmark_out={out}", "--benchmark_out_format=json"],
                              env={**os.environ, **env}, capture_output=True, text=True)
        runs = json.loads(out.read_text()).get("benchmarks", []) if out.exists() and out.stat().st_size else []
    print("| benchmark | time | counters |")
    print("|---|---|---|")
    for r in runs:
        if r.get("run_type") == "aggregate" and r.get("aggregate_name") != "median":
            continue
        if r.get("error_occurred"):
            print(f"| `{r.get('run_name', r['name'])}` | skipped: {r.get('error_message', '')} | |")
            continue
        print(f"| `{r.get('run_name', r['name'])}` | {figure(r['real_time'], r['time_unit'].replace('us', 'µs'))} "
              f"| {counters_text(r)} |")
    # What a program prints besides its table (ratios, notes) goes along as it stands.
    names = sorted({r["name"] for r in runs}, key=len, reverse=True)
    for l in proc.stdout.splitlines():
        table = not l.strip() or l.startswith("Benchmark ") or set(l.strip()) == {"-"}
        if not table and not any(l.startswith(n) for n in names):
            print(f"\n{l}")
    if proc.returncode != 0:
        print(f"\n(exit code {proc.returncode}: {proc.stderr.strip().splitlines()[-1:] or ''})")
    if name == "physics_bench":
        other_engine_rays(proc.stdout)


def other_engine_rays(physics_output):
    """The ray field cast by the other engine's headless build (Debian's godot3-server) when it is installed, beside
    our rate from physics_bench's output: the target is three times the other engine's rate."""
    other = shutil.which("godot3-server")
    if not other:
        print("\n(the other engine is not installed: apt-get install godot3-server, for the ray field's comparison)")
        return
    argv = [other, "--no-window", "-s", str(ROOT / "bench" / "other" / "ray_field.gd")]
    with tempfile.TemporaryDirectory() as scratch:  # it writes its logs where it runs
        proc = subprocess.run(argv, capture_output=True, text=True, timeout=600, cwd=scratch)
    theirs = re.search(r"other engine ray field: (\d+) rays/s", proc.stdout)
    ours = re.search(r"ours (\d+) rays/s", physics_output)
    print(f"\nCommand: `{command_text(argv)}`\n")
    if not theirs:
        print(f"(the other engine gave no figure, exit code {proc.returncode})")
        return
    rate = int(theirs.group(1))
    line = f"the other engine: {rate:,} rays/s on the same field; target three times that, {3 * rate:,} rays/s"
    if ours:
        mine = int(ours.group(1))
        line += f"; ours {mine:,} rays/s, {mine / rate:.2f} times theirs: {'met' if mine >= 3 * rate else 'NOT met'}"
    print(line)


# ---------------------------------------------------------------- the whole program

def timed(argv, env=None):
    """Wall seconds, CPU seconds and peak resident megabytes of one run of a command, and the seconds until a
    script's last line came out (its "end" line, written and flushed once the last step's frames are drawn and
    before the game quits): for a one-frame script, start-up to the first frame."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env={**os.environ, **(env or {})})
    ended = None
    for line in proc.stdout:
        if ended is None and line.startswith(b'{"end":true'):
            ended = time.perf_counter() - start
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.stdout.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{command_text(argv, env)} exited with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, ended if ended is not None else wall


def medians_of(commands, runs):
    """Runs two commands in turn (A B A B ...) after one warm-up each. Per command the median wall, CPU, peak and
    time to the script's last line,
    and last the median of the pairs' differences B - A (wall and CPU): steadier than the difference of the
    medians when the machine's speed drifts."""
    for argv, env in commands:
        timed(argv, env)
    samples = [[] for _ in commands]
    for _ in range(runs):
        for i, (argv, env) in enumerate(commands):
            samples[i].append(timed(argv, env))
    medians = [tuple(statistics.median(s[k] for s in per) for k in range(4)) for per in samples]
    a, b = samples
    differences = tuple(statistics.median(y[k] - x[k] for x, y in zip(a, b)) for k in range(2))
    return medians + [differences]


def whole_program(runs):
    if not GAME.exists():
        print(f"\n(not built: {shown(GAME)})")
        return
    scripts = ROOT / "bench" / "scripts"
    with tempfile.TemporaryDirectory() as data:
        def game(*args):
            return [str(GAME), *map(str, args), "--data-dir", data, "--scenes", str(SCENES)]

        def typed(argv, env=None):
            """The command as printed: the scratch data folder as a fresh one of the reader's."""
            return command_text(argv, env).replace(shlex.quote(data), '"$(mktemp -d)"')

        print("\n### The whole program\n")
        print(f"Whole processes, each command run {runs} times (the one-frame pair {runs * 3} times) in turn with "
              "the other of its pair after a warm-up; medians, and for a difference the median of the pairs' "
              "differences.\n")
        print("| measurement | figure | target |")
        print("|---|---|---|")

        short, long_ = 60, 3000
        a, b = scripts / f"level13-{short}.json", scripts / f"level13-{long_}.json"
        _, _, (dw, dc) = medians_of([(game("script", a), None), (game("script", b), None)], runs)
        per = dw / (long_ - short) * 1e6
        per_cpu = dc / (long_ - short) * 1e6
        print(f"| a frame of level 13 through `sniper-range script`: ({long_:,}-frame run − {short}-frame run) / "
              f"{long_ - short:,} frames | {per:.0f} µs wall ({per_cpu:.0f} µs CPU) | 25 µs |")

        menu, level = scripts / "menu-1.json", scripts / "range-1.json"
        (wm, _, _, _), (wl, _, _, _), (dw, dc) = medians_of([(game("script", menu), None), (game("script", level), None)],
                                                      runs * 3)
        print(f"| a one-frame headless run of GamePlay_KT7 (`{shown(level)}`) | {wl * 1e3:.0f} ms | |")
        print(f"| the same of MainMenu_KT7 (`{shown(menu)}`) | {wm * 1e3:.0f} ms | |")
        print(f"| difference (median of {runs * 3} pairs) | {dw * 1e3:.1f} ms wall ({dc * 1e3:.1f} ms CPU) "
              "| at most 10 ms |")

        (wm, _, pm, fm), (wl, _, pl, fl), _ = medians_of([(game("script", "--window", menu), WINDOW_ENV),
                                                       (game("script", "--window", level), WINDOW_ENV)], runs)
        print(f"| start-up to the first drawn frame: main menu in a window, no shader cache (until the one-frame "
              f"script's last line) | {fm * 1e3:.0f} ms | 300 ms |")
        print(f"| the same, level 1 (GamePlay_KT7) | {fl * 1e3:.0f} ms | 300 ms |")
        print(f"| the whole process of each, quitting included | menu {wm * 1e3:.0f} ms, level 1 {wl * 1e3:.0f} ms | |")
        print(f"| peak resident memory of that level-1 run | {pl:.0f} MB (menu {pm:.0f} MB) | 150 MB |")
        print()
        print("Commands, from the repository root:")
        print()
        print(f"- `{typed(game('script', a))}`, and the same with `{shown(b)}`")
        print(f"- `{typed(game('script', level))}`, and the same with `{shown(menu)}`")
        print(f"- `{typed(game('script', '--window', level), WINDOW_ENV)}`, and the same with `{shown(menu)}`")


# ---------------------------------------------------------------- the frames a player sees

# Level 1 past its ready panel, and the arena's free battle from the mode screen past its start card.
LEVEL1_START = {"scene": "GamePlay_KT7", "prefs": {"CurrentLevel": 1, "LevelOpen": 1},
                "steps": [{"frames": 3}, {"click": "playButton"}, {"frames": 10}]}
ARENA_START = {"scene": "MissionSelection",
               "steps": [{"frames": 1}, {"mouse": "click", "x": 640, "y": 340},
                         {"until": "scene", "equals": "GamePlay", "timeout": 30}, {"frames": 2},
                         {"mouse": "click", "x": 640, "y": 231}, {"frames": 20}]}
# From there a turn and a walk west into the hangar, where the plane takes over; then flying on the throttle.
PLANE_START = {**ARENA_START,
               "steps": ARENA_START["steps"] + [
                   {"axis": "Mouse X", "value": -1}, {"frames": 45}, {"axis": "Mouse X", "value": 0},
                   {"axis": "Vertical", "value": 1},
                   {"until": "field:PlaneHangar.boarded", "equals": True, "timeout": 60},
                   {"axis": "Vertical", "value": 0}, {"frames": 2}]}
# The steps of play after the start, for a number of frames (a held button is held over the frames that follow).
PLAYED = {
    "level 1": (LEVEL1_START, lambda n: [{"frames": n}]),
    "the arena on foot": (ARENA_START, lambda n: [{"frames": n}]),
    "the arena in the plane": (PLANE_START, lambda n: [{"hold": "xbox y button", "frames": n}, {"frames": n}]),
}


def played_script(folder, name, start, last, frames, screen):
    script = {"comment": f"{name}: {frames} frames of play", "seed": 1, "screen": list(screen), **start}
    script["steps"] = start["steps"] + last(frames)
    path = Path(folder) / f"{name.replace(' ', '-')}-{screen[0]}x{screen[1]}-{frames}.json"
    path.write_text(json.dumps(script, indent=1))
    return path


class VirtualDisplay:
    """An X server of its own (Xvfb) for the runs in a window: its number is picked by the server."""

    def __init__(self, size=(1920, 1080)):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
                                      "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()

    def env(self, **more):
        return {"DISPLAY": self.display, "SDL_VIDEODRIVER": "x11", "ALSOFT_DRIVERS": "null", **more}

    def close(self):
        self.proc.terminate()
        self.proc.wait()


WINDOW_SHORT, WINDOW_LONG = 40, 240


def window_frames(runs=3, only=""):
    if not GAME.exists():
        print(f"\n(not built: {shown(GAME)})")
        return
    if not shutil.which("Xvfb"):
        print("\n(no Xvfb: apt-get install xvfb, for the frames in a window)")
        return
    display = VirtualDisplay()
    print("\n### The frame a player sees\n")
    print(f"`sniper-range script --window` under Xvfb (Mesa's software renderer), frames straight into the window as "
          f"in `play`: (a run with {WINDOW_LONG} frames of play − one with {WINDOW_SHORT}) / "
          f"{WINDOW_LONG - WINDOW_SHORT}, the median of {runs} pairs; processor time is the game's user + system "
          "time over all its threads.\n")
    print("| frame | size | driver threads | processor time a frame | wall time a frame | target |")
    print("|---|---|---|---|---|---|")
    # name, size, driver threads, the 3D resolution in percent, target
    cases = [("level 1", (1280, 720), None, 100, "20 ms processor"),
             ("level 1", (1920, 1080), None, 100, "45 ms processor"),
             ("level 1", (1280, 720), 4, 100, "16 ms wall"),
             ("level 1", (1280, 720), None, 50, "the 3D part a quarter of full"),
             ("the arena on foot", (1280, 720), None, 100, "20 ms processor"),
             ("the arena in the plane", (1280, 720), None, 100, "20 ms processor")]
    commands = []
    try:
        with tempfile.TemporaryDirectory() as data, tempfile.TemporaryDirectory() as scripts, \
                tempfile.TemporaryDirectory() as config:
            # The 3D resolution comes from the run's settings file (`--config-dir`).
            Path(config, "settings.json").write_text(json.dumps({"version": 1, "resolutionScale": 50}))
            for name, screen, threads, percent, target in cases:
                if only and only not in f"{name} {screen[0]}x{screen[1]} {threads or 'all'} 3D {percent}":
                    continue
                start, last = PLAYED[name]
                env = display.env(**({"LP_NUM_THREADS": str(threads)} if threads else {}))
                pair = []
                for frames in (WINDOW_SHORT, WINDOW_LONG):
                    script = played_script(scripts, name, start, last, frames, screen)
                    pair.append(([str(GAME), "script", "--window", str(script), "--data-dir", data, "--scenes",
                                  str(SCENES)] + (["--config-dir", config] if percent != 100 else []), env))
                _, _, (dw, dc) = medians_of(pair, runs)
                frames = WINDOW_LONG - WINDOW_SHORT
                shown_name = name + (f", 3D at {percent} %" if percent != 100 else "")
                print(f"| {shown_name} | {screen[0]} × {screen[1]} | {threads or 'all'} | {dc / frames * 1e3:.1f} ms "
                      f"| {dw / frames * 1e3:.1f} ms | {target} |")
                sys.stdout.flush()
                commands.append(pair[0])
            if not only or only in "start-up":
                startup_in_window(display, data, runs * 3)
    finally:
        display.close()
    print("\nThe scripts are written by `tools/perf.py` (`PLAYED` in it: the steps to the first frame of play, then "
          "the frames); each run is, from the repository root, like")
    if not commands:
        return
    print(f"`Xvfb :9 & DISPLAY=:9 SDL_VIDEODRIVER=x11 build/bench/app/sniper-range script --window SCRIPT "
          f"--data-dir \"$(mktemp -d)\" --scenes data`, with `LP_NUM_THREADS=4` for the four driver threads and "
          f"`--config-dir DIR` (DIR holding a `settings.json` of `{{\"version\": 1, \"resolutionScale\": 50}}`) for the "
          f"3D at 50 %.")


def startup_in_window(display, data, runs):
    """Start-up to the first frame shown in a window of the virtual display, shaders compiled afresh."""
    scripts = ROOT / "bench" / "scripts"
    env = display.env(MESA_SHADER_CACHE_DISABLE="true")
    pair = [([str(GAME), "script", "--window", str(scripts / name), "--data-dir", data, "--scenes", str(SCENES)], env)
            for name in ("menu-1.json", "range-1.json")]
    (_, _, _, menu), (_, _, _, level), _ = medians_of(pair, runs)
    print(f"\nStart-up to the first frame in a window under Xvfb, no shader cache (`MESA_SHADER_CACHE_DISABLE=true`; "
          f"until the one-frame script's last line, median of {runs}): main menu **{menu * 1e3:.0f} ms** (target 120), "
          f"level 1 **{level * 1e3:.0f} ms** (target 150). Commands: `{command_text(pair[1][0][:4])} --data-dir "
          f"\"$(mktemp -d)\" --scenes data` and the same with `bench/scripts/menu-1.json`, on the display as above.")


# ---------------------------------------------------------------- the pictures kept

SHOTS = {
    "menu": {"scene": "MainMenu_KT7", "steps": [{"frames": 3}, {"screenshot": "main-menu.png"}]},
    "level1": {"scene": "GamePlay_KT7", "prefs": {"CurrentLevel": 1, "LevelOpen": 1},
               "steps": [{"frames": 3}, {"screenshot": "level1-ready.png"}, {"click": "playButton"},
                         {"frames": 30}, {"screenshot": "level1-open.png"},
                         {"slider": "ZoomSlider", "value": 2}, {"frames": 36}, {"aim": "Bottle"}, {"frames": 1},
                         {"screenshot": "level1-scope.png"}]},
    "level13": {"scene": "Mission_KT7", "prefs": {"LevelOpen": 24, "CurrentLevel": 13},
                "steps": [{"frames": 1}, {"click": "Level13"},
                          {"until": "scene", "equals": "GamePlay_KT7", "timeout": 30}, {"frames": 3},
                          {"click": "playButton"}, {"frames": 30}, {"screenshot": "level13.png"}]},
    "arena": {**ARENA_START, "steps": ARENA_START["steps"][:4] + [{"screenshot": "arena-start.png"}] +
              ARENA_START["steps"][4:] + [{"frames": 10}, {"screenshot": "arena-foot.png"}]},
    "plane": {**PLANE_START, "steps": PLANE_START["steps"] + [{"hold": "xbox y button", "frames": 300},
                                                              {"frames": 300}, {"screenshot": "arena-plane.png"}]},
}


def shots(folder):
    folder = Path(folder).resolve()
    folder.mkdir(parents=True, exist_ok=True)
    display = VirtualDisplay()
    try:
        with tempfile.TemporaryDirectory() as data:
            for name, body in SHOTS.items():
                script = folder / f"{name}.json"
                script.write_text(json.dumps({"seed": 1, "screen": [1280, 720], **body}, indent=1))
                subprocess.run([str(GAME), "script", "--window", str(script), "--data-dir", data, "--scenes",
                                str(SCENES)], env={**os.environ, **display.env()}, check=True, cwd=folder,
                               stdout=subprocess.DEVNULL)
                script.unlink()
    finally:
        display.close()
    print("\n".join(sorted(p.name for p in folder.glob("*.png"))))


def compare(before, after, levels=8):
    """Per picture the share of pixels of which some channel differs by more than `levels` of 255."""
    worst = 0.0
    for a in sorted(Path(before).glob("*.png")):
        b = Path(after) / a.name
        if not b.exists():
            print(f"{a.name}: missing in {after}")
            continue
        # ImageMagick counts the pixels past the fuzz; a fuzz of 8 levels in each channel, as a distance.
        proc = subprocess.run(["compare", "-metric", "AE", "-fuzz", f"{levels / 255 * 100:.4f}%", str(a), str(b),
                               "null:"], capture_output=True, text=True)
        size = subprocess.run(["identify", "-format", "%w %h", str(a)], capture_output=True, text=True).stdout.split()
        count = float(proc.stderr.split()[0]) if proc.stderr.strip() else 0.0
        share = count / (int(size[0]) * int(size[1]))
        worst = max(worst, share)
        print(f"{a.name}: {count:.0f} pixels, {share * 100:.3f} %")
    print(f"worst {worst * 100:.3f} % (at most 0.5 %)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--no-build", action="store_true", help="use build/bench as it is")
    parser.add_argument("--repetitions", type=int, default=5, help="repetitions of each benchmark (default 5)")
    parser.add_argument("--runs", type=int, default=7, help="runs of each whole-program command (default 7)")
    parser.add_argument("--only", action="append", help="benchmark programs whose name holds this text")
    parser.add_argument("--window", nargs="?", const="", metavar="TEXT",
                        help="only the frames in a window (Xvfb); with TEXT, the cases whose line holds it")
    parser.add_argument("--shots", metavar="DIR", help="write the pictures kept into DIR, and nothing else")
    parser.add_argument("--game", help="the game to run for --window and --shots (default build/bench's)")
    parser.add_argument("--compare", nargs=2, metavar=("BEFORE", "AFTER"), help="compare two folders of pictures")
    parser.add_argument("-j", "--jobs", type=int, default=int(os.environ.get("SR_JOBS", "0")) or None)
    args = parser.parse_args()
    if args.game:
        global GAME
        GAME = Path(args.game).resolve()
        args.no_build = True
    if args.compare:
        compare(*args.compare)
        return
    if not args.no_build:
        build(args.jobs)
    if args.shots:
        shots(args.shots)
        return
    load = os.getloadavg()
    if args.window is not None:
        print(f"## Frames in a window, {time.strftime('%Y-%m-%d %H:%M')}, load {load[0]:.1f}")
        window_frames(only=args.window)
        print(f"\nLoad at the end: {os.getloadavg()[0]:.1f}")
        return
    print(f"## Figures of {time.strftime('%Y-%m-%d %H:%M')}, {os.cpu_count()} cores, load {load[0]:.1f} "
          f"(compare ratios within one run, not absolute times across runs)")
    for name in benchmark_programs(args.only):
        run_benchmark_program(name, args.repetitions)
        sys.stdout.flush()
    if not args.only:
        whole_program(args.runs)
        window_frames()
    print(f"\nLoad at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
