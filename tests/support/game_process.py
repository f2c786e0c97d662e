"""Waiting on the game and the programs a test starts around it, and ending
them again. Standard library only: the tests run under the Python CMake
found as well as under Debian's own /usr/bin/python3, where pyatspi lives."""
import contextlib
import subprocess
import time


def wait_for(what, probe, seconds=20.0, alive=None, *, interval=0.1, fail=SystemExit):
    """probe()'s first true result, asked every `interval` seconds. Runs out
    after `seconds` by raising `fail` with a message naming `what`; the
    default ends the test with that message. With `alive` a process, its end
    fails the wait at once rather than when the time is up."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if alive is not None and alive.poll() is not None:
            raise fail(f"exited with status {alive.returncode} while waiting for {what}")
        # The clock is read after asking, so that the last sleep is always
        # followed by one more look rather than by a failure unseen.
        if time.monotonic() > deadline:
            raise fail(f"timed out waiting for {what}")
        time.sleep(interval)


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
