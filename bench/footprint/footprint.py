#!/usr/bin/env python3
"""Footprint of the agent while it monitors, next to a bare Qt 6 tray program measured the same way.

Starts a private desktop (Xvfb, openbox, trayer and two xterms), the demo CRM server on 127.0.0.1, the
agent in a fresh working directory signed in to it, whose window is put away to the tray once it works (as a
user does; --window open keeps it open), and beside the agent the bare tray program
(footprint_bare_tray: a tray icon with a menu and a hidden window) twice: as it is, and with two empty
timers at the periods of the agent's focus sampler and master tick, which shows what waking up that
often costs on the machine at hand. For N minutes it moves the focus
between the xterms now and then and types a little, so that activities are recorded and uploaded, and
samples both processes every few seconds from /proc. At the end it prints, side by side, VmRSS, Pss and
private memory after start-up and at the end, and the CPU share of one core at steady state (the run
without its first minute), from utime + stime of /proc/PID/stat and, finer, from the run times in
/proc/PID/task/*/schedstat.

    python3 bench/footprint/footprint.py --build-dir build [--minutes N]
    FOOTPRINT_MINUTES=3 cmake --build build --target footprint

Everything it starts lives in a session of its own (its own display, runtime folder and configuration
folder), so agents that run elsewhere on the machine (the user's, scripts/run.sh, the tests) neither
stop it nor are counted.
"""

import argparse
import datetime
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# The run command's settings (scripts/run.sh), in data.orvex and on the server, which sends them again.
SETTINGS = {
    "change_act_after": ("3", "3"),
    "min_act_length": ("5", "5"),
    "inactivity_after": ("300", "300"),
    "send_act_interval": ("10", "10"),
    "wait_after_error": ("10", "10"),
    "rest_timeout": ("5", "5"),
    "dwnl_set_interval": ("600", "600"),
    "prac_cas_od": ("0", "0:00"),
    "prac_cas_do": ("86399", "23:59"),
}

# Targets: the agent's RSS within this much of the bare program's, and its CPU share of one core below this.
RSS_MARGIN_MB = 5.0
CPU_LIMIT_PERCENT = 0.05
AGENT_WINDOW_TITLE = "^Orvex Desktop App$"
AGENT_WINDOW_SIZE = (464, 441)
HIDE_BUTTON_CENTRE = (274 + 161 // 2, 368 + 37 // 2)  # in the main window, on the status panel
STARTUP_S = 30      # "after start-up": the first sample this long after launch
STEADY_FROM_S = 60  # steady state: from the end of the first minute
FIRST_FOCUS_S = 15  # when an xterm takes the focus from the agent's window


class Failure(Exception):
    pass


def log(text):
    print(f"[{datetime.datetime.now():%H:%M:%S}] {text}", flush=True)


def wait_until(check, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.1)
    raise Failure(f"{what} did not happen within {timeout} s")


def noon_time_zone():
    """A TZ in which the local time is near noon, so that the run never meets midnight: working hours
    and due times are seconds of the day."""
    offset = 12 - datetime.datetime.now(datetime.timezone.utc).hour
    return f"OVX{'-' if offset >= 0 else '+'}{abs(offset)}"


class Desktop:
    """Xvfb on a free display, openbox, trayer and the xterms; everything started is ended by stop()."""

    def __init__(self, folder, env):
        self.folder = folder
        self.env = dict(env)
        self.processes = []

    def start(self):
        # A display number of its own, away from those desktops and the test fixtures take.
        for number in random.sample(range(1000, 2000), 20):
            if not os.path.exists(f"/tmp/.X{number}-lock") and self._start_server(number):
                break
        else:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"
        self._spawn("openbox", ["openbox", "--sm-disable"])
        wait_until(lambda: b"window id" in self._output(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 15,
                   "openbox's start")
        self._spawn("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "24", "--transparent", "false"])
        wait_until(lambda: self.find_window("^panel$"), 15, "trayer's start")

    def _start_server(self, number):
        read_end, write_end = os.pipe()
        self._spawn("xvfb", ["Xvfb", f":{number}", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                             "-screen", "0", "1280x1024x24"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as ready:
            started = ready.readline().strip() == str(number)
        if not started:
            stop_process(self.processes.pop())
        return started

    def open_terminal(self, title):
        self._spawn("xterm", ["xterm", "-title", title, "-geometry", "80x20", "-e", "cat"])
        wait_until(lambda: self.find_window(f"^{title}$"), 20, f"the xterm {title!r}")
        return self.find_window(f"^{title}$")

    def visible_windows_of(self, pid, pattern):
        return self._output(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                             pattern]).decode().split()

    def window_size(self, window):
        match = re.search(rb"Geometry: (\d+)x(\d+)", self._output(["xdotool", "getwindowgeometry", window]))
        return (int(match.group(1)), int(match.group(2))) if match else None

    def click(self, window, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], env=self.env,
                       timeout=10, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def find_window(self, pattern):
        lines = self._output(["xdotool", "search", "--onlyvisible", "--name", pattern]).split()
        return lines[0].decode() if lines else None

    def activate_and_type(self, window, text):
        subprocess.run(["xdotool", "windowactivate", "--sync", window], env=self.env, timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.env, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        for process in reversed(self.processes):
            stop_process(process)
        self.processes.clear()

    def _spawn(self, name, argv, pass_fds=()):
        with open(os.path.join(self.folder, name + ".log"), "ab") as output:
            self.processes.append(subprocess.Popen(argv, env=self.env, stdout=output, stderr=subprocess.STDOUT,
                                                   stdin=subprocess.DEVNULL, pass_fds=pass_fds))

    def _output(self, argv):
        try:
            return subprocess.run(argv, env=self.env, capture_output=True, timeout=10).stdout
        except subprocess.TimeoutExpired:
            return b""


def close_agent_window(desktop, pid):
    """Puts the agent's window away with the status panel's hide button, as a user does once it works."""
    # Its name is also on the toolkit's own hidden helper windows; the main window has its size.
    windows = [w for w in desktop.visible_windows_of(pid, AGENT_WINDOW_TITLE)
               if desktop.window_size(w) == AGENT_WINDOW_SIZE]
    if len(windows) != 1:
        raise Failure(f"the agent shows {len(windows)} main windows instead of one")
    desktop.click(windows[0], *HIDE_BUTTON_CENTRE)
    wait_until(lambda: windows[0] not in desktop.visible_windows_of(pid, AGENT_WINDOW_TITLE), 10,
               "the agent's window to go to the tray")
    log("the agent's window is put away to the tray")


def stop_process(process, timeout=10):
    """SIGTERM, then SIGKILL; the exit code (None when it had to be killed)."""
    if process.poll() is not None:
        return process.returncode
    process.terminate()
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


class Sampler:
    """Samples of one process: seconds since launch, CPU seconds (stat and schedstat), memory in kB."""

    def __init__(self, name, process):
        self.name = name
        self.process = process
        self.launched = time.monotonic()
        self.samples = []

    def sample(self):
        pid = self.process.pid
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])  # utime, stime
            run_ns = 0
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    run_ns += int(f.read().split()[0])
            status = read_kb_fields(f"/proc/{pid}/status")
            rollup = read_kb_fields(f"/proc/{pid}/smaps_rollup")
        except (OSError, ValueError, IndexError):
            raise Failure(f"the {self.name} program (pid {pid}) has ended; exit code {self.process.poll()}")
        self.samples.append({
            "t": time.monotonic() - self.launched,
            "cpu_stat": ticks / CLOCK_TICKS,
            "cpu_sched": run_ns / 1e9,
            "rss": status["VmRSS"],
            "pss": rollup["Pss"],
            "private": rollup["Private_Clean"] + rollup["Private_Dirty"],
            "anonymous": rollup["Anonymous"],
            "threads": len(os.listdir(f"/proc/{pid}/task")),
        })

    def first_after(self, seconds):
        return next((s for s in self.samples if s["t"] >= seconds), self.samples[-1])

    def cpu_percent(self, key, from_s):
        start, end = self.first_after(from_s), self.samples[-1]
        span = end["t"] - start["t"]
        return 100.0 * (end[key] - start[key]) / span if span > 0 else float("nan"), span

    def per_minute_ms(self):
        """CPU milliseconds (schedstat) spent in each whole minute of the run."""
        result, minute = [], 1
        previous = self.samples[0]
        for s in self.samples:
            if s["t"] >= minute * 60:
                result.append(round((s["cpu_sched"] - previous["cpu_sched"]) * 1000))
                previous, minute = s, minute + 1
        return result


def write_samples(path, *samplers):
    keys = ("t", "cpu_stat", "cpu_sched", "rss", "pss", "private", "anonymous", "threads")
    with open(path, "w") as f:
        f.write("program," + ",".join(keys) + "\n")
        for sampler in samplers:
            for s in sampler.samples:
                f.write(sampler.name + "," + ",".join(f"{s[k]:.3f}" if isinstance(s[k], float) else str(s[k])
                                                      for k in keys) + "\n")


def read_kb_fields(path):
    fields = {}
    with open(path) as f:
        for line in f:
            match = re.match(r"(\w+):\s+(\d+) kB", line)
            if match:
                fields[match.group(1)] = int(match.group(2))
    return fields


def rss_by_mapping(pid):
    """Resident kB of each mapped file (and [heap], [anon] and the like) of a process, from /proc/PID/smaps."""
    result = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            header = re.match(r"[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$", line)
            if header:
                name = os.path.basename(header.group(1).strip()) or "[anon]"
            elif line.startswith("Rss:"):
                result[name] = result.get(name, 0) + int(line.split()[1])
    return result


# What the agent maps that the bare program does not, by the job it is there for.
MAPPING_KINDS = (
    ("TLS and HTTP (libcurl and what it loads)",
     r"crypto|ssl|curl|gnutls|nettle|hogweed|gmp|p11-kit|tasn1|krb5|k5crypto|gssapi|ldap|lber|sasl|ssh2|rtmp|"
     r"psl|idn2|unistring|nghttp2|brotli|zstd|keyutils|com_err"),
    ("SQLite, sealing and the keyring", r"sqlite|sodium|keychain|secret|dbus"),
    ("windows shown and text drawn", r"Qt6|harfbuzz|freetype|fontconfig|\.ttf$|memfd|png|graphite|xkb|expat"),
    ("heap and other anonymous memory", r"^\[(heap|anon|stack)\]$"),
    ("the agent's own code", r"^orvex-desktop-app$"),
)


def print_mapping_gap(agent_pid, bare_pid, top=30):
    """The mappings that make up most of the agent's RSS over the bare program's, one by one and by kind."""
    agent, bare = rss_by_mapping(agent_pid), rss_by_mapping(bare_pid)
    rows = sorted(((agent.get(k, 0) - bare.get(k, 0), k) for k in set(agent) | set(bare)), reverse=True)
    print(f"Resident kB by mapping, agent against bare (the {top} largest differences):")
    for gap, name in rows[:top]:
        print(f"  {gap:+8d}  {agent.get(name, 0):8d} {bare.get(name, 0):8d}  {name}")
    kinds = {}
    for gap, name in rows:
        kind = next((label for label, pattern in MAPPING_KINDS if re.search(pattern, name)), "other libraries")
        kinds[kind] = kinds.get(kind, 0) + gap
    print("The difference by kind, MB:")
    for kind, gap in sorted(kinds.items(), key=lambda item: -item[1]):
        print(f"  {gap / 1024:+7.2f}  {kind}")


def start_demo_server(folder, env):
    state = os.path.join(folder, "demo-server")
    os.makedirs(state)
    argv = [sys.executable, os.path.join(REPO, "tools/demo-server/demo_server.py"), "--port", "0",
            "--state-dir", state]
    for name, (_, value) in SETTINGS.items():
        argv += ["--set", f"{name}={value}"]
    log_path = os.path.join(folder, "demo-server.log")
    with open(log_path, "ab") as output:
        server = subprocess.Popen(argv, env=env, stdout=output, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    port = []

    def ready():
        with open(log_path) as f:
            match = re.search(r"^READY port=(\d+)", f.read(), re.MULTILINE)
        if match:
            port.append(int(match.group(1)))
        return bool(match) or server.poll() is not None

    wait_until(ready, 60, "the demo server's start")
    if not port:
        raise Failure(f"the demo server did not start; see {log_path}")
    return server, port[0], state


def make_working_directory(folder, datafile, port, state, env):
    work = os.path.join(folder, "work")
    os.makedirs(work)
    shutil.copytree(os.path.join(REPO, "icons"), os.path.join(work, "icons"),
                    ignore=shutil.ignore_patterns("*.png", "*.md"))
    argv = [datafile, "--out", os.path.join(work, "data.orvex"), "--server", f"https://127.0.0.1:{port}",
            "--ca", os.path.join(state, "ca.pem"), "--company", "DEMO", "--login", "demo", "--key", "demo-key"]
    for name, (value, _) in SETTINGS.items():
        argv += ["--set", f"{name}={value}"]
    subprocess.run(argv, env=env, check=True, stdout=subprocess.DEVNULL, timeout=60)
    return work


def count_rows(path, sql):
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
        try:
            return db.execute(sql).fetchone()[0]
        finally:
            db.close()
    except sqlite3.Error:
        return None


def report(minutes, window, samplers, recorded, uploaded, exit_codes):
    """Prints the figures of the agent, the bare tray and the bare tray with the agent's timers."""
    mb = lambda kb: kb / 1024.0
    firsts = [s.first_after(STARTUP_S) for s in samplers]
    lasts = [s.samples[-1] for s in samplers]
    memory = [
        (f"VmRSS after start-up ({STARTUP_S} s), MB", [mb(s["rss"]) for s in firsts]),
        ("VmRSS at the end, MB", [mb(s["rss"]) for s in lasts]),
        ("VmRSS highest sampled, MB", [mb(max(x["rss"] for x in s.samples)) for s in samplers]),
        (f"Pss after start-up ({STARTUP_S} s), MB", [mb(s["pss"]) for s in firsts]),
        ("Pss at the end, MB", [mb(s["pss"]) for s in lasts]),
        ("Private (USS) at the end, MB", [mb(s["private"]) for s in lasts]),
        ("Anonymous (heap, stacks, written data) at the end, MB", [mb(s["anonymous"]) for s in lasts]),
    ]
    stat = [s.cpu_percent("cpu_stat", STEADY_FROM_S) for s in samplers]
    sched = [s.cpu_percent("cpu_sched", STEADY_FROM_S) for s in samplers]
    span = stat[0][1]
    cpu = [
        (f"CPU % of one core, steady ({span:.0f} s), stat", [c for c, _ in stat]),
        (f"CPU % of one core, steady ({span:.0f} s), schedstat", [c for c, _ in sched]),
        ("CPU seconds in the whole run (schedstat)", [s["cpu_sched"] for s in lasts]),
    ]

    print()
    print(f"Footprint over {minutes:g} min of monitoring on Xvfb (openbox, trayer), demo server on 127.0.0.1; "
          f"the agent's window {'put away to the tray' if window == 'hidden' else 'open'}")
    print(f"{'':54}{'agent':>12}{'bare tray':>12}{'agent-bare':>12}{'bare+timers':>13}")
    for label, (a, b, t) in memory:
        print(f"{label:54}{a:12.2f}{b:12.2f}{a - b:+12.2f}{t:13.2f}")
    for label, (a, b, t) in cpu:
        print(f"{label:54}{a:12.4f}{b:12.4f}{a - b:+12.4f}{t:13.4f}")
    print(f"{'threads at the end':54}{lasts[0]['threads']:12d}{lasts[1]['threads']:12d}{'':12}"
          f"{lasts[2]['threads']:13d}")
    for sampler in samplers:
        print(f"CPU ms per minute (schedstat), {sampler.name + ':':12} {sampler.per_minute_ms()}")
    print(f"Activities recorded by the agent: {recorded}, accepted by the server: {uploaded}")
    print("Exit codes on SIGTERM: " + ", ".join(f"{s.name} {code}" for s, code in zip(samplers, exit_codes)))
    rss_gap = mb(lasts[0]["rss"] - lasts[1]["rss"])
    anonymous_gap = mb(lasts[0]["anonymous"] - lasts[1]["anonymous"])
    print(f"Target RSS within {RSS_MARGIN_MB:g} MB of the bare program: "
          f"{'met' if rss_gap <= RSS_MARGIN_MB else 'MISSED'} ({rss_gap:+.2f} MB at the end; of the RSS, "
          f"anonymous memory {anonymous_gap:+.2f} MB, the rest file pages of libraries and fonts)")
    if not span > 0:
        print(f"Target CPU under {CPU_LIMIT_PERCENT:g} % of one core: not measured (the steady state starts "
              f"after {STEADY_FROM_S} s; run longer)")
        return
    print(f"Target CPU under {CPU_LIMIT_PERCENT:g} % of one core: "
          f"{'met' if stat[0][0] < CPU_LIMIT_PERCENT else 'MISSED'} ({stat[0][0]:.4f} % from stat, "
          f"{sched[0][0]:.4f} % from schedstat; the two empty timers alone: {sched[2][0]:.4f} %)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", default=os.path.join(REPO, "build"),
                        help="the build tree with the programs (default: build/ of the repository)")
    parser.add_argument("--agent", help="the agent (default: BUILD/src/entry/orvex-desktop-app)")
    parser.add_argument("--datafile", help="orvex-datafile (default: BUILD/tools/datafile/orvex-datafile)")
    parser.add_argument("--bare", help="the bare tray program (default: BUILD/bench/footprint/footprint_bare_tray)")
    parser.add_argument("--minutes", type=float, default=float(os.environ.get("FOOTPRINT_MINUTES", "10")),
                        help="how long to measure (default: FOOTPRINT_MINUTES, else 10)")
    parser.add_argument("--switch-every", type=float, default=30,
                        help="seconds between focus switches with typing (0: only the first; default 30)")
    parser.add_argument("--sample-every", type=float, default=5, help="seconds between samples (default 5)")
    parser.add_argument("--window", choices=("hidden", "open"), default="hidden",
                        help="hidden (default): the agent's window is put away to the tray once it has signed in, "
                             "as the bare program's window is hidden; open: it stays open beneath the xterms")
    parser.add_argument("--mappings", action="store_true",
                        help="at the end, list the mapped files that make up the RSS difference")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder with logs and samples")
    args = parser.parse_args()
    agent_path = os.path.abspath(args.agent or os.path.join(args.build_dir, "src/entry/orvex-desktop-app"))
    datafile_path = os.path.abspath(args.datafile or os.path.join(args.build_dir, "tools/datafile/orvex-datafile"))
    bare_path = os.path.abspath(args.bare or os.path.join(args.build_dir, "bench/footprint/footprint_bare_tray"))
    for path in (agent_path, datafile_path, bare_path):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing; build the targets orvex-desktop-app, orvex-datafile and "
                     "footprint_bare_tray first")

    folder = tempfile.mkdtemp(prefix="orvex-footprint-")
    for sub in ("config", "runtime"):
        os.makedirs(os.path.join(folder, sub), mode=0o700)
    env = dict(os.environ)
    env.update({
        "TZ": noon_time_zone(),
        "LC_ALL": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
        # The sealing key stays in this folder: no keyring is reachable, so the key file is used.
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(folder, "no-bus"),
    })
    desktop = Desktop(folder, env)
    server = agent_process = None
    baselines = []
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    exit_code = 1
    try:
        desktop.start()
        env = desktop.env
        log(f"desktop on {env['DISPLAY']}; files in {folder}")
        server, port, state = start_demo_server(folder, env)
        work = make_working_directory(folder, datafile_path, port, state, env)
        windows = [desktop.open_terminal("Footprint A"), desktop.open_terminal("Footprint B")]

        with open(os.path.join(folder, "agent.log"), "ab") as output:
            agent_process = subprocess.Popen([agent_path], cwd=work, env=env, stdout=output,
                                             stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        icon = os.path.join(work, "icons/ico_32_color.ico")
        for name, extra in (("bare", []), ("timers", ["--timers"])):
            with open(os.path.join(folder, name + ".log"), "ab") as output:
                baselines.append(subprocess.Popen([bare_path, icon] + extra, cwd=work, env=env, stdout=output,
                                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL))
        samplers = [Sampler("agent", agent_process), Sampler("bare", baselines[0]), Sampler("timers", baselines[1])]
        agent, bare = samplers[0], samplers[1]
        log(f"agent pid {agent_process.pid}, bare tray pid {baselines[0].pid}, bare tray with timers pid "
            f"{baselines[1].pid}; measuring {args.minutes:g} min")

        end = time.monotonic() + args.minutes * 60
        # The agent's own window takes the focus as it starts; an xterm gets it back once it has signed in.
        next_switch = time.monotonic() + FIRST_FOCUS_S
        turn = 0
        logged_minute = 0
        while True:
            for sampler in samplers:
                sampler.sample()
            now = time.monotonic()
            if now >= end:
                break
            if now >= next_switch:
                if turn == 0 and args.window == "hidden":
                    close_agent_window(desktop, agent_process.pid)
                desktop.activate_and_type(windows[turn % 2], f"switch {turn} ")
                turn += 1
                next_switch = now + args.switch_every if args.switch_every else end
            if int(agent.samples[-1]["t"] // 60) > logged_minute:
                logged_minute = int(agent.samples[-1]["t"] // 60)
                log(f"minute {logged_minute}: agent RSS {agent.samples[-1]['rss'] / 1024:.1f} MB, "
                    f"bare RSS {bare.samples[-1]['rss'] / 1024:.1f} MB")
            time.sleep(max(0.0, min(args.sample_every, end - time.monotonic())))

        write_samples(os.path.join(folder, "samples.csv"), *samplers)
        recorded = count_rows(os.path.join(work, "data.orvex"), "SELECT count(*) FROM activities")
        uploaded = count_rows(os.path.join(state, "activities.db"), "SELECT count(*) FROM activities")
        if args.mappings:
            print_mapping_gap(agent_process.pid, baselines[0].pid)
        codes = [stop_process(sampler.process) for sampler in samplers]
        report(args.minutes, args.window, samplers, recorded, uploaded, codes)
        exit_code = 0
    except Failure as failure:
        print(f"footprint: {failure}", file=sys.stderr)
        args.keep = True
    finally:
        for process in [agent_process, server] + baselines:
            if process is not None:
                stop_process(process)
        desktop.stop()
        if args.keep:
            print(f"Logs are kept in {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)
    return exit_code


if __name__ == "__main__":
    sys.exit(main())
