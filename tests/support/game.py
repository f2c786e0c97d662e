"""The game as the tests of the real program know it: its title, its
window's place and size, where its controls are and the texts it shows."""
import os

TITLE = "Velmora - Zorbex Radare"
ABOUT_TITLE = "O Programu"
# The name the game gives itself on the accessibility bus.
ACCESSIBLE_NAME = "velmora"
APP_ID = "org.example.velmora"

# The tests' screen, and where the game puts its fixed window on it.
SCREEN = (1280, 1024)
MAIN_PLACE = (220, 114)
MAIN_SIZE = (645, 585)
# The About window's title picture (about_title.svg), in logical pixels.
ABOUT_TITLE_SIZE = (294, 26)

# Window-relative points to click: the middle of each control.
START = (320, 300)  # anywhere on the title screen
EARTH = (68, 76)
TAVREN = (68, 108)
OSTVAR = (68, 140)
ABOUT_BUTTON = (592, 16)
MINIMISE_BUTTON = (608, 16)
CLOSE_BUTTON = (624, 16)
# The buttons that open the purchase panels: ships (with their pictures),
# ship equipment, base equipment.
PANEL_BUTTONS = ((208, 232), (380, 232), (548, 232))
QUANTITY_FOOD = (408, 354)
BUY_FOOD = (268, 356)
# The game screen's left column of buttons, (left, top, width, height): it
# shows where the title screen was dark.
TRAVEL_COLUMN = (8, 64, 121, 25)

ALREADY_HERE = "Právě jste na Zemi !"
NOT_A_NUMBER = "'abc' is not a valid integer value."

# The source tree.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# What the environment a test runs in may hold that would take the game off
# the X server it is meant for.
NOT_FOR_X = ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")


def x_environment(env, **extra):
    """`env` for the game on its X display, as a player's X desktop starts it."""
    game_env = {k: v for k, v in env.items() if k not in NOT_FOR_X}
    game_env.update(extra)
    return game_env
