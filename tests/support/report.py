"""Checks that report every value they read, pass or fail, so that one run
of a desktop test tells every fault and the figures behind each."""
import sys
import time


class Report:
    def __init__(self):
        self.failed = []

    def check(self, what, ok, seen):
        print(f"{'ok  ' if ok else 'FAIL'} {what}: {seen}", flush=True)
        if not ok:
            self.failed.append(what)
        return ok

    def end(self, started):
        """The test's last words: how long it took since `started`
        (time.monotonic()), and its exit with every failed check named."""
        print(f"{time.monotonic() - started:.1f} s")
        if self.failed:
            sys.exit("failed:\n  " + "\n  ".join(self.failed))
