#pragma once

// A screen's list, declared on its adapter in one line:
//
//     VANTREL_PAGED_LIST(movies, rows, paging, SampleAction::nextPage(), &SampleRow::id, sampleRowRoles())
//     VANTREL_LIST(cast, castRows, Vantrel::Desktop::byPosition, castRoles())
//
// The property (an `IdListModel`) follows the model's `Observable` of rows: row ids come from
// the key (a member or function giving a text, a UUID or an optional UUID — a row without one
// is keyed by its position — or `byPosition` where a screen keys rows by position), so a page
// appended by the model is one row insertion and a row moved is one move; a page appended with
// `Observable::append` is inserted without a diff of the rows already shown. A paged list also
// follows the model's paging state (`hasMore`, `isLoading`, as `Architecture::PagingState`):
// `canFetchMore` while there are more pages and none is loading, and `fetchMore` only submits
// the model's next-page action.

#include "desktop/bridge/IdListModel.h"
#include "desktop/bridge/ScreenAdapter.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

/// One role of a list's rows: its QML name and its value for a row.
template <class Row>
struct ListRole {
    QByteArray name;
    std::function<QVariant(const Row&)> value;
};

/// Keys a list's rows by their position.
struct ByPosition {};
inline constexpr ByPosition byPosition{};

/// A row with its key, as the list model keeps it.
template <class Row>
struct KeyedRow {
    std::string id;
    Row row;
    bool operator==(const KeyedRow&) const = default;
};

namespace detail {
inline std::string keyText(const std::string& key, std::size_t) { return key; }
std::string keyText(const boost::uuids::uuid& key, std::size_t);
std::string keyText(const std::optional<boost::uuids::uuid>& key, std::size_t position);
std::string positionKey(std::size_t position);
} // namespace detail

/// The list model of one declared list and its subscriptions to the model.
template <class Row>
class ListLink final : public FieldLinkBase {
public:
    using Model = IdListModel<KeyedRow<Row>>;

    template <class Adapter, class RowsAccess, class Key>
    ListLink(Adapter* adapter, RowsAccess rows, Key key, std::vector<ListRole<Row>> roles)
        : list_(wrap(std::move(roles)), adapter)
    {
        adapter->track(this);
        const auto* model = adapter->model();
        if (!model) {
            return;
        }
        const auto& observable = std::invoke(rows, *model);
        auto apply = [this, key, &observable](const std::vector<Row>& values) {
            // A page the model appended is taken alone, without a diff of the whole list.
            const std::optional<std::size_t> appendedFrom = observable.appendedFrom();
            if (const std::vector<std::size_t>* replaced = observable.replacedAt();
                replaced && refreshReplaced(key, values, *replaced)) {
                return;
            }
            if (!appendedFrom && refreshInPlace(key, values)) {
                return;
            }
            const std::size_t first = appendedFrom && *appendedFrom <= values.size() ? *appendedFrom : 0;
            std::vector<KeyedRow<Row>> keyed;
            keyed.reserve(values.size() - first);
            for (std::size_t position = first; position < values.size(); ++position) {
                keyed.push_back({keyOf(key, values[position], position), values[position]});
            }
            if (appendedFrom && *appendedFrom <= values.size()) {
                list_.appendRows(std::move(keyed));
            } else {
                list_.setRows(std::move(keyed));
            }
        };
        apply(observable.get());
        rows_ = observable.observe(std::move(apply));
    }

    template <class Adapter, class RowsAccess, class PagingAccess, class Key>
    ListLink(Adapter* adapter, RowsAccess rows, PagingAccess paging, typename Adapter::Action nextPage, Key key, std::vector<ListRole<Row>> roles)
        : ListLink(adapter, rows, key, std::move(roles))
    {
        const auto* model = adapter->model();
        if (!model) {
            return;
        }
        const auto& observable = std::invoke(paging, *model);
        auto follow = [this](const auto& state) { list_.setPaging(state.hasMore, state.isLoading); };
        follow(observable.get());
        paging_ = observable.observe(std::move(follow));
        list_.setNextPageRequest([adapter, nextPage = std::move(nextPage)] { adapter->send(nextPage); });
    }
    ListLink(const ListLink&) = delete;
    ListLink& operator=(const ListLink&) = delete;

    IdListModelBase* model() noexcept { return &list_; }

    void cancel() noexcept override
    {
        rows_.cancel();
        paging_.cancel();
        list_.setNextPageRequest(nullptr);
        list_.setPaging(false, false);
    }

private:
    /// A list the model changed only at `positions` (`Observable::replaceAt`) takes those rows
    /// alone, when each keeps its key; false, having changed nothing, otherwise. The shown rows
    /// mirror the list as it was before (later duplicates dropped), so an equal count means
    /// every shown row stands at its position in the list.
    template <class Key>
    bool refreshReplaced(const Key& key, const std::vector<Row>& values, const std::vector<std::size_t>& positions)
    {
        const std::vector<KeyedRow<Row>>& shown = list_.rows();
        if (values.size() != shown.size()) {
            return false;
        }
        std::vector<std::pair<std::size_t, KeyedRow<Row>>> rows;
        rows.reserve(positions.size());
        for (const std::size_t position : positions) {
            if (position >= values.size()) {
                return false;
            }
            std::string id = keyOf(key, values[position], position);
            if (id != shown[position].id) {
                return false;
            }
            rows.emplace_back(position, KeyedRow<Row>{std::move(id), values[position]});
        }
        list_.replaceRowsAt(std::move(rows));
        return true;
    }

    /// A list republished with the shown keys in the shown order (a poll, a refresh) copies
    /// only the rows that differ; false, having changed nothing, for any other list.
    template <class Key>
    bool refreshInPlace(const Key& key, const std::vector<Row>& values)
    {
        const std::vector<KeyedRow<Row>>& shown = list_.rows();
        if (values.size() != shown.size()) {
            return false;
        }
        std::vector<std::size_t> changed;
        for (std::size_t position = 0; position < values.size(); ++position) {
            if (keyOf(key, values[position], position) != shown[position].id) {
                return false;
            }
            if (!(shown[position].row == values[position])) {
                changed.push_back(position);
            }
        }
        std::vector<std::pair<std::size_t, KeyedRow<Row>>> rows;
        rows.reserve(changed.size());
        for (const std::size_t position : changed) {
            rows.emplace_back(position, KeyedRow<Row>{shown[position].id, values[position]});
        }
        list_.replaceRowsAt(std::move(rows));
        return true;
    }

    template <class Key>
    static std::string keyOf(const Key& key, const Row& row, std::size_t position)
    {
        if constexpr (std::is_same_v<Key, ByPosition>) {
            return detail::positionKey(position);
        } else {
            return detail::keyText(std::invoke(key, row), position);
        }
    }

    static std::vector<typename Model::Role> wrap(std::vector<ListRole<Row>> roles)
    {
        std::vector<typename Model::Role> wrapped;
        for (ListRole<Row>& role : roles) {
            wrapped.push_back({std::move(role.name), [value = std::move(role.value)](const KeyedRow<Row>& keyed) { return value(keyed.row); }});
        }
        return wrapped;
    }

    Model list_;
    Architecture::Subscription rows_;
    Architecture::Subscription paging_;
};

template <class Model, class Access>
using ListRowType = typename FieldValueType<Model, Access>::value_type;

} // namespace Vantrel::Desktop

/// A list of the model's rows (see the top of this file).
#define VANTREL_LIST(name, rowsField, key, roles)                                                                        \
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* name READ name CONSTANT FINAL)                                         \
public:                                                                                                                  \
    Vantrel::Desktop::IdListModelBase* name() { return name##Link_.model(); }                                            \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::ListLink<::Vantrel::Desktop::ListRowType<AdapterModel, decltype(&AdapterModel::rowsField)>>      \
        name##Link_{this, &AdapterModel::rowsField, key, roles};

/// A paged list of the model's rows: also follows `pagingField` and asks for more with
/// `nextPage` (see the top of this file).
#define VANTREL_PAGED_LIST(name, rowsField, pagingField, nextPage, key, roles)                                           \
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* name READ name CONSTANT FINAL)                                         \
public:                                                                                                                  \
    Vantrel::Desktop::IdListModelBase* name() { return name##Link_.model(); }                                            \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::ListLink<::Vantrel::Desktop::ListRowType<AdapterModel, decltype(&AdapterModel::rowsField)>>      \
        name##Link_{this, &AdapterModel::rowsField, &AdapterModel::pagingField, nextPage, key, roles};
