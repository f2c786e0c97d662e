#include "frontend/about_window.h"

#include "frontend/picture_widgets.h"
#include "velmora/version.h"

#include <QLabel>
#include <QStyle>

namespace velmora {

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("O Programu"));
    setFixedSize(313, 434);
    move(306, 117);
    // Closing it only hides it; it never keeps the game running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette palette = style()->standardPalette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* title = new Picture(QStringLiteral("about_title"), QSize(294, 26), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setGeometry(8, 8, 294, 26);
    title->setAccessibleName(QStringLiteral("VELMORA - ZORBEX RADARE"));

    auto* picture = new Picture(QStringLiteral("about"), QSize(130, 67), this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(80, 128, 137, 73);
    picture->setAccessibleName(QStringLiteral("Obchodní loď"));

    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
        QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);

    struct Line {
        const char* name;
        int left;
        int top;
        const char* text;
        bool bold;
    };
    const Line lines[] = {
        {"Label2", 16, 56, kAboutVersionLine, false},
        {"Label3", 16, 80, "Vytvořil tým Velmora, www.example.org", false},
        {"Label4", 16, 232, "Hru smíte volně kopírovat a rozdávat,", false},
        {"Label5", 16, 256, "ale nesmíte ji prodávat.", false},
        {"Label6", 16, 288, "Připomínky, nápady a hlášení chyb", false},
        {"Label7", 16, 312, "posílejte týmu Velmora na adresu:", false},
        {"Label8", 16, 336, "hra@example.org", false},
        {"Label9", 32, 384, "Nejnovější verzi hry najdete na adrese:", false},
        {"Label10", 72, 408, "www.example.org/velmora", true},
    };
    for (const Line& line : lines) {
        auto* label = new QLabel(QString::fromUtf8(line.text), this);
        label->setObjectName(QLatin1String(line.name));
        label->setTextFormat(Qt::PlainText);
        QFont lineFont = font;
        lineFont.setBold(line.bold);
        label->setFont(lineFont);
        label->move(line.left, line.top);
        label->adjustSize();
    }
}

} // namespace velmora
