#!/usr/bin/env python3
"""The performance report, written whole from one run of bench/run_all.sh.

    python3 bench/report.py record RESULTS --build BUILD [--start --arguments=...]
    python3 bench/report.py write RESULTS [--out docs/performance.md]

`record` notes what the run measured and on what: the commit and whether
the tree had local changes, the machine and its load (run_all.sh calls it
at the start and at the end). `write` fills the template,
bench/performance.md.in, with the figures in RESULTS (BUILD/bench-results):
each {{name}} there is a table made by the part of that name below from
the JSON one measurement wrote, followed by when that measurement ran and
the load average at its start and end. A measurement that did not run, or
failed, is said to be missing where its table would be; nothing of an
earlier run is ever read.

The template's prose says what each figure means and holds no figure of
its own: `write` refuses a template with a digit outside `code` and
outside {{...}}. Every number in the report comes from the run; the
targets the game holds to are in TARGETS below.

To add a table: a measurement writes its JSON into RESULTS (a `measure
NAME ...` line in run_all.sh); a function here decorated with
@part("table_name", "NAME") turns run.json_of("NAME") into Markdown (table()
makes the table); and {{table_name}} goes into the template, with prose
that says what it means for a player.

Standard library only, and the tests' support package (PYTHONPATH=tests)
for the game's own facts."""
import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import sys

from support import game

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATE = os.path.join(ROOT, "bench", "performance.md.in")
RUN = "run.json"
SECTIONS = "sections.tsv"
# run_all.sh's status for a measurement left out because what it needs is missing.
SKIPPED = 77


# --- what the run measured, and on what --------------------------------------

def command(args, cwd=None):
    """What the command printed, or None when it could not tell."""
    try:
        return subprocess.run(args, cwd=cwd, capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None


def first_line(args, cwd=None):
    said = command(args, cwd)
    return said.strip().splitlines()[0] if said and said.strip() else None


def load_average():
    with open("/proc/loadavg") as f:
        return [float(x) for x in f.read().split()[:3]]


def machine(build):
    """The machine the figures were measured on, and the tools that built
    what was measured."""
    info = {"cores": os.cpu_count()}
    with open("/proc/cpuinfo") as f:
        info["cpu"] = next((line.split(":", 1)[1].strip() for line in f if line.startswith("model name")), None)
    with open("/proc/meminfo") as f:
        kib = next(int(line.split()[1]) for line in f if line.startswith("MemTotal:"))
    info["memory_gib"] = kib / 1024 / 1024
    release = {}
    with open("/etc/os-release") as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            release[key] = value.strip('"')
    info["system"] = release.get("PRETTY_NAME")
    if os.path.exists("/etc/debian_version"):
        with open("/etc/debian_version") as f:
            info["debian_version"] = f.read().strip()
    info["qt"] = first_line(["dpkg-query", "-W", "-f=${Version}", "libqt6widgets6"])
    compiler = None
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_CXX_COMPILER:"):
                compiler = line.split("=", 1)[1].strip()
    # By its own name, not CMake's c++ (an alternative pointing at it).
    info["compiler"] = first_line([os.path.realpath(compiler), "--version"]) if compiler else None
    info["kernel"] = os.uname().release
    return info


def record(results, build, start, arguments):
    path = os.path.join(results, RUN)
    now = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")
    head = first_line(["git", "rev-parse", "HEAD"], ROOT)
    if start:
        status = command(["git", "status", "--porcelain", "--untracked-files=normal"], ROOT)
        run = {
            "arguments": arguments,
            "commit": head,
            "subject": first_line(["git", "log", "-1", "--format=%s"], ROOT),
            "local_changes": [line[3:] for line in (status or "").splitlines()],
            "machine": machine(build),
            "start": now,
            "load_start": load_average(),
        }
    else:
        with open(path) as f:
            run = json.load(f)
        run.update(end=now, load_end=load_average(), commit_at_end=head)
    with open(path, "w") as f:
        json.dump(run, f, indent=1)


# --- reading one run ------------------------------------------------------------

class Missing(Exception):
    """A part's measurement did not run, or left no figures: the reason."""


class Run:
    def __init__(self, results):
        self.results = results
        with open(os.path.join(results, RUN)) as f:
            self.info = json.load(f)
        self.sections = {}
        path = os.path.join(results, SECTIONS)
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    name, started, ended, load_before, load_after, status = line.rstrip("\n").split("\t")
                    self.sections[name] = {"start": int(started), "end": int(ended),
                                           "load": (float(load_before.split()[0]), float(load_after.split()[0])),
                                           "status": int(status)}

    def section(self, name):
        if name not in self.sections:
            raise Missing("not run this time")
        section = self.sections[name]
        if section["status"]:
            said = self.log_tail(name)
            what = "left out" if section["status"] == SKIPPED else f"failed (status {section['status']})"
            raise Missing(f"{what}{': ' + said if said else ''}")
        return section

    def log_tail(self, name):
        try:
            with open(os.path.join(self.results, f"{name}.log"), errors="replace") as f:
                lines = [line.strip() for line in f if line.strip()]
        except OSError:
            return ""
        return lines[-1] if lines else ""

    def json_of(self, name, file=None):
        """The JSON the measurement `name` wrote (NAME.json unless `file`)."""
        self.section(name)
        try:
            with open(os.path.join(self.results, file or f"{name}.json")) as f:
                return json.load(f)
        except (OSError, ValueError) as error:
            raise Missing(f"no figures: {error}") from None

    def text_of(self, name):
        """What the measurement `name` printed."""
        self.section(name)
        with open(os.path.join(self.results, f"{name}.txt")) as f:
            return f.read()


# --- formatting ---------------------------------------------------------------------

def table(header, rows, align=None):
    """A Markdown table; `align` is one of "l" or "r" per column (default:
    the first left, the rest right)."""
    align = align or "l" + "r" * (len(header) - 1)
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" if a == "l" else "---:" for a in align) + "|"]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines)


def bold(text):
    return f"**{text}**"


def number(value, digits=0):
    """With a space between thousands, as the rest of the report writes them."""
    return f"{value:,.{digits}f}".replace(",", " ")


def signed(value, digits=1):
    return f"{value:+.{digits}f}"


def millions(instructions):
    return f"{instructions / 1e6:.2f} M"


def duration(nanoseconds):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if nanoseconds >= size:
            return f"{nanoseconds / size:.3g} {unit}"
    return f"{nanoseconds:.3g} ns"


def clock(seconds):
    return datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).strftime("%H:%M")


def percent(scale):
    return f"{scale * 100:g} %"


def median(values):
    return statistics.median(values)


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def by_scale(results):
    """JSON keyed "125 %" in the order of the scales."""
    return sorted(results.items(), key=lambda item: float(item[0].rstrip(" %")))


def title_mib(scale):
    """The title's own pixels at `scale`, at four bytes a pixel."""
    width, height = (int(side * scale + 0.5) for side in game.MAIN_SIZE)
    return width * height * 4 / 1024 / 1024


# --- the parts of the report ----------------------------------------------------

# {name: (function, the measurements it reads)}
PARTS = {}


def part(name, *measurements):
    """Registers the function that fills {{name}} from the JSON of
    `measurements` (run_all.sh's names for them)."""
    def register(fill):
        PARTS[name] = (fill, measurements)
        return fill
    return register


@part("run")
def run_header(run):
    info, host = run.info, run.info["machine"]
    start = datetime.datetime.fromisoformat(info["start"])
    end = datetime.datetime.fromisoformat(info["end"]) if info.get("end") else None
    arguments = (info.get("arguments") or "").replace(ROOT + "/", "")
    changes = info["local_changes"]
    if changes:
        shown = ", ".join(f"`{path}`" for path in changes[:12]) + (", ..." if len(changes) > 12 else "")
        tree = f"with local changes to {len(changes)} files ({shown})"
    else:
        tree = "with no local changes"
    lines = [f"Measured by `bench/run_all.sh{' ' + arguments if arguments else ''}` on {start:%d %B %Y}, "
             f"{start:%H:%M}{f' to {end:%H:%M}' if end else ''} UTC, at commit `{(info['commit'] or '?')[:7]}` "
             f"(\"{info['subject']}\") {tree}."]
    if info.get("commit_at_end") and info["commit_at_end"] != info["commit"]:
        lines.append(f"The branch moved on to `{info['commit_at_end'][:7]}` during the run; every program "
                     "measured was built at its start.")
    memory = f"{host['memory_gib']:.1f} GiB"
    system = host.get("system") or "?"
    if host.get("debian_version"):
        system += f", {host['debian_version']}, kernel {host['kernel']}"
    load = " ".join(f"{x:.2f}" for x in info["load_start"])
    if info.get("load_end"):
        load += " at the start, " + " ".join(f"{x:.2f}" for x in info["load_end"]) + " at the end"
    lines += ["", table(["the machine", ""], [
        ["CPU", f"{host['cpu']}, {host['cores']} cores"],
        ["memory", memory],
        ["system", system],
        ["Qt", host.get("qt") or "?"],
        ["compiler", host.get("compiler") or "?"],
        ["load average (1, 5 and 15 minutes)", load],
    ], "ll")]
    return "\n".join(lines)


@part("instructions", "instructions")
def instructions(run):
    data = run.json_of("instructions")
    scales = by_scale(data["scales"])
    names = list(dict.fromkeys(name for _, programs in scales for name in programs))
    rows = [[name] + [millions(programs[name]["median"]) if name in programs else "" for _, programs in scales]
            for name in names]
    rows += [[bold(f"{name} / bare Qt")] + [bold(f"{programs[name]['median'] / programs['bare Qt']['median']:.2f}")
                                            for _, programs in scales]
             for name in names if name not in ("bare Qt", "bare Xlib")]
    if data["runs"] == 1:
        said = "One start of each program at each scale."
    else:
        spread = max(max(p["runs"]) - min(p["runs"]) for _, programs in scales for p in programs.values())
        said = (f"Median of {data['runs']} starts of each program at each scale; the starts of one program at one "
                f"scale differ by at most {millions(spread)}.")
    return table([""] + [scale for scale, _ in scales], rows) + "\n\n" + said


@part("startup", "startup")
def startup(run):
    data = run.json_of("startup")
    scales = by_scale(data["scales"])

    def row(label, cell):
        return [label] + [cell(float(scale.rstrip(" %")) / 100, s) for scale, s in scales]
    xlib = [s["summary"]["bare Xlib"] for _, s in scales if "bare Xlib" in s["summary"]]
    rows = [
        row(bold("first frame, velmora / bare Qt"), lambda _, s: bold(f"{s['paired']['first_frame_ratio']:.2f}")),
        row("the same, quartiles of the rounds",
            lambda _, s: "{:.2f} – {:.2f}".format(*s["paired"]["first_frame_ratio_q1_q3"])),
        row("first frame (ms), velmora / bare Qt", lambda _, s: f"{s['summary']['velmora']['first_ms']:.1f} / "
                                                                f"{s['summary']['bare Qt']['first_ms']:.1f}"),
        row("CPU by the first frame, velmora / bare Qt", lambda _, s: f"{s['paired']['cpu_ratio']:.2f}"),
        row("peak resident size, bare Qt (MiB)", lambda _, s: f"{s['summary']['bare Qt']['vmhwm_mb']:.1f}"),
        row(bold("peak resident size, velmora − bare Qt (MiB)"),
            lambda _, s: bold(signed(s["paired"]["vmhwm_extra_mb"]))),
        row("of which the title's own pixels at that scale (MiB)", lambda scale, _: f"{title_mib(scale):.1f}"),
        row("load average before / after", lambda _, s: "{:.2f} / {:.2f}".format(
            s["load_average"][0][0], s["load_average"][1][0])),
    ]
    text = table([""] + [scale for scale, _ in scales], rows)
    if xlib:
        text += (f"\n\nBare Xlib at 100 %: first frame {xlib[0]['first_ms']:.1f} ms, peak resident size "
                 f"{xlib[0]['vmhwm_mb']:.1f} MiB. Medians of {data['runs']} rounds.")
    return text


@part("gnome_session", "gnome_session", "instructions")
def gnome_session(run):
    data = run.json_of("gnome_session")
    summary, times = data["summary"], data["first_ms"]
    rows = [[name, millions(s["instructions"]), f"{s['first_ms']:.1f}"] for name, s in summary.items()]
    rows.append([bold("velmora / bare Qt"),
                 bold(f"{summary['velmora']['instructions'] / summary['bare Qt']['instructions']:.2f}"),
                 bold(f"{median(g / f for g, f in zip(times['velmora'], times['bare Qt'])):.2f}")])
    bridge = "bare Qt, NO_AT_BRIDGE=1"
    if bridge in summary:
        rows.append(["GTK's accessibility bridge in bare Qt (bare Qt − bare Qt with `NO_AT_BRIDGE=1`)",
                     signed((summary["bare Qt"]["instructions"] - summary[bridge]["instructions"]) / 1e6, 2) + " M",
                     ""])
    try:
        plain = run.json_of("instructions")["scales"]["100 %"]["bare Qt"]["median"]
        rows.append(["GTK's theme in bare Qt (bare Qt here − bare Qt on a bare X server, \"Instructions\")",
                     signed((summary["bare Qt"]["instructions"] - plain) / 1e6, 1) + " M", ""])
    except (Missing, KeyError):
        pass
    rounds = len(times["velmora"])
    starts = len(data["instructions"]["velmora"])
    return (table(["", f"instructions to the first frame (median of {starts})",
                   f"first frame, ms (median of {rounds} rounds)"], rows)
            + f"\n\nQt's GTK theme loaded in the game: {'yes' if data['gtk_theme'] else 'NO'}.")


# One frame of a 60 Hz screen: a game screen painted within it comes with
# the next frame after the click.
FRAME_MS = 1000 / 60


def click_table(data):
    scales = by_scale(data["scales"])
    names = list(scales[0][1]["samples"])
    rows = []
    for name in names:
        def cell(s, key, spread=False, scale=1):
            values = [r[key] / scale for r in s["samples"][name]]
            text = f"{median(values):.1f}"
            return text + (" ({:.1f} – {:.1f})".format(*quartiles(values)) if spread else "")
        rows.append([bold(f"{name}: click to the game screen painted (ms)")]
                    + [bold(cell(s, "click_done_ms", True)) for _, s in scales])
        rows.append([f"{name}: click to its first drawing (ms)"] + [cell(s, "click_first_ms") for _, s in scales])
        rows.append([f"{name}: CPU from the click to the end (ms)"] + [cell(s, "click_cpu_ms") for _, s in scales])
        rows.append([f"{name}: peak resident size after it (MiB)"]
                    + [cell(s, "vmhwm_kb", scale=1024) for _, s in scales])
    return (table([""] + [scale for scale, _ in scales], rows)
            + f"\n\nMedians of {data['runs']} rounds, quartiles in brackets; one frame of a 60 Hz screen is "
              f"{FRAME_MS:.1f} ms.")


@part("click", "click")
def click(run):
    return click_table(run.json_of("click"))


@part("click_early", "click_early")
def click_early(run):
    return click_table(run.json_of("click_early"))


@part("click_instructions", "click_instructions")
def click_instructions(run):
    data = run.json_of("click_instructions")
    scales = by_scale(data["scales"])
    names = list(scales[0][1])
    rows = [[bold(name) if name == "velmora" else name] + [millions(s[name]["median"]) for _, s in scales]
            for name in names]
    return (table(["instructions from the click to the game screen painted"] + [scale for scale, _ in scales],
                  rows)
            + f"\n\nCallgrind, all threads; medians of {data['runs']} starts.")


@part("memory", "memory")
def memory(run):
    data = run.json_of("memory")
    mb, totals = data["mb"], data["total_mb"]
    names = list(mb)
    others = [n for n in names if n not in ("velmora", "bare Qt")]
    parts = sorted(mb["velmora"], key=lambda c: -(mb["velmora"][c] - mb["bare Qt"][c]))
    rows = [[c, *(f"{mb[n][c]:.1f}" for n in ["velmora", "bare Qt", *others]),
             signed(mb["velmora"][c] - mb["bare Qt"][c])] for c in parts]
    rows.append([bold("total"), *(bold(f"{totals[n]:.1f}") for n in ["velmora", "bare Qt", *others]),
                 bold(signed(totals["velmora"] - totals["bare Qt"]))])
    return (table(["resident (MiB)", "velmora", "bare Qt", *others, "velmora − bare Qt"], rows)
            + f"\n\nMedians of {data['runs']} starts at 100 %.")


def long_plays(text):
    """[(what was played, [(played, resident KiB, in use KiB, heap bytes)])]
    from what long_play printed."""
    plays = []
    for line in text.splitlines():
        fields = line.split()
        if not fields or line.startswith("growth"):
            continue
        if all(re.fullmatch(r"-?\d+", field) for field in fields) and len(fields) == 4 and plays:
            plays[-1][1].append(tuple(int(field) for field in fields))
        elif not fields[0] == "played":
            plays.append((line.strip(), []))
    return plays


@part("long_play", "long_play")
def long_play(run):
    rows = []
    for what, counts in long_plays(run.text_of("long_play")):
        if len(counts) < 2:
            raise Missing(f"{what}: fewer than two thousands played")
        first, last = counts[0], counts[-1]
        after = (last[0] - first[0]) / 1000
        rows.append([what, number(last[0]), number(first[1]), number(last[1]),
                     signed((last[1] - first[1]) / after, 0), signed((last[2] - first[2]) / after, 0),
                     signed((last[3] - first[3]) / after / 1000, 1)])
    return table(["played", "how many", "resident after the first thousand (KiB)", "at the end (KiB)",
                  "growth per thousand after the first: resident (KiB)", "in use (KiB)", "heap handed out (KB)"],
                 rows, "lrrrrrr")


@part("idle", "idle")
def idle(run):
    data = run.json_of("idle")
    rows = [[state, f"{r['cpu_ms']:.0f}", f"{r['cpu_ms_exact']:.3f}", r["context_switches"], r["threads"]]
            for state, r in data["states"].items()]
    return (table(["state", "CPU, utime + stime (ms)", "CPU, every thread's schedstat (ms)", "context switches",
                   "threads"], rows) + f"\n\nOver {data['seconds']:g} s in each state.")


# What each Google Benchmark measures, by its name and arguments; a
# benchmark not named here is shown by its own name.
BENCHMARKS = {
    "BM_TitleAsShown/(\\d+)": "the title as the game shows it at {0} %",
    "BM_TitleSvgRender/(\\d+)": "the title drawn from its SVG at {0}00 %",
    "BM_TitleSvgParse": "the title's SVG parsed (part of drawing it)",
    "BM_TitlePngDecode/(\\d+)/0": "the title decoded from a PNG with alpha, at {0}00 %",
    "BM_TitlePngDecode/(\\d+)/1": "the title decoded from an opaque PNG, at {0}00 %",
    "BM_WindowIconSizes": "the window icon's four sizes from its SVG",
    "BM_WindowIconSizesParsedOnce": "the same from one parse of the SVG",
    "BM_GameScreenArt": "the game screen's pictures at its first showing, from their SVGs",
    "BM_ParseQuantity_Decimal": "`parseQuantity`, \"12\"",
    "BM_ParseQuantity_SignedHex": "`parseQuantity`, \"  -0x1F\"",
    "BM_ParseQuantity_Invalid": "`parseQuantity`, \"12a\" (refused, its message made)",
    "BM_ParseQuantity_LongSpaces/(\\d+)": "`parseQuantity`, {0} blanks and \"12\"",
    "BM_ParseQuantity_LongDigits/(\\d+)": "`parseQuantity`, {0} zeros and \"12\"",
    "BM_ParseQuantity_LongInvalid/(\\d+)": "`parseQuantity`, {0} blanks and \"12a\" (refused)",
    "BM_StateCopy": "copying the game's state (part of each buy and trip below)",
    "BM_BuyGoods_Bought": "`buyGoods`, bought",
    "BM_BuyGoods_Refused": "`buyGoods`, refused (its message made)",
    "BM_BuyGoods_NotANumber": "`buyGoods`, an unreadable quantity",
    "BM_TravelTo": "`travelTo`, a trip with its event, interest and new prices",
    "BM_TravelTo_AlreadyThere": "`travelTo`, already there",
    "BM_LoanStep": "the loan's daily growth, with the amount due",
    "BM_GrowLoan_Chain": "the loan's growth day after day (one step's latency)",
    "BM_NewGame": "`newGame`",
}


def benchmark_rows(data):
    """(name, what it measures, wall clock, CPU) of every benchmark: the
    median of its repetitions, or its one run."""
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    medians = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"]
    rows = []
    for bench in medians or data["benchmarks"]:
        name = bench.get("run_name", bench["name"])
        what = name
        for pattern, said in BENCHMARKS.items():
            found = re.fullmatch(pattern, name)
            if found:
                what = said.format(*(number(int(g)) for g in found.groups()))
                break
        unit = scale[bench["time_unit"]]
        rows.append((name, what, bench["real_time"] * unit, bench["cpu_time"] * unit))
    return rows


def benchmark_table(run, name):
    data = run.json_of(name)
    repetitions = max((b.get("repetitions", 1) for b in data["benchmarks"]), default=1)
    rows = [[what, duration(wall), duration(cpu)] for _, what, wall, cpu in benchmark_rows(data)]
    return (table(["", "wall clock", "CPU"], rows)
            + f"\n\nGoogle Benchmark, medians of {repetitions} repetitions.")


@part("art", "art")
def art(run):
    return benchmark_table(run, "art")


@part("rules", "rules")
def rules(run):
    return benchmark_table(run, "rules")


@part("sharpness", "sharpness")
def sharpness(run):
    data = run.json_of("sharpness")
    rows = [[scale, f"{r['title'][0]} × {r['title'][1]}", f"{r['window'][0]} × {r['window'][1]}",
             "identical" if r["largest_difference"] == 0 else f"{r['psnr_db']:.1f} dB", r["largest_difference"]]
            for scale, r in by_scale(data["scales"])]
    return table(["scale", "the title, pixels", "the window, pixels", "PSNR against the SVG",
                  "largest channel difference (of 255)"], rows, "lllrr")


@part("wayland_scale", "wayland_scale")
def wayland_scale(run):
    data = run.json_of("wayland_scale")
    sys.path.insert(0, os.path.join(ROOT, "bench"))
    from wayland_scale import tables  # Debian's own Python: its support package needs Pillow
    return f"{data['gnome_shell']}.\n\n" + tables(data["rows"])


@part("package", "package")
def package(run):
    data = run.json_of("package")
    return table(["", "bytes"], [
        ["the program as installed (stripped)", number(data["program_bytes"])],
        ["of which the title's pixels at 100 % and 200 %", number(data["title_pixels_bytes"])],
        ["every file the package installs", number(data["installed_bytes"])],
        [f"the `.deb` ({data['data_member']})", bold(number(data["deb_bytes"]))],
    ])


# --- the targets the game holds to ------------------------------------------------

def instructions_ratio(run, scale):
    programs = run.json_of("instructions")["scales"][percent(scale)]
    return programs["velmora"]["median"] / programs["bare Qt"]["median"]


def wall_ratio(run, scale):
    return run.json_of("startup")["scales"][percent(scale)]["paired"]["first_frame_ratio"]


def wall_spread(run, scale):
    """The quartiles of the per-round ratios: on a shared machine the
    median alone may say more about the other users than about the game."""
    return run.json_of("startup")["scales"][percent(scale)]["paired"]["first_frame_ratio_q1_q3"]


def extra_memory(run, scale):
    return run.json_of("startup")["scales"][percent(scale)]["paired"]["vmhwm_extra_mb"]


def each(values, limit, show):
    """(today, met) of figures that must each be at most their limit."""
    return ", ".join(show(v) for v in values), all(v <= lim for v, lim in zip(values, limit))


FRACTIONAL = (1.25, 1.5, 1.75)
SCALES = (1, 1.25, 1.5, 1.75, 2)


def target_rows(run):
    """(target, what this run measured, met) for each target; a target
    whose measurement is missing is said so."""
    targets = []
    for what, limit, scales, figure in (
            ("instructions to the first frame", 1.05, (1,), instructions_ratio),
            ("instructions to the first frame", 1.15, (2,), instructions_ratio),
            ("instructions to the first frame", 1.10, FRACTIONAL, instructions_ratio)):
        targets.append((f"{what} ≤ {limit:.2f} × bare Qt's at {', '.join(percent(s) for s in scales)}",
                        lambda scales=scales, figure=figure, limit=limit: each(
                            [figure(run, s) for s in scales], [limit] * len(scales), lambda v: f"{v:.2f} ×")))
    for limit, scales in ((1.05, (1,)), (1.10, (2,)), (1.10, FRACTIONAL)):
        def wall(scales=scales, limit=limit):
            today, met = each([wall_ratio(run, s) for s in scales], [limit] * len(scales), lambda v: f"{v:.2f} ×")
            spread = ", ".join("{:.2f} – {:.2f}".format(*wall_spread(run, s)) for s in scales)
            return f"{today} (quartiles of the rounds {spread})", met
        targets.append((f"first frame on the wall clock ≤ {limit:.2f} × bare Qt's at "
                        f"{', '.join(percent(s) for s in scales)}", wall))
    targets.append(("peak resident size ≤ bare Qt's + 8 MiB + the title's pixels, at 100 – 200 %",
                    lambda: each([extra_memory(run, s) for s in SCALES], [8 + title_mib(s) for s in SCALES],
                                 lambda v: f"{signed(v)} MiB")))
    targets.append(("peak resident size ≤ bare Qt's + 8 MiB at 100 %",
                    lambda: each([extra_memory(run, 1)], [8], lambda v: f"{signed(v)} MiB")))

    def within_a_frame(measurement):
        def measure():
            scales = by_scale(run.json_of(measurement)["scales"])
            done = [median(r["click_done_ms"] for r in s["samples"]["velmora"]) for _, s in scales]
            return each(done, [FRAME_MS] * len(done), lambda v: f"{v:.1f} ms")
        return measure
    targets.append((f"the game screen painted within one frame of a 60 Hz screen ({FRAME_MS:.1f} ms) of a click "
                    "on the title, at 100 – 200 %", within_a_frame("click")))
    targets.append(("the same for a click that comes soon after the first frame, while the game screen is still "
                    "being prepared", within_a_frame("click_early")))

    def sharp():
        scales = by_scale(run.json_of("sharpness")["scales"])
        exact = [r["largest_difference"] == 0 for s, r in scales if s in ("100 %", "200 %")]
        between = [r["psnr_db"] for s, r in scales if s not in ("100 %", "200 %")]
        return (f"{'identical' if all(exact) else 'NOT identical'} at 100 % and 200 %; "
                f"{min(between):.1f} – {max(between):.1f} dB between", all(exact) and min(between) > 35)
    targets.append(("the title as shown identical to its SVG at 100 % and 200 %, over 35 dB against it between",
                    sharp))

    def still():
        # By each thread's nanosecond count and its wake-ups: the process's
        # utime + stime counts in whole clock ticks, and one wake-up may be
        # charged a whole tick.
        states = run.json_of("idle")["states"]
        screens = [states[s] for s in ("title screen", "game screen")]
        box = states["message box open"]
        today = (" / ".join(f"{s['cpu_ms_exact']:.3f} ms, {s['context_switches']} wake-ups" for s in screens)
                 + f"; {box['context_switches']} with the box")
        return today, all(s["cpu_ms_exact"] == 0 and s["context_switches"] == 0 for s in screens) and \
            box["context_switches"] <= 1
    targets.append(("while nobody touches the game, no thread wakes on the title screen nor on the game screen, "
                    "and one at most once with a message box open", still))

    def quick_rules():
        # What a player types: the long quantities show how reading scales.
        times = [(what, wall) for name, what, wall, _ in benchmark_rows(run.json_of("rules")) if "_Long" not in name]
        what, slowest = max(times, key=lambda row: row[1])
        return f"at most {duration(slowest)} ({what})", slowest < 1000
    targets.append(("each of the rules' operations under 1 µs (a quantity of ordinary length)", quick_rules))
    return targets


@part("targets")
def targets(run):
    rows = []
    for target, measure in target_rows(run):
        try:
            today, met = measure()
            rows.append([target, today, "met" if met else bold("not met")])
        except Missing as missing:
            rows.append([target, f"not measured: {missing}", ""])
    return table(["target", "this run", ""], rows, "lll")


# --- the report -----------------------------------------------------------------

PLACEHOLDER = re.compile(r"\{\{\s*([a-z_]+)\s*\}\}")


def figures_in_prose(template):
    """The template's lines with a digit outside code and placeholders."""
    prose = re.sub(r"```.*?```", "", template, flags=re.DOTALL)
    found = []
    for line in prose.splitlines():
        bare = PLACEHOLDER.sub("", re.sub(r"`[^`]*`", "", line))
        if re.search(r"\d", bare):
            found.append(line.strip())
    return found


def fill(run, name):
    if name not in PARTS:
        raise SystemExit(f"the template names {{{{{name}}}}}, which no part of bench/report.py fills")
    make, measurements = PARTS[name]
    try:
        text = make(run)
    except Missing as missing:
        return f"*Not measured in this run: {missing}.*"
    ran = []
    for measurement in measurements:
        section = run.sections.get(measurement)
        if section and not section["status"]:
            ran.append(f"`{measurement}` ran {clock(section['start'])} – {clock(section['end'])} UTC, load average "
                       f"{section['load'][0]:.2f} at its start and {section['load'][1]:.2f} at its end")
    return text + ("\n\n*" + "; ".join(ran) + ".*" if ran else "")


def write(results, out, template_path=TEMPLATE):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    stray = figures_in_prose(template)
    if stray:
        raise SystemExit("the template's prose holds figures of its own; every figure comes from the run:\n  "
                         + "\n  ".join(stray))
    run = Run(results)
    report = PLACEHOLDER.sub(lambda found: fill(run, found.group(1)), template)
    with open(out, "w", encoding="utf-8") as f:
        f.write(report)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    recording = commands.add_parser("record", help="note the commit, the machine and its load")
    recording.add_argument("results")
    recording.add_argument("--build", required=True)
    recording.add_argument("--start", action="store_true", help="the run begins (else it ends)")
    recording.add_argument("--arguments", default="", help="run_all.sh's arguments, as given")
    writing = commands.add_parser("write", help="write the report from the run's figures")
    writing.add_argument("results")
    writing.add_argument("--out", default=os.path.join(ROOT, "docs", "performance.md"))
    writing.add_argument("--template", default=TEMPLATE)
    args = parser.parse_args()
    if args.command == "record":
        record(args.results, args.build, args.start, args.arguments)
    else:
        write(args.results, args.out, args.template)


if __name__ == "__main__":
    main()
