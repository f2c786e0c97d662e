"""Waiting on the game and the programs a test starts around it, and ending
them again. Standard library only."""
import contextlib
import ctypes
import os
import signal
import subprocess
import time


class Failure(Exception):
    """What every test of the real program raises when something it waits
    for or checks is not so: the desktop did not come up, a program of it
    ended too soon, the game did not do what the player asked."""


def wait_for(what, probe, seconds=20.0, alive=(), *, interval=0.05, fail=Failure):
    """probe()'s first true result, asked every `interval` seconds. Runs out
    after `seconds` by raising `fail` with a message naming `what`. `alive`
    is a process or several: the end of any fails the wait at once rather
    than when the time is up, with the end of its log when it has one (a
    Desktop's programs do)."""
    watched = [alive] if isinstance(alive, subprocess.Popen) else [process for process in alive or () if process]
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        for process in watched:
            if process.poll() is not None:
                log = getattr(process, "log", None)
                said = f": {log_tail(log)}" if log else ""
                raise fail(f"{program_name(process)} exited with status {process.returncode} while waiting for "
                           f"{what}{said}")
        # The clock is read after asking, so that the last sleep is always
        # followed by one more look rather than by a failure unseen.
        if time.monotonic() > deadline:
            raise fail(f"timed out waiting for {what}")
        time.sleep(interval)


def came(what, probe, seconds=20.0, alive=(), **options):
    """wait_for's answer, or None where it would fail: for a check that
    reports what it found either way, or a wait for a window to come to
    rest where it may be already."""
    try:
        return wait_for(what, probe, seconds, alive, **options)
    except Failure:
        return None

def program_name(process):
    """The name a Desktop gave the process, else its program's."""
    name = getattr(process, "name", None)
    if name:
        return name
    args = process.args
    return os.path.basename(args if isinstance(args, (str, bytes, os.PathLike)) else args[0])


def log_tail(path, chars=3000):
    """The end of what a program wrote into the log at `path`."""
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            return log.read()[-chars:]
    except OSError:
        return ""


def stop(process, seconds=5):
    """Ends the process if it still runs: asked with SIGTERM, killed when it
    has not gone within `seconds`. Returns its exit status, negative for the
    signal that ended it."""
    if process.poll() is not None:
        return process.returncode
    process.terminate()
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        return process.wait()


@contextlib.contextmanager
def running(process, seconds=5):
    """The process, for a `with` block that stops it on the way out however
    the block ends: a failing test leaves nothing running behind it."""
    try:
        yield process
    finally:
        stop(process, seconds)


def expect_exit_after_close(game, what="the game", seconds=20, fail=SystemExit):
    """The player has just pressed the game's close button: the program must
    end by itself, and with status 0. Anything else raises `fail`."""
    try:
        status = game.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise fail(f"{what} did not exit after its close button") from None
    if status != 0:
        raise fail(f"{what} exited with status {status}")


# ctest reads this exit status as "skipped" (SKIP_RETURN_CODE).
SKIPPED = 77


# tests/CMakeLists.txt hands every Python test the seconds CTest gives it in
# this variable.
TIME_LIMIT_VARIABLE = "VELMORA_TEST_SECONDS"
# What a test keeps of that time to end every program it started and tell
# what it saw before CTest ends it.
CLEAN_UP_SECONDS = 20


def time_limit():
    """The seconds CTest gives this test, or None when it is run by hand."""
    value = os.environ.get(TIME_LIMIT_VARIABLE)
    return int(value) if value else None


def give_up_in_time(fail):
    """give_up_after() the time CTest gives the test, less its clean-up;
    run by hand, a test takes as long as it takes."""
    limit = time_limit()
    if limit is not None:
        give_up_after(max(1, limit - CLEAN_UP_SECONDS), fail)


def give_up_after(seconds, fail):
    """Raises `fail` in the test once `seconds` have passed (whole seconds,
    below the time CTest gives it) or when it is told to stop (SIGTERM), so
    that its own clean-up still ends every program it started."""
    def give_up(signum, frame):
        raise fail("out of time" if signum == signal.SIGALRM else f"stopped by signal {signum}")
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(seconds)


# Loaded here, not in the child: a forked child calls nothing that may lock.
_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36


def own_session():
    """For preexec_fn: the child leads a session of its own, so that it ends
    with whatever it starts in turn (stop_group), and it is killed when the
    test itself dies, so that nothing outlives a test that ran out of time.
    A hang-up ends it, as it ends what a desktop session starts, even where
    the test itself was started to ignore one (nohup)."""
    os.setsid()
    signal.signal(signal.SIGHUP, signal.SIG_DFL)
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def stop_group(process, seconds=5):
    """Ends a program started with own_session() and everything in its
    process group: the bus's activated services, say. Asked with SIGTERM,
    then killed, helpers that outlive their leader included. Returns the
    leader's exit status."""
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    return process.wait()


def adopt_orphans():
    """Makes this process the one that inherits whatever its children leave
    behind when they end (a bus's activated services, say), instead of the
    machine's init, so that end_orphans() can find and end them."""
    _libc.prctl(PR_SET_CHILD_SUBREAPER, 1)


def running_processes():
    """(pid, name, state, parent, process group) of every process there is,
    from /proc; the name as the kernel keeps it, cut to 15 characters."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                name, rest = f.read().rsplit(")", 1)
        except OSError:
            continue
        state, parent, group = rest.split()[:3]
        found.append((int(entry), name.split("(", 1)[1], state, int(parent), int(group)))
    return found


def end_orphans():
    """Kills and reaps every child of this process left: after adopt_orphans(),
    what the programs it started left running or unreaped. Returns their
    names."""
    ended = []
    me = os.getpid()
    for pid, name, _, parent, _ in running_processes():
        if parent != me:
            continue
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            continue
        ended.append(name)
    return ended
