"""Checks that report every value they read, pass or fail, so that one run
of a desktop test tells every fault and the figures behind each."""


class Report:
    def __init__(self):
        self.failed = []

    def check(self, what, ok, seen):
        print(f"{'ok  ' if ok else 'FAIL'} {what}: {seen}", flush=True)
        if not ok:
            self.failed.append(what)
        return ok
