#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtQml/QQmlComponent>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <vector>

namespace Vantrel::Desktop {

/// What a grid shows: a list model, a list of values, or a number of items (as a view's
/// `model` may be). Items are read by index; a model's roles become properties by name.
class GridSource {
public:
    void set(const QVariant& source);

    QAbstractItemModel* model() const { return model_.data(); }
    int count() const;
    /// The names a delegate's properties may have, each with its role (-1: `index`, -2: `modelData`).
    const std::vector<std::pair<QByteArray, int>>& names() const { return names_; }
    QVariant value(int index, int role) const;

private:
    void readNames();

    QPointer<QAbstractItemModel> model_;
    QVariantList values_;
    int number_ = 0;
    std::vector<std::pair<QByteArray, int>> names_;
};

/// The rows of a grid of `columns` items over `source`, for a `ListView` that builds (and, as
/// the page scrolls, reuses) only the rows on screen; each row is a `GridRow`. Rows are inserted
/// and removed as the source's items are, so rows on screen stay while a page is appended.
/// Paging goes to the source (`canFetchMore`, `fetchMore`).
///
/// Items of a model may differ in height, for a list of one column: `kindRole` names the role
/// whose whole number is an item's kind and `kindHeights` gives each kind's height; items stand
/// `spacing` apart. The model then knows where each item stands (`topOf`, `itemAt`) and how
/// tall they all are (`totalHeight`), also for the items no view has built, and follows the
/// source's changes. An item whose kind has no height is 0 high.
class GridRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged FINAL)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged FINAL)
    Q_PROPERTY(QString kindRole READ kindRole WRITE setKindRole NOTIFY heightsChanged FINAL)
    Q_PROPERTY(QList<qreal> kindHeights READ kindHeights WRITE setKindHeights NOTIFY heightsChanged FINAL)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY heightsChanged FINAL)
    /// Whether the items have heights of their own (a kind role the source has).
    Q_PROPERTY(bool hasItemHeights READ hasItemHeights NOTIFY heightsChanged FINAL)
    /// The items' heights and the spacing between them; 0 without items.
    Q_PROPERTY(qreal totalHeight READ totalHeight NOTIFY heightsChanged FINAL)

public:
    explicit GridRowsModel(QObject* parent = nullptr);

    QVariant source() const { return sourceValue_; }
    void setSource(const QVariant& source);
    int columns() const noexcept { return columns_; }
    void setColumns(int columns);
    int itemCount() const { return source_.count(); }
    QString kindRole() const { return kindRole_; }
    void setKindRole(const QString& role);
    QList<qreal> kindHeights() const { return kindHeights_; }
    void setKindHeights(const QList<qreal>& heights);
    qreal spacing() const noexcept { return spacing_; }
    void setSpacing(qreal spacing);
    bool hasItemHeights() const noexcept { return heightRole_ >= 0; }
    qreal totalHeight() const;

    /// Where item `item` begins (0 for the first), with heights of its own; else 0.
    Q_INVOKABLE qreal topOf(int item) const;
    /// The height of item `item`, with heights of its own; else 0.
    Q_INVOKABLE qreal heightOf(int item) const;
    /// The item at `y` (the one that begins there or last before it), within 0 … count − 1;
    /// -1 without items or heights of their own.
    Q_INVOKABLE int itemAt(qreal y) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    Q_SIGNAL void sourceChanged();
    Q_SIGNAL void columnsChanged();
    Q_SIGNAL void itemCountChanged();
    Q_SIGNAL void heightsChanged();

private:
    int rowsFor(int items) const;
    /// Inserts or removes rows at the end to match the source, or resets for a new one.
    void update();
    /// Reads the items' kinds again and where each item begins.
    void updateHeights();
    /// Reads the kinds of items `first` … `last` again, and places the items from there on.
    void updateKinds(int first, int last);
    /// Places the items from `from` on by their kinds; `changed` tells of a change besides
    /// their places.
    void placeItems(int from, bool changed);
    qreal kindHeight(int kind) const;

    QVariant sourceValue_;
    GridSource source_;
    int columns_ = 1;
    int rows_ = 0;
    int items_ = 0;
    std::vector<QMetaObject::Connection> connections_;
    QString kindRole_;
    QList<qreal> kindHeights_;
    qreal spacing_ = 0;
    int heightRole_ = -1;
    std::vector<int> kinds_;
    /// Where each item begins, then where an item after the last would.
    std::vector<qreal> tops_;
};

/// One row of a grid: the items `first` … `first + columns − 1` of `source` (fewer at the end,
/// none while `first` is negative) made from `delegate`, `cellWidth` apart. A cell gets `index` (its place in the source),
/// `modelData` and each role of a model by name, whichever of them it has as properties,
/// required ones included; they follow the source's changes and the row's `first`, so a view
/// that reuses rows keeps their cells and only gives them new values.
class GridRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged FINAL)
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY firstChanged FINAL)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged FINAL)
    Q_PROPERTY(qreal cellWidth READ cellWidth WRITE setCellWidth NOTIFY cellWidthChanged FINAL)
    Q_PROPERTY(int cellCount READ cellCount NOTIFY cellCountChanged FINAL)

public:
    explicit GridRow(QQuickItem* parent = nullptr);

    QVariant source() const { return sourceValue_; }
    void setSource(const QVariant& source);
    QQmlComponent* delegate() const { return delegate_; }
    void setDelegate(QQmlComponent* delegate);
    int first() const noexcept { return first_; }
    void setFirst(int first);
    int columns() const noexcept { return columns_; }
    void setColumns(int columns);
    qreal cellWidth() const noexcept { return cellWidth_; }
    void setCellWidth(qreal width);
    int cellCount() const { return static_cast<int>(cells_.size()); }

    /// The cell in `column`, or null past the row's end.
    Q_INVOKABLE QQuickItem* cellAt(int column) const;
    /// Takes the keyboard focus from the row's cells, for a row the view keeps aside for reuse:
    /// its cells would otherwise keep the focus and take on another item's values.
    Q_INVOKABLE void releaseFocus();

    Q_SIGNAL void sourceChanged();
    Q_SIGNAL void delegateChanged();
    Q_SIGNAL void firstChanged();
    Q_SIGNAL void columnsChanged();
    Q_SIGNAL void cellWidthChanged();
    Q_SIGNAL void cellCountChanged();

protected:
    void componentComplete() override;

private:
    /// Makes the row's cells match its items: creates or removes cells at the end and gives
    /// the cells from `from` (an index in the source) on their values.
    void refresh(int from = 0);
    void assign(QQuickItem* item, int index, bool initial);
    QQuickItem* create(int index);
    void removeCells(std::size_t keep);
    void layoutCells();
    /// The delegate's property names the source has values for (read from the first cell: the
    /// cells of one delegate have the same properties).
    void readNames(const QObject* cell);

    QVariant sourceValue_;
    GridSource source_;
    QPointer<QQmlComponent> delegate_;
    int first_ = 0;
    int columns_ = 1;
    qreal cellWidth_ = 0;
    std::vector<QPointer<QQuickItem>> cells_;
    struct CellProperty {
        QByteArray name;
        int role;
        QMetaType type;
    };
    bool namesRead_ = false;
    bool refreshing_ = false;
    int refreshAgainFrom_ = 0;
    std::vector<CellProperty> cellNames_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace Vantrel::Desktop
