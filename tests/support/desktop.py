"""A private desktop for one test: an X server on a display nobody else uses,
a session bus, whatever window manager the test brings, and the game, in a
temporary folder that is also their home, so that nothing of the machine's
own settings is read or changed. Everything started here goes again in
close(), the X server last. Standard library only."""
import os
import pwd
import select
import shutil
import subprocess
import tempfile
import time

from support import processes, sessions
# Raised by every wait and check on a desktop; tests import it from here.
from support.processes import Failure  # noqa: F401
from support.game import SCREEN


# What the caller's environment may hold of its own desktop, its buses and
# its settings: none of it reaches a private desktop.
NOT_PRIVATE = ("DBUS_", "XDG_", "AT_SPI", "QT_", "WAYLAND", "GTK_", "GSETTINGS", "DISPLAY", "XAUTHORITY", "KDE_",
               "DESKTOP_SESSION", "NO_AT_BRIDGE")


SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
"""


# A session bus as Debian's, that every user may join.
ANY_USER_SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
    <allow user="*"/>
  </policy>
</busconfig>
"""


def player():
    """The user a desktop that behaves otherwise for root runs as, when
    the tests run as root: nobody, whom every Debian has; None for anyone
    else, who runs it as themselves."""
    return pwd.getpwnam("nobody") if os.getuid() == 0 else None


class Desktop:
    """Programs started for one test, each leading a process group of its own
    with its output in a log of its own.

    With `private_home`, the environment in `env` keeps nothing of the
    caller's desktop and has a home, configuration, cache and runtime
    folder in the temporary folder; without, it is the caller's with only a
    runtime folder of its own (for measurements, which want the machine's
    caches as a player's start finds them). Failures raise `fail`."""

    def __init__(self, prefix, private_home=True, fail=Failure):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.fail = fail
        self.procs = []
        self.orphans = []
        processes.adopt_orphans()
        runtime = os.path.join(self.dir, "run")
        # Private and 0700, as libwayland and dconf insist.
        os.mkdir(runtime, 0o700)
        if private_home:
            home = os.path.join(self.dir, "home")
            self.env = {k: v for k, v in os.environ.items() if not k.startswith(NOT_PRIVATE)}
            self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                            XDG_CACHE_HOME=os.path.join(home, ".cache"), GSETTINGS_BACKEND="memory")
            for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
                os.makedirs(self.env[key])
            # An X11 session of the desktop the switch names, if any.
            session = sessions.switched_session()
            if session:
                self.env.update(sessions.session_environment(session, "x11", self.env["XDG_CONFIG_HOME"]))
        else:
            self.env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env["XDG_RUNTIME_DIR"] = runtime

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def path(self, name):
        return os.path.join(self.dir, name)

    def log(self, name):
        return self.path(name + ".log")

    def tail(self, name, chars=3000):
        """The end of what the program called `name` wrote."""
        return processes.log_tail(self.log(name), chars)

    def find(self, name):
        return next((proc for known, proc in self.procs if known == name), None)

    def spawn(self, name, args, env=None, pass_fds=(), user=None):
        """Starts a program in a session of its own, in `env` (default: the
        desktop's), its output going to its log; as `user` (a pwd entry),
        when given. The process carries its name and log, for a wait on it
        (processes.wait_for) to say how it ended."""
        as_user = {} if user is None else {"user": user.pw_uid, "group": user.pw_gid, "extra_groups": []}
        with open(self.log(name), "ab") as out:
            proc = subprocess.Popen(args, env=self.env if env is None else env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                    preexec_fn=processes.own_session, **as_user)
        proc.name, proc.log = name, self.log(name)
        self.procs.append((name, proc))
        return proc

    def spawn_reporting(self, name, args, fd_option, seconds=20):
        """Starts a program that writes one line to a file descriptor once it
        is ready (Xvfb's display number, the bus's address) and returns that
        line. `fd_option(fd)` is the arguments that name the descriptor."""
        read_end, write_end = os.pipe()
        try:
            proc = self.spawn(name, args + fd_option(write_end), pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            text = b""
            deadline = time.monotonic() + seconds
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise self.fail(f"{name} did not start within {seconds} s: {self.tail(name)}")
                chunk = os.read(read_end, 1024)
                if not chunk:
                    raise self.fail(f"{name} exited with status {proc.wait()}: {self.tail(name)}")
                text += chunk
            return text.decode().strip()
        finally:
            os.close(read_end)

    def start_xvfb(self, size=SCREEN, extra=()):
        """Xvfb on a display nobody uses (it picks one and says which), for
        every program started after it. Returns the display's name."""
        display = ":" + self.spawn_reporting(
            "xvfb", ["Xvfb", "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten", "tcp", *extra],
            lambda fd: ["-displayfd", str(fd)])
        self.env["DISPLAY"] = display
        return display

    def start_bus(self, any_user=False):
        """A session bus for every program started after it. Started after
        the X server: the accessibility bus, which the session bus starts on
        demand, advertises itself on the display. `any_user` lets programs
        of every user on it, for a desktop run by a user of its own
        (player()). Returns its address."""
        config = ["--session"]
        if any_user:
            config = [f"--config-file={self.path('session-bus.conf')}"]
            with open(self.path("session-bus.conf"), "w", encoding="utf-8") as out:
                out.write(ANY_USER_SESSION_BUS_CONFIG)
        address = self.spawn_reporting("dbus", ["dbus-daemon", *config, "--nofork", "--nopidfile"],
                                       lambda fd: [f"--print-address={fd}"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        return address

    def start_system_bus(self):
        """A system bus of its own, for a desktop shell that will not start
        without one (GNOME Shell asks it for logind, accounts and power):
        every name may be owned and every call made, and nothing is started
        on demand, so the shell meets no services and gets on without them.
        Returns its address."""
        config = self.path("system-bus.conf")
        with open(config, "w", encoding="utf-8") as out:
            out.write(SYSTEM_BUS_CONFIG.format(folder=self.dir))
        address = self.spawn_reporting("system-bus", ["dbus-daemon", f"--config-file={config}", "--nofork",
                                                      "--nopidfile"], lambda fd: [f"--print-address={fd}"])
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
        return address

    def give_to(self, user):
        """Makes the desktop's folder, home and runtime folder the user's
        (a pwd entry), for the programs started as that user."""
        for folder, dirs, files in os.walk(self.dir):
            for name in [folder] + [os.path.join(folder, entry) for entry in dirs + files]:
                os.chown(name, user.pw_uid, user.pw_gid, follow_symlinks=False)

    def close(self):
        # The last started first: the game, the window manager, the bus, the
        # X server.
        for _, proc in reversed(self.procs):
            processes.stop_group(proc)
        self.procs = []
        # What left its process group, and what outlived its parent unreaped.
        self.orphans = processes.end_orphans()
        shutil.rmtree(self.dir, ignore_errors=True)
