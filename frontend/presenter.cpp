#include "frontend/presenter.h"

#include "frontend/main_window.h"
#include "frontend/message_box.h"

#include <QString>
#include <algorithm>

namespace velmora {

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
