/*
 * Keeps the adapters of a stack's pages in step with the path and switches event delivery with the
 * stack's visibility. A new path goes through `show`, which adopts the added pages, announces the
 * change and only then discards the replaced ones. `back` alters nothing here; it only calls the
 * configured callback. Delivery callbacks and appearance reports may come in either order, because
 * `isShown_` remembers the last report.
 */
#include "desktop/views/NavigationHost.h"

#include "desktop/bridge/ScreenAdapter.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Vantrel::Desktop {

NavigationPage::NavigationPage(QUrl url, QVariantMap properties, std::unique_ptr<QObject> adapter)
    : url(std::move(url)), properties(std::move(properties)), adapter(std::move(adapter))
{
}
NavigationPage::NavigationPage(NavigationPage&&) noexcept = default;
NavigationPage& NavigationPage::operator=(NavigationPage&&) noexcept = default;
NavigationPage::~NavigationPage() = default;

ShownPage ShownPage::adopt(NavigationPage page, QObject* host)
{
    ShownPage shown;
    if (page.adapter) {
        // Ownership passes from the unique pointer to the host as QObject parent, so an adapter
        // still held when the host dies goes with it.
        QObject* adapter = page.adapter.release();
        adapter->setParent(host);
        shown.adapter = adapter;
        page.properties.insert(QStringLiteral("screen"), QVariant::fromValue(adapter));
    }
    shown.value = {{QStringLiteral("url"), page.url}, {QStringLiteral("properties"), page.properties}};
    return shown;
}

void ShownPage::discard()
{
    if (auto* screen = qobject_cast<AdapterBase*>(adapter.data())) {
        screen->retireAfterPages();
    } else if (adapter) {
        adapter->deleteLater();
    }
    adapter.clear();
}

NavigationHost::~NavigationHost()
{
    release();
}

void NavigationHost::setEventDelivery(std::function<void()> appear, std::function<void()> disappear, std::shared_ptr<void> owner)
{
    release();
    appear_ = std::move(appear);
    disappear_ = std::move(disappear);
    delivery_ = std::move(owner);
    // A stack already on show sends no further `appeared`, so delivery starts here.
    if (isShown_ && appear_) {
        appear_();
    }
}

void NavigationHost::release()
{
    // The callbacks may point into `delivery_`, so they run and are dropped before it is reset.
    // `isShown_` stays as it was.
    if (isShown_ && disappear_) {
        disappear_();
    }
    appear_ = nullptr;
    disappear_ = nullptr;
    delivery_.reset();
}

void NavigationHost::show(int keep, std::vector<NavigationPage> added)
{
    // With three pages shown, `keep` 1 and one page added, `kept_` is 1, two pages move to `gone`
    // and the depth becomes 2.
    kept_ = std::clamp(keep, 0, depth());
    std::vector<ShownPage> gone(std::make_move_iterator(shown_.begin() + kept_), std::make_move_iterator(shown_.end()));
    shown_.resize(static_cast<std::size_t>(kept_));
    for (NavigationPage& page : added) {
        shown_.push_back(ShownPage::adopt(std::move(page), this));
    }
    // The stack pops the pages that went before their adapters go.
    Q_EMIT pathChanged();
    for (ShownPage& page : gone) {
        page.discard();
    }
}

QVariantList NavigationHost::pages() const
{
    QVariantList pages;
    for (const ShownPage& page : shown_) {
        pages.append(page.value);
    }
    return pages;
}

QObject* NavigationHost::adapterAt(int index) const
{
    return index >= 0 && index < depth() ? shown_[static_cast<std::size_t>(index)].adapter.data() : nullptr;
}

void NavigationHost::back()
{
    if (back_ && !shown_.empty()) {
        back_();
    }
}

void NavigationHost::appeared()
{
    if (isShown_) {
        return;
    }
    isShown_ = true;
    if (appear_) {
        appear_();
    }
}

void NavigationHost::disappeared()
{
    if (!isShown_) {
        return;
    }
    isShown_ = false;
    if (disappear_) {
        disappear_();
    }
}

} // namespace Vantrel::Desktop
