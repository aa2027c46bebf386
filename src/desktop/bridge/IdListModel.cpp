#include "desktop/bridge/IdListModel.h"

namespace Vantrel::Desktop {

void IdListModelBase::setPaging(bool hasMore, bool loading)
{
    hasMore_ = hasMore;
    loading_ = loading;
}

bool IdListModelBase::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && hasMore_ && !loading_; }

void IdListModelBase::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent) && requestNextPage_) {
        requestNextPage_();
    }
}

} // namespace Vantrel::Desktop
