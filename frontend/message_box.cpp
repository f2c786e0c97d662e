#include "frontend/message_box.h"

#include "frontend/application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace velmora {

namespace {

// Beyond this many characters a box would not fit on any screen; the text
// then scrolls.
constexpr qsizetype kLongestShownWhole = 2000;

QRect screenArea(const QWidget* box)
{
    if (const QWidget* parent = box->parentWidget(); parent && parent->screen())
        return parent->screen()->availableGeometry();
    if (box->screen())
        return box->screen()->availableGeometry();
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The longest run of text without a blank, in pixels: such a run cannot be
// wrapped at a word boundary.
int longestWordWidth(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i <= length; ++i) {
        if (i == length || text.at(i).isSpace()) {
            if (i > start) {
                // Past a screen's width the exact figure no longer matters.
                const qsizetype run = std::min<qsizetype>(i - start, 400);
                widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, run)));
            }
            start = i + 1;
        }
    }
    return widest;
}

// The width a window manager's title bar needs to show the caption whole:
// the caption in a bold face, with room for the window icon and three
// buttons of about a line's height each, and their padding. Some window
// managers (openbox among them) draw minimise and maximise whatever a
// window asks for, so close alone is not enough to count on.
int captionWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

// The window manager's frame around a box, as last seen: a new box is placed
// with it from the start, so that it does not jump once its own frame is known.
QMargins knownFrame;

// The frame as the window system reports it now. (QWidget::frameGeometry()
// may lag behind a frame that the window manager has only just put up.)
QMargins currentFrame(const QWidget* box)
{
    const QWindow* window = box->windowHandle();
    return window ? window->frameMargins() : QMargins();
}

// Anything else is a frame still being built.
bool plausible(const QMargins& frame)
{
    const auto fits = [](int side) { return side >= 0 && side < 100; };
    return fits(frame.left()) && fits(frame.top()) && fits(frame.right()) && fits(frame.bottom());
}

} // namespace

GameMessageBox::GameMessageBox(Kind kind, const QString& text, QWidget* parent)
    : QMessageBox(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, GameTitle, QString(),
        QMessageBox::NoButton, parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , text_(text)
    , kind_(kind)
{
    setObjectName(kind == Kind::Error ? QStringLiteral("errorBox") : QStringLiteral("messageBox"));
    // A screen reader announces a box by its name; the error icon alone would
    // tell a blind player nothing.
    if (kind == Kind::Error)
        setAccessibleName(QStringLiteral("Chyba"));
    setWindowModality(Qt::ApplicationModal);
    // Placed on the screen's centre when shown (see centre()), not first over
    // the game window as a dialog would be: one place asked for, not two.
    setAttribute(Qt::WA_Moved);
    // Everything shown is plain text: the player's own quantity text comes
    // back in the error box and must never be read as markup.
    setTextFormat(Qt::PlainText);
    setText(text);

    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    setDefaultButton(ok);
    // Esc and the title bar's close button answer the box like "OK".
    setEscapeButton(ok);
}

void GameMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    fitText();
    centre(knownFrame);
}

QPoint GameMessageBox::centredAt(const QMargins& frame) const
{
    // Centred on the screen, title bar and all, not over the game window.
    const QRect area = screenArea(this);
    const QSize outer = size().grownBy(frame);
    return {area.left() + (area.width() - outer.width()) / 2 + frame.left(),
        area.top() + (area.height() - outer.height()) / 2 + frame.top()};
}

void GameMessageBox::centre(const QMargins& frame)
{
    // setGeometry() places the box itself, whatever Qt believes of its frame.
    setGeometry(QRect(centredAt(frame), size()));
}

void GameMessageBox::keepCentred()
{
    // Enough to follow a frame that is still being built; a window manager
    // that keeps the box elsewhere is not fought for ever.
    constexpr int kMostPlacings = 5;
    // Until the box is active the window manager is still framing it, and
    // the frame it reports may be half built.
    if (settled_ || !isVisible() || !isActiveWindow())
        return;
    const QMargins frame = currentFrame(this);
    // No frame at all where boxes have had one: not framed yet.
    if (!plausible(frame) || (frame.isNull() && !knownFrame.isNull()))
        return;
    knownFrame = frame;
    if (geometry().topLeft() != centredAt(frame)) {
        if (placings_++ < kMostPlacings)
            centre(frame);
        return;
    }
    // Framed, in place and active: from now on the box is the player's to
    // move about.
    if (!frame.isNull())
        settled_ = true;
}

bool GameMessageBox::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        // QMessageBox would size itself anew (500 px at most) and the game
        // would size it back: two resizes, each a request to the window
        // system that may carry a place the box no longer has. The game's
        // own sizing is the only one once the box is up.
        const bool handled = QDialog::event(event);
        fitText();
        return handled;
    }
    const bool handled = QMessageBox::event(event);
    // While the window manager frames the box (until it is active) the frame,
    // the place or the size may turn out other than the box was centred with.
    // Looked at once the event has been dealt with, never from inside it.
    const auto type = event->type();
    if ((type == QEvent::WindowActivate || type == QEvent::Move || type == QEvent::Resize) && !settled_)
        QMetaObject::invokeMethod(this, &GameMessageBox::keepCentred, Qt::QueuedConnection);
    return handled;
}

void GameMessageBox::fitText()
{
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!label || !grid)
        return; // not the message box this was written against: keep its own size
    const QRect area = screenArea(this);
    const int widest = area.width() / 2;

    int width = widest;
    bool scrolls = scroller_ || text_.size() > kLongestShownWhole;
    if (!scrolls) {
        // What the box needs besides its text: margins, icon, and a button
        // row that may be wider than a short text.
        label->setWordWrap(false);
        grid->invalidate();
        grid->activate();
        const int oneLine = grid->totalMinimumSize().width();
        const int around = oneLine - label->minimumSizeHint().width();
        if (oneLine <= widest)
            width = oneLine;
        else if (longestWordWidth(text_, label->fontMetrics()) > widest - around)
            scrolls = true;
        else
            label->setWordWrap(true); // too long for one line: wrap within the width allowed
    }
    if (scrolls && !scroller_) {
        // A huge or unbreakable text stays whole but scrolls within a bounded
        // view in the label's place.
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        label->clear();
        label->hide();
        scroller_ = new QPlainTextEdit(this);
        scroller_->setObjectName(QStringLiteral("scroller"));
        scroller_->setReadOnly(true);
        scroller_->setPlainText(text_);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        scroller_->setFocusPolicy(Qt::NoFocus);
        scroller_->setFixedHeight(std::min(area.height() / 2, 20 * label->fontMetrics().lineSpacing()));
        QPalette palette = scroller_->palette();
        palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
        scroller_->setPalette(palette);
        grid->addWidget(scroller_, row, column, rows, columns);
        scroller_->show();
    }
    width = std::max(width, std::min(captionWidth(windowTitle()), widest));

    grid->invalidate();
    grid->activate();
    const int height = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width) : grid->totalMinimumSize().height();
    setFixedSize(width, height);
    // The layout work above has asked for another round; it is done.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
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
