/*
 * Links a page to the scroll position store of its view environment. Restoring looks up the store
 * and route and keeps them; saving reuses them and looks them up only when none are held. The
 * store is held weakly, so this object does not keep it alive.
 */
#include "desktop/components/PageScrollMemory.h"

#include "desktop/app/ViewEnvironment.h"
#include "shell/window/MacScrollPositionStore.h"

namespace Vantrel::Desktop {

PageScrollMemory::PageScrollMemory(QObject* parent) : QObject(parent) {}
PageScrollMemory::~PageScrollMemory() = default;

void PageScrollMemory::setPage(QObject* page)
{
    if (page != page_) {
        page_ = page;
        // The kept store and route belong to the former page, so the next save must look them up
        // again.
        hasKey_ = false;
        Q_EMIT pageChanged();
    }
}

void PageScrollMemory::setIdentifier(const QString& identifier)
{
    if (identifier != identifier_) {
        identifier_ = identifier;
        Q_EMIT identifierChanged();
    }
}

bool PageScrollMemory::readKey()
{
    if (!page_) {
        return false;
    }
    const std::shared_ptr<MacScrollPositionStore> store = ViewEnvironment::scrollPositions(page_);
    store_ = store;
    // Without a route, the offset is filed under the identifier alone.
    route_ = routeless_ ? std::nullopt : ViewEnvironment::scrollPositionRoute(page_);
    hasKey_ = store != nullptr;
    return hasKey_;
}

double PageScrollMemory::restore()
{
    // -1 cannot be mistaken for a remembered offset of 0.
    if (!readKey()) {
        return -1;
    }
    return store_.lock()->offset(identifier_.toStdString(), route_);
}

void PageScrollMemory::save(double offset)
{
    if (!hasKey_ && !readKey()) {
        return;
    }
    // If the store has been destroyed meanwhile, the offset is dropped.
    if (const std::shared_ptr<MacScrollPositionStore> store = store_.lock()) {
        store->save(offset, identifier_.toStdString(), route_);
    }
}

} // namespace Vantrel::Desktop
