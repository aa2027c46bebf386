#include "desktop/views/SharedTexture.h"

#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGTexture>

#include <map>
#include <mutex>
#include <utility>

namespace Vantrel::Desktop {

namespace {

using TextureKey = std::pair<const QQuickWindow*, QString>;

} // namespace

std::shared_ptr<QSGTexture> sharedTexture(QQuickWindow* window, const QString& key, const std::function<QImage()>& draw)
{
    // Windows render on threads of their own: the table is shared by all of them.
    static std::mutex mutex;
    static std::map<TextureKey, std::weak_ptr<QSGTexture>> table;
    const TextureKey tableKey{window, key};
    const std::scoped_lock lock(mutex);
    const auto found = table.find(tableKey);
    if (found != table.end()) {
        if (std::shared_ptr<QSGTexture> live = found->second.lock()) {
            return live;
        }
    }
    // Entries whose nodes are all gone (those of a window whose scene graph went too) are
    // dropped whenever a texture is made, so the table stays the size of what is shown.
    for (auto entry = table.begin(); entry != table.end();) {
        entry = entry->second.expired() ? table.erase(entry) : std::next(entry);
    }
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(draw()));
    texture->setFiltering(QSGTexture::Linear);
    table[tableKey] = texture;
    return texture;
}

SharedTextureNode::SharedTextureNode(QQuickWindow* window, std::size_t count)
    : images_(count, nullptr), textures_(count)
{
    for (QSGImageNode*& image : images_) {
        image = window->createImageNode();
        image->setOwnsTexture(false);
        appendChildNode(image);
    }
}

SharedTextureNode::~SharedTextureNode()
{
    // The image nodes go before the textures they show.
    while (QSGNode* child = firstChild()) {
        removeChildNode(child);
        delete child;
    }
}

void SharedTextureNode::setTexture(std::size_t index, std::shared_ptr<QSGTexture> texture)
{
    if (textures_[index] != texture) {
        images_[index]->setTexture(texture.get());
        textures_[index] = std::move(texture);
    }
}

} // namespace Vantrel::Desktop
