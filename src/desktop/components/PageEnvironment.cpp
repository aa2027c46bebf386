/*
 * Gives any QML object the viewport and identifier of the nearest page above it. The attached
 * object walks up the ancestry, connects to that page's changes and to the parent changes on the
 * way, and copies the page's values. A move rebuilds the connections and rereads the values; a
 * change in the page only rereads them. Without a page the defaults apply.
 */
#include "desktop/components/PageEnvironment.h"

#include "desktop/lifecycle/ItemAncestry.h"

namespace Vantrel::Desktop {

// The target is also the QObject parent, so it owns this object and destroys it with itself.
// Starting from the defaults means that an object outside any page sees no change signal.
PageEnvironmentValues::PageEnvironmentValues(QObject* target)
    : QObject(target), target_(target), viewport_(PageEnvironment::defaultViewportWidth, PageEnvironment::defaultViewportHeight)
{
    follow();
}

PageEnvironmentValues::~PageEnvironmentValues()
{
    // Cut here because QObject's own destructor would do so only after the members the slots use
    // are gone.
    for (const QMetaObject::Connection& watch : watches_) {
        disconnect(watch);
    }
}

void PageEnvironmentValues::follow()
{
    // Old connections go first; otherwise former ancestors would still trigger updates, and
    // ancestors that remain would be connected twice.
    for (const QMetaObject::Connection& watch : watches_) {
        disconnect(watch);
    }
    watches_.clear();
    visitAncestry(target_, [this](QObject* candidate) {
        if (auto* scope = qobject_cast<PageEnvironment*>(candidate)) {
            watches_.push_back(connect(scope, &PageEnvironment::valuesChanged, this, &PageEnvironmentValues::update));
            // Only the nearest page counts; what lies above it cannot change the values, but a
            // move of the page itself can.
            watches_.push_back(connect(scope, &QQuickItem::parentChanged, this, [this] { follow(); }));
            return true;
        }
        if (auto* item = qobject_cast<QQuickItem*>(candidate)) {
            // Every item below the page is watched, since moving any one of them can bring a
            // different page nearest.
            watches_.push_back(connect(item, &QQuickItem::parentChanged, this, [this] { follow(); }));
        }
        return false;
    });
    update();
}

void PageEnvironmentValues::update()
{
    PageEnvironment* page = PageEnvironment::nearest(target_);
    const QSizeF viewport = page ? page->viewport()
                                 : QSizeF(PageEnvironment::defaultViewportWidth, PageEnvironment::defaultViewportHeight);
    const QString identifier = page ? page->pageIdentifier() : QString();
    // Moving between two pages with equal values notifies nobody.
    if (viewport == viewport_ && identifier == pageIdentifier_) {
        return;
    }
    viewport_ = viewport;
    pageIdentifier_ = identifier;
    Q_EMIT valuesChanged();
}

PageEnvironment::PageEnvironment(QQuickItem* parent) : QQuickItem(parent) {}

void PageEnvironment::setViewport(QSizeF viewport)
{
    // QSizeF compares fuzzily, so a difference of mere rounding does not count as a change.
    if (viewport != viewport_) {
        viewport_ = viewport;
        Q_EMIT valuesChanged();
    }
}

void PageEnvironment::setPageIdentifier(const QString& identifier)
{
    if (identifier != pageIdentifier_) {
        pageIdentifier_ = identifier;
        Q_EMIT valuesChanged();
    }
}

PageEnvironment* PageEnvironment::nearest(QObject* object)
{
    PageEnvironment* found = nullptr;
    visitAncestry(object, [&](QObject* candidate) {
        // Each candidate overwrites the last result, so the walk ends with either the first page
        // met or null.
        found = qobject_cast<PageEnvironment*>(candidate);
        return found != nullptr;
    });
    return found;
}

} // namespace Vantrel::Desktop
