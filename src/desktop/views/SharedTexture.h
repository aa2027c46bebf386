#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtQuick/QSGNode>

#include <functional>
#include <memory>
#include <vector>

class QQuickWindow;
class QSGImageNode;
class QSGTexture;

namespace Vantrel::Desktop {

/// The texture of a small picture that many items of one window show alike (a symbol in one
/// colour and size, a corner of a card), drawn once and shared by every node that shows it.
/// `key` names the picture within the window; `draw` makes it when no live texture has that key.
/// Call it while the window's scene graph is synchronised (in `updatePaintNode`). The nodes own
/// the texture: it goes with the last of them, on the thread that renders the window; the table
/// only finds a live one again.
std::shared_ptr<QSGTexture> sharedTexture(QQuickWindow* window, const QString& key, const std::function<QImage()>& draw);

/// A node of image nodes over shared textures, which it keeps alive as long as it shows them.
class SharedTextureNode final : public QSGNode {
public:
    /// Makes `count` image nodes of `window`, in order, each showing a texture it does not own.
    SharedTextureNode(QQuickWindow* window, std::size_t count);
    ~SharedTextureNode() override;

    /// The image node at `index`.
    QSGImageNode* image(std::size_t index) const { return images_[index]; }
    /// Shows `texture` in the image node at `index` (its `rect` and source are the caller's).
    void setTexture(std::size_t index, std::shared_ptr<QSGTexture> texture);

private:
    std::vector<QSGImageNode*> images_;
    std::vector<std::shared_ptr<QSGTexture>> textures_;
};

} // namespace Vantrel::Desktop
