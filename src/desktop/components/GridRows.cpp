/*
 * Feeds item grids in Qt Quick from one source: a list model, a list of values or a plain number.
 * The rows model divides the item count by the columns and gives a view each row's first item;
 * each row item then makes its own cells from a delegate and fills them by property name. Both
 * read the source through the same wrapper and connect to its signals separately, so the model
 * changes the number of rows while each row on screen refreshes its own cells. For lists with
 * items of differing height, the rows model also keeps a table of where each item begins. Cells
 * are made only once the row is complete, and are reused when the row moves to other items.
 */
#include "GridRows.h"

#include <QtQml/QJSValue>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <limits>

namespace Vantrel::Desktop {

namespace {

// Negative numbers keep these two apart from a model's own roles, so one integer can name either
// kind in the names list.
constexpr int indexRole = -1;
constexpr int modelDataRole = -2;

/// Connects `receiver`'s `update` to every change of `model` that adds, removes or moves items.
template <class Update>
std::vector<QMetaObject::Connection> connectStructure(QAbstractItemModel* model, QObject* receiver, Update update)
{
    if (!model) {
        return {};
    }
    // Each callback passes on the lowest index whose item may now be another one, so a listener
    // can leave earlier items alone. A move from 8 to 3 reports 3; a reset or a new layout reports
    // 0.
    return {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, receiver,
                         [update](const QModelIndex&, int first, int) { update(first); }),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, receiver,
                         [update](const QModelIndex&, int first, int) { update(first); }),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, receiver,
                         [update](const QModelIndex&, int from, int, const QModelIndex&, int to) { update(std::min(from, to)); }),
        QObject::connect(model, &QAbstractItemModel::modelReset, receiver, [update] { update(0); }),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, receiver, [update] { update(0); }),
    };
}

// Clearing the list along with the connections lets the setters push a new source's connections
// without keeping handles to the old ones.
void disconnectAll(std::vector<QMetaObject::Connection>& connections)
{
    for (const QMetaObject::Connection& connection : connections) {
        QObject::disconnect(connection);
    }
    connections.clear();
}

} // namespace

// GridSource

void GridSource::set(const QVariant& source)
{
    // All three forms are cleared first, since `count` and `value` tell the form by which of them
    // is filled.
    model_.clear();
    values_.clear();
    number_ = 0;
    QVariant value = source;
    // A JavaScript array arrives from QML wrapped in a QJSValue; unwrapped, it becomes a variant
    // list that the type checks below can recognise.
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        value = value.value<QJSValue>().toVariant();
    }
    // Any object ends the search here: one that is not an item model leaves `model_` null, and the
    // source counts as empty.
    if (QObject* object = value.value<QObject*>()) {
        model_ = qobject_cast<QAbstractItemModel*>(object);
    } else if (value.metaType() == QMetaType::fromType<QVariantList>() || value.metaType() == QMetaType::fromType<QStringList>()) {
        // Strings are kept out of the number case because Qt would convert text such as "12" to an
        // int. A negative number counts as 0 items.
        values_ = value.toList();
    } else if (value.canConvert<int>() && value.metaType() != QMetaType::fromType<QString>()) {
        number_ = std::max(0, value.toInt());
    }
    readNames();
}

void GridSource::readNames()
{
    // The order matters to cells, which take values in this order: a model role that is itself
    // called `index` comes later and replaces the item's place.
    names_ = {{"index", indexRole}};
    if (!model_) {
        names_.emplace_back("modelData", modelDataRole);
        return;
    }
    const QHash<int, QByteArray> roles = model_->roleNames();
    // A model of one role gives that role's value as `modelData` too, as Qt's views do.
    if (roles.size() == 1) {
        names_.emplace_back("modelData", roles.begin().key());
    }
    for (auto role = roles.begin(); role != roles.end(); ++role) {
        names_.emplace_back(role.value(), role.key());
    }
}

// An empty list falls through to `number_`, which `set` has left at 0, so it gives 0 items.
int GridSource::count() const
{
    if (model_) {
        return model_->rowCount();
    }
    return values_.isEmpty() ? number_ : static_cast<int>(values_.size());
}

// The index role is answered before any range check. With a plain number as source, `modelData` is
// the item's own index, as in a view whose model is a number.
QVariant GridSource::value(int index, int role) const
{
    if (role == indexRole) {
        return index;
    }
    if (model_) {
        return model_->data(model_->index(index, 0), role);
    }
    if (index < 0 || index >= count()) {
        return {};
    }
    return values_.isEmpty() ? QVariant(index) : values_.at(index);
}

// GridRowsModel

GridRowsModel::GridRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void GridRowsModel::setSource(const QVariant& source)
{
    // An invalid source is applied even when the old one was invalid too, so clearing the source
    // takes the whole path below.
    if (source == sourceValue_ && source.isValid()) {
        return;
    }
    beginResetModel();
    disconnectAll(connections_);
    sourceValue_ = source;
    source_.set(source);
    connections_ = connectStructure(source_.model(), this, [this](int) { update(); });
    if (QAbstractItemModel* model = source_.model()) {
        // When the model is destroyed the source becomes empty, so `sourceValue_` does not go on
        // holding a pointer to a dead object.
        connections_.push_back(connect(model, &QObject::destroyed, this, [this] { setSource({}); }));
        connections_.push_back(connect(model, &QAbstractItemModel::dataChanged, this,
                                       [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                                           // By Qt's convention an empty role list means that any
                                           // role may have changed, so the kinds are read again in
                                           // that case too.
                                           if (hasItemHeights() && (roles.isEmpty() || roles.contains(heightRole_))) {
                                               updateKinds(topLeft.row(), bottomRight.row());
                                           }
                                       }));
    }
    const int items = source_.count();
    rows_ = rowsFor(items);
    endResetModel();
    Q_EMIT sourceChanged();
    if (items != items_) {
        items_ = items;
        Q_EMIT itemCountChanged();
    }
    updateHeights();
}

void GridRowsModel::setKindRole(const QString& role)
{
    if (role == kindRole_) {
        return;
    }
    // `heightsChanged` is also the notify signal of this property, so it is sent below even if
    // `updateHeights` found every item in the same place. The two setters that follow work the
    // same way.
    kindRole_ = role;
    updateHeights();
    Q_EMIT heightsChanged();
}

void GridRowsModel::setKindHeights(const QList<qreal>& heights)
{
    if (heights == kindHeights_) {
        return;
    }
    kindHeights_ = heights;
    updateHeights();
    Q_EMIT heightsChanged();
}

void GridRowsModel::setSpacing(qreal spacing)
{
    if (spacing == spacing_) {
        return;
    }
    spacing_ = spacing;
    updateHeights();
    Q_EMIT heightsChanged();
}

void GridRowsModel::updateHeights()
{
    // The role stays -1 without a model, without a kind role, or when the model has no role of
    // that name. `placeItems` then leaves the table empty, and the height queries answer 0 or -1.
    int role = -1;
    if (QAbstractItemModel* model = source_.model(); model && !kindRole_.isEmpty()) {
        role = model->roleNames().key(kindRole_.toUtf8(), -1);
    }
    std::vector<int> kinds;
    if (role >= 0) {
        const int count = source_.count();
        kinds.reserve(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index) {
            kinds.push_back(source_.value(index, role).toInt());
        }
    }
    // A switch to another role must be told even if the items happen to stand where they did,
    // because `hasItemHeights` depends on it.
    const bool changed = role != heightRole_;
    heightRole_ = role;
    kinds_ = std::move(kinds);
    placeItems(0, changed);
}

void GridRowsModel::updateKinds(int first, int last)
{
    // The range comes from the source's signal and is cut to the kinds already read; an empty
    // range after that changes nothing.
    first = std::max(0, first);
    last = std::min(last, static_cast<int>(kinds_.size()) - 1);
    bool changed = false;
    for (int index = first; index <= last; ++index) {
        const int kind = source_.value(index, heightRole_).toInt();
        changed = changed || kind != kinds_[static_cast<std::size_t>(index)];
        kinds_[static_cast<std::size_t>(index)] = kind;
    }
    if (changed) {
        placeItems(first, false);
    }
}

// Builds a table of one entry per item and one past the end. With kinds 0, 1, 0, heights 20 and 40
// and a spacing of 5, the entries are 0, 25, 70 and 95. An empty list with a kind role still gets
// the single entry 0.
void GridRowsModel::placeItems(int from, bool changed)
{
    std::vector<qreal> tops;
    if (heightRole_ >= 0) {
        // Items before `from` keep their places.
        const auto kept = std::min(static_cast<std::size_t>(std::max(0, from)), std::min(kinds_.size(), tops_.size()));
        tops.assign(tops_.begin(), tops_.begin() + static_cast<std::ptrdiff_t>(kept));
        tops.reserve(kinds_.size() + 1);
        // The first item to be placed begins below the last kept one, whose height is looked up by
        // its kind. This holds only while the kinds and heights before `from` are unchanged; a
        // change of heights or spacing therefore starts from 0.
        qreal top = kept > 0 ? tops_[kept - 1] + kindHeight(kinds_[kept - 1]) + spacing_ : 0;
        for (std::size_t index = kept; index < kinds_.size(); ++index) {
            tops.push_back(top);
            top += kindHeight(kinds_[index]) + spacing_;
        }
        tops.push_back(top);
    }
    // Equal tables end here, so bindings to the heights are not run again for nothing.
    if (!changed && tops == tops_) {
        return;
    }
    tops_ = std::move(tops);
    Q_EMIT heightsChanged();
}

// A kind outside the list, negative ones included, takes no height, though the spacing after the
// item is still added.
qreal GridRowsModel::kindHeight(int kind) const
{
    return kind >= 0 && kind < kindHeights_.size() ? kindHeights_.at(kind) : 0;
}

// The last entry includes the spacing after the last item, which is taken off here: 95 − 5 gives
// 90 in the example of 0, 25, 70 and 95.
qreal GridRowsModel::totalHeight() const
{
    return tops_.size() > 1 ? tops_.back() - spacing_ : 0;
}

qreal GridRowsModel::topOf(int item) const
{
    return item >= 0 && static_cast<std::size_t>(item) + 1 < tops_.size() ? tops_[static_cast<std::size_t>(item)] : 0;
}

// The distance to the next entry less the spacing gives the height: for entries 25 and 70 with a
// spacing of 5, it is 40.
qreal GridRowsModel::heightOf(int item) const
{
    return item >= 0 && static_cast<std::size_t>(item) + 1 < tops_.size()
               ? tops_[static_cast<std::size_t>(item) + 1] - tops_[static_cast<std::size_t>(item)] - spacing_
               : 0;
}

int GridRowsModel::itemAt(qreal y) const
{
    if (tops_.size() < 2) {
        return -1;
    }
    // The entry past the end is left out of the search, so a `y` below all items gives the last
    // one, and a `y` above them gives 0. With items beginning at 0, 25 and 70, a `y` of 30 finds
    // 70 as the first later start and returns item 1. A `y` in the gap after an item belongs to
    // that item.
    const auto last = tops_.end() - 1;
    const auto after = std::upper_bound(tops_.begin(), last, y);
    return std::max(0, static_cast<int>(after - tops_.begin()) - 1);
}

void GridRowsModel::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == columns_) {
        return;
    }
    columns_ = columns;
    update();
    Q_EMIT columnsChanged();
}

// Rounds up so that a part-filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows,
// and 0 items give 0. `setColumns` keeps the divisor at 1 or more.
int GridRowsModel::rowsFor(int items) const { return (items + columns_ - 1) / columns_; }

// Only the difference in row count is announced, at the end, wherever the items changed. Rows that
// stay get their new values through each `GridRow`'s own connections to the source.
void GridRowsModel::update()
{
    const int items = source_.count();
    const int rows = rowsFor(items);
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        // The count changes between the begin and end calls, as Qt requires, so that a view asking
        // for `rowCount` on either side gets the matching number.
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (items != items_) {
        items_ = items;
        Q_EMIT itemCountChanged();
    }
    // The role is looked up again even if it was not found before, since a model may name its
    // roles only once it has items.
    if (hasItemHeights() || !kindRole_.isEmpty()) {
        updateHeights();
    }
}

int GridRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant GridRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != Qt::UserRole) {
        return {};
    }
    // Row 2 of a 3-column grid begins at item 6; a row's `first` can be bound to this value.
    return index.row() * columns_;
}

QHash<int, QByteArray> GridRowsModel::roleNames() const { return {{Qt::UserRole, "firstItem"}}; }

bool GridRowsModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && source_.model() && source_.model()->canFetchMore({});
}

// Fetched items come back through the source's `rowsInserted`, which leads to `update`; nothing is
// added here.
void GridRowsModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        source_.model()->fetchMore({});
    }
}

// GridRow

GridRow::GridRow(QQuickItem* parent) : QQuickItem(parent) {}

void GridRow::setSource(const QVariant& source)
{
    if (source == sourceValue_ && source.isValid()) {
        return;
    }
    disconnectAll(connections_);
    sourceValue_ = source;
    source_.set(source);
    if (QAbstractItemModel* model = source_.model()) {
        connections_ = connectStructure(model, this, [this](int first) { refresh(first); });
        connections_.push_back(connect(model, &QAbstractItemModel::dataChanged, this,
                                       [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                           // Only the overlap of the changed range with this row
                                           // is written: with `first` 6 and 3 cells, a change of
                                           // items 4 to 7 reaches the cells of 6 and 7.
                                           for (int index = std::max(topLeft.row(), first_);
                                                index <= bottomRight.row() && index - first_ < cellCount(); ++index) {
                                               assign(cells_[static_cast<std::size_t>(index - first_)], index, false);
                                           }
                                       }));
        connections_.push_back(connect(model, &QObject::destroyed, this, [this] { setSource({}); }));
    }
    // Another source may offer other names, so the matched properties are read anew and the cells
    // are made from scratch instead of reused.
    namesRead_ = false;
    removeCells(0);
    refresh();
    Q_EMIT sourceChanged();
}

void GridRow::setDelegate(QQmlComponent* delegate)
{
    if (delegate == delegate_) {
        return;
    }
    delegate_ = delegate;
    namesRead_ = false;
    removeCells(0);
    refresh();
    Q_EMIT delegateChanged();
}

void GridRow::setFirst(int first)
{
    if (first == first_) {
        return;
    }
    // The cells stay and only take the values of other items, which is what makes reusing a row
    // cheap.
    first_ = first;
    refresh();
    Q_EMIT firstChanged();
}

void GridRow::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == columns_) {
        return;
    }
    columns_ = columns;
    refresh();
    Q_EMIT columnsChanged();
}

void GridRow::setCellWidth(qreal width)
{
    if (width == cellWidth_) {
        return;
    }
    cellWidth_ = width;
    layoutCells();
    Q_EMIT cellWidthChanged();
}

QQuickItem* GridRow::cellAt(int column) const
{
    return column >= 0 && column < cellCount() ? cells_[static_cast<std::size_t>(column)].data() : nullptr;
}

void GridRow::releaseFocus()
{
    // The active item may be the row itself or lie deep inside a cell, so both are checked; focus
    // elsewhere in the window is left alone.
    QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
    if (focused && (focused == this || isAncestorOf(focused))) {
        focused->setFocus(false);
    }
}

// The setters' earlier calls to `refresh` returned at once, so this is where the first cells are
// made.
void GridRow::componentComplete()
{
    QQuickItem::componentComplete();
    refresh();
}

void GridRow::refresh(int from)
{
    // Properties are set one by one while the row is made: cells wait for all of them. A cell
    // being made can change what the row shows (its bindings run): the refresh under way then
    // starts over once it is done.
    if (!isComponentComplete()) {
        return;
    }
    // Requests that come in meanwhile are merged by keeping the lowest index, so the repeat covers
    // them all.
    if (refreshing_) {
        refreshAgainFrom_ = std::min(refreshAgainFrom_, from);
        return;
    }
    refreshing_ = true;
    // The largest int stands for "no repeat asked for".
    refreshAgainFrom_ = std::numeric_limits<int>::max();
    const int before = cellCount();
    // A row the view took out (its index is -1) shows nothing.
    const auto size = static_cast<std::size_t>(delegate_ && first_ >= 0 ? std::clamp(source_.count() - first_, 0, columns_) : 0);
    // Surplus cells go first, so none is given an index past the end. With 8 items, 3 columns and
    // `first` 6, two cells remain.
    removeCells(size);
    for (std::size_t column = 0; column < cells_.size(); ++column) {
        const int index = first_ + static_cast<int>(column);
        if (index >= from) {
            assign(cells_[column], index, false);
        }
    }
    while (cells_.size() < size) {
        QQuickItem* cell = create(first_ + static_cast<int>(cells_.size()));
        // Stops at a failed cell: the count would not grow, and the loop would try the same
        // delegate forever.
        if (!cell) {
            break;
        }
        cells_.emplace_back(cell);
    }
    layoutCells();
    refreshing_ = false;
    if (refreshAgainFrom_ != std::numeric_limits<int>::max()) {
        refresh(refreshAgainFrom_);
    }
    if (cellCount() != before) {
        Q_EMIT cellCountChanged();
    }
}

void GridRow::readNames(const QObject* cell)
{
    cellNames_.clear();
    const QMetaObject* meta = cell->metaObject();
    for (const auto& [name, role] : source_.names()) {
        const int property = meta->indexOfProperty(name.constData());
        // Names the delegate lacks or has read-only are skipped. The type is kept so that `assign`
        // can make an empty value of it.
        if (property >= 0 && meta->property(property).isWritable()) {
            cellNames_.push_back({name, role, meta->property(property).metaType()});
        }
    }
    namesRead_ = true;
}

void GridRow::assign(QQuickItem* item, int index, bool initial)
{
    if (!item) {
        return;
    }
    // Initial values are handed over between `beginCreate` and `completeCreate`, the one time at
    // which the delegate's required properties can be met.
    if (initial) {
        QVariantMap values;
        for (const CellProperty& property : cellNames_) {
            QVariant value = source_.value(index, property.role);
            // A role without a value becomes the property type's default, such as an empty string,
            // so a cell always gets a value of the type it declares.
            values.insert(QString::fromUtf8(property.name), value.isValid() ? value : QVariant(property.type));
        }
        delegate_->setInitialProperties(item, values);
        return;
    }
    for (const CellProperty& property : cellNames_) {
        QVariant value = source_.value(index, property.role);
        item->setProperty(property.name.constData(), value.isValid() ? value : QVariant(property.type));
    }
}

QQuickItem* GridRow::create(int index)
{
    // The context in which the delegate was declared comes first, so its bindings can see the ids
    // and properties around it; the row's own and then the engine's root context are fallbacks.
    QQmlContext* context = delegate_->creationContext() ? delegate_->creationContext() : qmlContext(this);
    if (!context && delegate_->engine()) {
        context = delegate_->engine()->rootContext();
    }
    if (!context) {
        qWarning("GridRow: the delegate has no context to be made in");
        return nullptr;
    }
    QObject* object = delegate_->beginCreate(context);
    if (!object) {
        qWarning().noquote() << "GridRow: the delegate was not made:" << delegate_->errorString();
        return nullptr;
    }
    // Keeps the QML garbage collector from deleting the cell; the row owns it as its parent.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    QPointer<QQuickItem> item = qobject_cast<QQuickItem*>(object);
    object->setParent(this);
    if (item) {
        // Parent, names and values are set before `completeCreate`, so the cell's completion
        // handlers already find it in the row with its item's values.
        item->setParentItem(this);
        if (!namesRead_) {
            readNames(item);
        }
        assign(item, index, true);
    }
    delegate_->completeCreate();
    if (!item) {
        delete object;
        qWarning("GridRow: the delegate is not an item");
    }
    return item;
}

// Takes cells from the end, so those that stay keep their columns. Unparenting removes a cell from
// the scene at once, while `deleteLater` lets code still running in it finish.
void GridRow::removeCells(std::size_t keep)
{
    while (cells_.size() > keep) {
        if (QQuickItem* cell = cells_.back()) {
            cell->setParentItem(nullptr);
            cell->deleteLater();
        }
        cells_.pop_back();
    }
}

// Sets positions only, the third cell at twice `cellWidth`; the cells' own sizes are left to the
// delegate.
void GridRow::layoutCells()
{
    for (std::size_t column = 0; column < cells_.size(); ++column) {
        if (QQuickItem* cell = cells_[column]) {
            cell->setPosition({static_cast<qreal>(column) * cellWidth_, 0});
        }
    }
}

} // namespace Vantrel::Desktop
