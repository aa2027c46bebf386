#include "desktop/bridge/IdListModel.h"

namespace Vantrel::Desktop {

void IdListModelBase::setPaging(bool hasMore, bool loading)
{
    hasMore_ = hasMore;
    loading_ = loading;
    requested_ = false;
}

bool IdListModelBase::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && hasMore_ && !loading_ && !requested_; }

void IdListModelBase::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent) && requestNextPage_) {
        // Asked once: the view's next call waits for the model's paging state to move.
        requested_ = true;
        requestNextPage_();
    }
}

} // namespace Vantrel::Desktop
