/*
 * Forwards a share sheet's close and completion reports to two callbacks given at construction;
 * neither report triggers the other.
 */
#include "desktop/components/ShareSheetActions.h"

namespace Vantrel::Desktop {

ShareSheetActions::ShareSheetActions(std::function<void()> onClose, std::function<void(const QString&)> onCompleted,
                                     QObject* parent)
    : QObject(parent), onClose_(std::move(onClose)), onCompleted_(std::move(onCompleted))
{
}

void ShareSheetActions::close()
{
    // Calling an empty std::function throws, so an absent callback is skipped.
    if (onClose_) {
        onClose_();
    }
}

void ShareSheetActions::complete(const QString& activity)
{
    if (onCompleted_) {
        onCompleted_(activity);
    }
}

} // namespace Vantrel::Desktop
