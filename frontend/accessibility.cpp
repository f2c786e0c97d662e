#include "frontend/accessibility.h"

#include "frontend/about_window.h"
#include "frontend/main_window.h"
#include "frontend/message_box.h"
#include "frontend/picture_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace velmora {

namespace {

// Asked once per class of the widget's ancestry, most derived first; the
// first answer is taken.
QAccessibleInterface* gameAccessible(const QString&, QObject* object)
{
    if (auto* picture = qobject_cast<Picture*>(object))
        return new QAccessibleWidget(picture, QAccessible::Graphic);
    // Plain top-level widgets would otherwise be announced as mere panes.
    if (qobject_cast<TForm1*>(object) || qobject_cast<TForm2*>(object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    // A box is an alert, which a screen reader reads out whole as it comes
    // up: its name (the caption, or "Chyba"), then its text.
    if (auto* box = qobject_cast<GameMessageBox*>(object))
        return new QAccessibleWidget(box, QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(gameAccessible);
}

} // namespace velmora
