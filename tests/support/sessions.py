"""What a desktop session hands the programs it starts, so that Qt finds the
desktop it runs on as a player's game does: GNOME and Xfce make Qt load its
GTK platform theme (GTK's fonts, icons and dialogs) when Debian's
qt6-gtk-platformtheme is installed, as libqt6gui6 recommends; KDE makes it
read Plasma's settings. Standard library only.

A test that runs under a window manager of its own (openbox, say) can be
told to run the game as a desktop's session would all the same: a
private Desktop takes the session named in VELMORA_TEST_SESSION."""
import glob
import os

# Set by CTest for a second run of a test as under that desktop.
SESSION_SWITCH = "VELMORA_TEST_SESSION"

SESSIONS = {
    "GNOME": {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome", "DESKTOP_SESSION": "gnome"},
    "KDE": {"XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_DESKTOP": "KDE", "DESKTOP_SESSION": "plasma",
            "KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": "5"},
    "XFCE": {"XDG_CURRENT_DESKTOP": "XFCE", "XDG_SESSION_DESKTOP": "xfce", "DESKTOP_SESSION": "xfce"},
}

# The sessions whose programs Qt draws with GTK's theme.
GTK_THEMED = ("GNOME", "XFCE")

# Debian's qt6-gtk-platformtheme: Qt's GTK theme.
GTK_THEME_PLUGIN = "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so"

# What a new Plasma user's settings name: Breeze's icons.
KDEGLOBALS = "[Icons]\nTheme=breeze\n"


def session_environment(name, session_type, config_home=None):
    """The variables a `name` session ("GNOME", "KDE", "XFCE") of
    `session_type` ("x11", "wayland") sets; with `config_home`, the settings
    it keeps there are written too."""
    env = dict(SESSIONS[name], XDG_SESSION_TYPE=session_type)
    if name == "KDE" and config_home:
        with open(os.path.join(config_home, "kdeglobals"), "w", encoding="utf-8") as out:
            out.write(KDEGLOBALS)
    return env


def switched_session():
    """The session the switch names, or None."""
    name = os.environ.get(SESSION_SWITCH, "").upper()
    if name and name not in SESSIONS:
        raise SystemExit(f"{SESSION_SWITCH}={name}: not one of {', '.join(SESSIONS)}")
    return name or None


def gtk_theme_installed():
    return bool(glob.glob(GTK_THEME_PLUGIN))


def gtk_theme_loaded(pid):
    """True when the process has Qt's GTK platform theme loaded."""
    try:
        with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
            return any("libqgtk3.so" in line for line in maps)
    except OSError:
        return False
