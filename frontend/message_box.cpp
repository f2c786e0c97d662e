#include "frontend/message_box.h"

#include "frontend/application.h"
#include "frontend/platform/platform.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <climits>

namespace velmora {

namespace {

// Beyond this many characters a box would not fit on any screen; the text
// then scrolls.
constexpr qsizetype kLongestShownWhole = 2000;
constexpr int kScrolledLines = 20;

// A run of text without a blank that is wider than the room cannot wrap.
bool wrapsWithin(const QString& text, const QFontMetrics& metrics, int room)
{
    return metrics.boundingRect(QRect(0, 0, room, INT_MAX), Qt::TextWordWrap, text).width() <= room;
}

QPlainTextEdit* scrollingView(const QString& text, int width, int height, QWidget* box)
{
    auto* view = new QPlainTextEdit(box);
    view->setObjectName(QStringLiteral("text"));
    view->setReadOnly(true);
    view->setPlainText(text);
    view->setFrameShape(QFrame::NoFrame);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFixedSize(width, height);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, box->palette().color(QPalette::Window));
    view->setPalette(palette);
    return view;
}

} // namespace

GameMessageBox::GameMessageBox(Kind kind, const QString& text, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , kind_(kind)
    , text_(text)
{
    setObjectName(kind == Kind::Error ? QStringLiteral("errorBox") : QStringLiteral("messageBox"));
    setWindowTitle(GameTitle);
    // A screen reader announces a box by its name; the error icon alone would
    // tell a blind player nothing.
    if (kind == Kind::Error)
        setAccessibleName(QStringLiteral("Chyba"));
    setWindowModality(Qt::ApplicationModal);

    // Laid out as the desktop's own message box: icon, indent, text, and the
    // button row beneath the text. The box is always exactly as big as that.
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const QMargins margins = grid->contentsMargins();
    const int spacing = grid->horizontalSpacing();
    // What the box needs beside its text: margins, icon and indent.
    int around = margins.left() + margins.right();
    int column = 0;
    if (kind == Kind::Error) {
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(style()
                            ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                            .pixmap(QSize(side, side), devicePixelRatio()));
        grid->addWidget(icon, 0, column++, 2, 1, Qt::AlignTop);
        around += icon->sizeHint().width() + spacing;
    }
    const int indent = kind == Kind::Error ? 7 : 15;
    grid->addItem(new QSpacerItem(indent, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, column++, 2, 1);
    around += indent + spacing;

    // Everything shown is plain text: the player's own quantity text comes
    // back in the error box and must never be read as markup.
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(
        Qt::TextInteractionFlags(style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    // Selecting the text with the mouse needs no focus, and a screen reader
    // reads out an alert's text only from labels that take none (Orca 51).
    label->setFocusPolicy(Qt::NoFocus);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    grid->addWidget(label, 0, column);
    // The box may take half the screen's width, and its text what is left.
    const QRect area = screenArea(this);
    const int widest = area.width() / 2;
    const int room = widest - around;
    if (text.size() > kLongestShownWhole || !wrapsWithin(text, label->fontMetrics(), room)) {
        const int height = std::min(area.height() / 2, kScrolledLines * label->fontMetrics().lineSpacing());
        // The layout hands back the label's place in it, which is ours to free.
        delete grid->replaceWidget(label, scrollingView(text, room, height, this));
        delete label;
    } else {
        label->setText(text);
        if (label->sizeHint().width() > room) {
            label->setWordWrap(true);
            label->setFixedWidth(room);
        }
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    // Esc and the title bar's close button reject the box, which closes it
    // just as "OK" does.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Beneath the icon and the text, across the box, as the desktop's box has
    // them. The box is never narrower than its caption needs: the text's
    // column takes up what it lacks.
    grid->setColumnMinimumWidth(column, std::min(titleBarWidth(GameTitle), widest) - around);
    grid->addWidget(buttons, grid->rowCount(), 0, 1, grid->columnCount());
}

void GameMessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown again, it stays where the player may have moved it, and a screen
    // reader has read it already.
    if (setUpOnScreen_)
        return;
    setUpOnScreen_ = true;
    centreOnScreen(this);
    // What a screen reader needs to read the box out as it comes up.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

namespace {

void showBox(GameMessageBox::Kind kind, const QString& text, QWidget* parent)
{
    GameMessageBox box(kind, text, parent);
    box.exec();
    // Without a window manager nobody hands the keyboard back to the game
    // window when the box goes; a keyboard player would be left stranded.
    if (parent && parent->isVisible())
        parent->window()->activateWindow();
}

} // namespace

void showMessageBox(const QString& text, QWidget* parent)
{
    showBox(GameMessageBox::Kind::Message, text, parent);
}

void showErrorBox(const QString& text, QWidget* parent)
{
    QString shown = text;
    if (!shown.isEmpty() && shown.back().unicode() > u'.')
        shown += QLatin1Char('.');
    showBox(GameMessageBox::Kind::Error, shown, parent);
}

} // namespace velmora
