#include "frontend/presenter.h"

#include "frontend/main_window.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora {

namespace {

QScreen* screenFor(QWidget* parent)
{
    if (parent && parent->screen())
        return parent->screen();
    return QGuiApplication::primaryScreen();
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

} // namespace

GameMessageBox::GameMessageBox(Kind kind, const QString& text, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , text_(text)
    , kind_(kind)
{
    setObjectName(kind == Kind::Error ? QStringLiteral("errorBox") : QStringLiteral("messageBox"));
    setWindowTitle(GameTitle);
    setWindowModality(Qt::ApplicationModal);
    setAccessibleName(GameTitle);

    const QRect screen = screenFor(parent)->availableGeometry();
    const int maxWidth = screen.width() / 2;

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    if (kind == Kind::Error) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        icon->setAccessibleName(QStringLiteral("Chyba"));
        row->addWidget(icon, 0, Qt::AlignTop);
    }

    // Everything shown is plain text: the player's own quantity text comes
    // back in the error box and must never be read as markup.
    const int textWidth = maxWidth - 2 * 11 - (kind == Kind::Error ? 44 : 0);
    const QFontMetrics metrics(font());
    const bool unwieldy = text.size() > 2000 || longestWordWidth(text, metrics) > textWidth;
    if (!unwieldy) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("text"));
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setMaximumWidth(textWidth);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        row->addWidget(label, 1);
    } else {
        // A huge or unbreakable text stays whole but scrolls within a bounded box.
        auto* view = new QPlainTextEdit(this);
        view->setObjectName(QStringLiteral("text"));
        view->setReadOnly(true);
        view->setPlainText(text);
        view->setFrameShape(QFrame::NoFrame);
        view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        view->setFocusPolicy(Qt::NoFocus);
        view->setFixedSize(textWidth, std::min(screen.height() / 2, 20 * metrics.lineSpacing()));
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
        view->setPalette(palette);
        row->addWidget(view, 1);
    }
    setAccessibleDescription(text.left(4000));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();

    adjustSize();
    move(screen.center() - rect().center());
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

void presentResult(TForm1& window, const TradeOutcome& outcome)
{
    if (const auto* error = std::get_if<ConversionError>(&outcome)) {
        showErrorBox(QString::fromStdString(error->message), &window);
        return;
    }
    presentResult(window, std::get<ActionResult>(outcome));
}

void presentResult(TForm1& window, const ActionResult& result)
{
    const bool ended = result.ending != GameEnding::None;
    const std::size_t shown = ended ? std::min(result.endIndex + 1, result.messages.size()) : result.messages.size();
    for (std::size_t i = 0; i < shown; ++i)
        showMessageBox(QString::fromStdString(result.messages[i]), &window);
    if (ended) {
        window.close();
        return;
    }
    window.refreshDisplays();
}

} // namespace velmora
