/*
 * Shows each message of an outcome in a box of its own and tells the window what follows; a
 * trade's outcome is first unwrapped into either an error or a plain result.
 */
#include "frontend/presenter.h"

#include "frontend/message_box.h"

#include <QString>
#include <algorithm>

namespace velmora {

AfterBoxes presentResult(const TradeOutcome& outcome, QWidget* window)
{
    if (const auto* error = std::get_if<ConversionError>(&outcome)) {
        showErrorBox(QString::fromStdString(error->message), window);
        return AfterBoxes::Nothing;
    }
    return presentResult(std::get<ActionResult>(outcome), window);
}

AfterBoxes presentResult(const ActionResult& result, QWidget* window)
{
    const bool ended = result.ending != GameEnding::None;
    // With endIndex 0 and two messages only the first is shown; the min keeps an index past the
    // end within the list.
    const std::size_t shown = ended ? std::min(result.endIndex + 1, result.messages.size()) : result.messages.size();
    for (std::size_t i = 0; i < shown; ++i)
        showMessageBox(QString::fromStdString(result.messages[i]), window);
    return ended ? AfterBoxes::EndGame : AfterBoxes::Redraw;
}

} // namespace velmora
