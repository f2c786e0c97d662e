// Every picture of the game with its own size, and which of them the build
// renders ahead of time: the one place a picture's size is written. The art
// generator (art/make) draws each SVG at its size from here, the build-time
// renderer sizes the prerendered pixels from here, the game finds those
// pixels from here and draws every picture at its size from here, so none of
// them can disagree. The controls that show the pictures are the windows'
// layout, not the pictures' (main_window.cpp, about_window.cpp): a picture is
// drawn from its control's top-left corner, so a control larger than its
// picture leaves black beside it (the ships' 153 x 113 around 150 x 112) and
// a smaller one clips it (the header's 433 x 49 keeps the 49 of its 60 rows
// that hold the lettering; the ship equipment's 49 x 49 keep all but the last
// row and column of their 50 x 50, which run to the edge); the artwork test
// checks what each control cuts off.
#pragma once

#include <QSize>
#include <QtGlobal>

namespace velmora::art {

// `name` is the SVG's file name in assets/ without ".svg"; `size` is in
// logical pixels, which the generator writes as the SVG's width and height
// (art/make/svgkit.py reads these declarations). The name is
// held in the record, not pointed at, so the catalogue is plain read-only
// data that needs no relocation when the program is loaded.
struct Picture {
    char name[16];
    QSize size;
};

// The title screen fills the game window: its size is the window's.
inline constexpr Picture title {"start", {645, 585}};
inline constexpr Picture header {"header", {400, 60}};
inline constexpr Picture corvane {"corvane", {150, 112}};
inline constexpr Picture brisel {"brisel", {150, 112}};
inline constexpr Picture nomaro {"nomaro", {150, 112}};
inline constexpr Picture talvessa {"talvessa", {150, 112}};
inline constexpr Picture phaser {"phaser", {50, 50}};
inline constexpr Picture paprsek {"paprsek", {50, 50}};
inline constexpr Picture torpedo {"torpedo", {50, 50}};
inline constexpr Picture skrys {"skrys", {50, 50}};
inline constexpr Picture base {"base", {80, 70}};
inline constexpr Picture baseEnlarged {"base_enlarged", {80, 70}};
inline constexpr Picture bar {"bar", {25, 25}};
inline constexpr Picture trh {"trh", {25, 25}};
inline constexpr Picture garvon {"garvon", {25, 25}};
inline constexpr Picture stit {"stit", {25, 25}};
inline constexpr Picture federace {"federace", {24, 25}};
inline constexpr Picture zbran {"zbran", {25, 25}};
inline constexpr Picture vykricnik {"vykricnik", {10, 30}};
inline constexpr Picture about {"about", {130, 67}};
inline constexpr Picture aboutTitle {"about_title", {294, 26}};
inline constexpr Picture iconBrisel {"icon_brisel", {32, 32}};
inline constexpr Picture iconNomaro {"icon_nomaro", {32, 32}};
inline constexpr Picture iconTalvessa {"icon_talvessa", {32, 32}};
inline constexpr Picture appIcon {"app_icon", {256, 256}};

inline constexpr Picture everyPicture[]
    = {title, header, corvane, brisel, nomaro, talvessa, phaser, paprsek, torpedo, skrys, base, baseEnlarged, bar, trh,
        garvon, stit, federace, zbran, vykricnik, about, aboutTitle, iconBrisel, iconNomaro, iconTalvessa, appIcon};

// The device pixels of a picture of `size` at `dpr` device pixels per
// logical pixel, rounded as Qt rounds a widget's size.
constexpr QSize pixelSize(QSize size, qreal dpr)
{
    return {qRound(size.width() * dpr), qRound(size.height() * dpr)};
}

// What the first frame shows, rendered by the build and compiled into the
// game as raw opaque pixels: the title screen at 100 % and 200 %. Any other
// size is drawn from the nearest larger of these, scaled down smoothly, and
// only a size larger than all of them from the SVG (see art.h).
struct Prerendered {
    Picture picture;
    QSize pixels;
};

inline constexpr Prerendered prerendered[] = {
    {title, pixelSize(title.size, 1.0)},
    {title, pixelSize(title.size, 2.0)},
};

// The sizes the window icon is handed to the window manager at
// (_NET_WM_ICON): from the title bar's and the task bar's 16 px up to the
// task switcher's and the dock's 128 px. It is set once the first frame is
// shown, so these are drawn from its SVG like every other picture.
inline constexpr QSize windowIconSizes[] = {{16, 16}, {32, 32}, {64, 64}, {128, 128}};

} // namespace velmora::art
