#pragma once

#include "desktop/bridge/IdListDiff.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

/// The Qt half of every id-keyed list: the `itemId` role, `count`, and paging (`canFetchMore`
/// while more pages exist and none is loading, and not again before the paging state moves
/// after a request; `fetchMore` only asks for the next page).
/// Actions from rows take the row's id, never its index, which may be stale.
class IdListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    static constexpr int itemIdRole = Qt::UserRole + 1;

    int count() const { return rowCount(); }
    /// Paging state, from the screen model; `requestNextPage` is the "next page" action.
    void setPaging(bool hasMore, bool loading);
    void setNextPageRequest(std::function<void()> requestNextPage) { requestNextPage_ = std::move(requestNextPage); }

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    Q_SIGNAL void countChanged();

protected:
    using QAbstractListModel::QAbstractListModel;

private:
    bool hasMore_ = false;
    bool loading_ = false;
    bool requested_ = false;
    std::function<void()> requestNextPage_;
};

/// A list of value rows keyed by `Row::id` (a std::string). `setRows` applies the id-keyed
/// diff as row signals (removals, moves, insertions, then `dataChanged` for kept rows whose
/// content differs) and resets instead when the diff is larger than the list is worth;
/// `appendRows` adds a page at the end without a diff. Later duplicates of an id are dropped.
template <class Row>
class IdListModel : public IdListModelBase {
public:
    struct Role {
        QByteArray name;
        std::function<QVariant(const Row&)> value;
    };

    explicit IdListModel(std::vector<Role> roles, QObject* parent = nullptr) : IdListModelBase(parent), roles_(std::move(roles)) {}

    const std::vector<Row>& rows() const noexcept { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        const Row& row = rows_[static_cast<std::size_t>(index.row())];
        if (role == itemIdRole) {
            return QString::fromStdString(row.id);
        }
        const int slot = role - itemIdRole - 1;
        if (slot < 0 || slot >= static_cast<int>(roles_.size())) {
            return {};
        }
        return roles_[static_cast<std::size_t>(slot)].value(row);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names{{itemIdRole, "itemId"}};
        for (std::size_t i = 0; i < roles_.size(); ++i) {
            names.insert(itemIdRole + 1 + static_cast<int>(i), roles_[i].name);
        }
        return names;
    }

    void setRows(std::vector<Row> next)
    {
        // The same ids in the same order (a poll or a refresh that moved nothing): the rows
        // change only in place, found by position without indexing the ids.
        if (next.size() == rows_.size() &&
            std::ranges::equal(next, rows_, [](const Row& a, const Row& b) { return a.id == b.id; })) {
            std::vector<std::pair<std::size_t, Row>> changed;
            for (std::size_t i = 0; i < next.size(); ++i) {
                if (!(rows_[i] == next[i])) {
                    changed.emplace_back(i, std::move(next[i]));
                }
            }
            replaceRowsAt(std::move(changed));
            return;
        }
        std::unordered_set<std::string> seen;
        std::erase_if(next, [&seen](const Row& row) { return !seen.insert(row.id).second; });

        std::vector<std::string> beforeIds = idsOf(rows_);
        std::vector<std::string> afterIds = idsOf(next);
        const std::vector<ListStep> steps = diffIds(beforeIds, afterIds);
        const int oldCount = count();
        if (steps.size() > resetThreshold && steps.size() * 2 > next.size()) {
            beginResetModel();
            rows_ = std::move(next);
            endResetModel();
        } else {
            applyDiff(steps, std::move(next));
        }
        ids_ = std::move(seen);
        if (count() != oldCount) {
            Q_EMIT countChanged();
        }
    }

    /// Replaces the rows at the given positions, in increasing order, each by a row of the same
    /// id, as `setRows` would for a list that differs from the shown one only there: one
    /// `dataChanged` per run of neighbouring rows whose changed roles are the same, naming
    /// those roles. The cost follows the changed rows, not the list.
    void replaceRowsAt(std::vector<std::pair<std::size_t, Row>> changed)
    {
        RoleRuns runs(*this);
        for (auto& [position, row] : changed) {
            if (position >= rows_.size() || rows_[position].id != row.id) {
                continue;
            }
            runs.add(position, changedRoles(rows_[position], row));
            rows_[position] = std::move(row);
        }
    }

    /// Adds `more` at the end as one insertion, without looking at the rows already shown: the
    /// cost follows the page, not the list. Rows whose id is shown already, or comes earlier in
    /// `more`, are dropped, as `setRows` drops later duplicates.
    void appendRows(std::vector<Row> more)
    {
        std::erase_if(more, [this](const Row& row) { return !ids_.insert(row.id).second; });
        if (more.empty()) {
            return;
        }
        const int first = count();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(more.size()) - 1);
        rows_.insert(rows_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        endInsertRows();
        Q_EMIT countChanged();
    }

    /// Hands a list that replaces the shown one as a whole (no id in common is expected) to
    /// the rows already there, by position: the missing rows removed at the end, one
    /// `dataChanged` (every role, `itemId` included) from the first to the last kept row whose
    /// value differs, then the extra rows inserted at the end. Views keep their row items and
    /// only rebind them, where `setRows` would remove every row and build each again. Later
    /// duplicates of an id are dropped.
    void replaceRowsInPlace(std::vector<Row> next)
    {
        std::unordered_set<std::string> seen;
        std::erase_if(next, [&seen](const Row& row) { return !seen.insert(row.id).second; });
        const std::size_t kept = std::min(rows_.size(), next.size());
        const int oldCount = count();
        const QModelIndex root;
        if (next.size() < rows_.size()) {
            beginRemoveRows(root, static_cast<int>(kept), oldCount - 1);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
            endRemoveRows();
        }
        int firstChanged = -1;
        int lastChanged = -1;
        for (std::size_t i = 0; i < kept; ++i) {
            if (!(rows_[i] == next[i])) {
                rows_[i] = std::move(next[i]);
                firstChanged = firstChanged < 0 ? static_cast<int>(i) : firstChanged;
                lastChanged = static_cast<int>(i);
            }
        }
        if (firstChanged >= 0) {
            Q_EMIT dataChanged(index(firstChanged), index(lastChanged));
        }
        if (next.size() > kept) {
            beginInsertRows(root, static_cast<int>(kept), static_cast<int>(next.size()) - 1);
            rows_.insert(rows_.end(), std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(kept)),
                         std::make_move_iterator(next.end()));
            endInsertRows();
        }
        ids_ = std::move(seen);
        if (count() != oldCount) {
            Q_EMIT countChanged();
        }
    }

private:
    static constexpr std::size_t resetThreshold = 64;

    static std::vector<std::string> idsOf(const std::vector<Row>& rows)
    {
        std::vector<std::string> ids;
        ids.reserve(rows.size());
        for (const Row& row : rows) {
            ids.push_back(row.id);
        }
        return ids;
    }

    void applyDiff(const std::vector<ListStep>& steps, std::vector<Row> next)
    {
        std::unordered_map<std::string, std::size_t> oldIndex;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            oldIndex.emplace(rows_[i].id, i);
        }
        std::unordered_set<std::string> changed;
        for (const Row& row : next) {
            if (auto found = oldIndex.find(row.id); found != oldIndex.end() && !(rows_[found->second] == row)) {
                changed.insert(row.id);
            }
        }
        const QModelIndex root;
        for (const ListStep& step : steps) {
            const auto first = static_cast<int>(step.first);
            const auto offset = static_cast<std::ptrdiff_t>(step.first);
            switch (step.kind) {
            case ListStep::Kind::remove:
                beginRemoveRows(root, first, first + static_cast<int>(step.count) - 1);
                rows_.erase(rows_.begin() + offset, rows_.begin() + offset + static_cast<std::ptrdiff_t>(step.count));
                endRemoveRows();
                break;
            case ListStep::Kind::move: {
                // Qt names the row the moved one goes before, counted before the move.
                const auto to = static_cast<int>(step.to);
                beginMoveRows(root, first, first, root, to > first ? to + 1 : to);
                if (to < first) {
                    std::rotate(rows_.begin() + to, rows_.begin() + offset, rows_.begin() + offset + 1);
                } else {
                    std::rotate(rows_.begin() + offset, rows_.begin() + offset + 1, rows_.begin() + to + 1);
                }
                endMoveRows();
                break;
            }
            case ListStep::Kind::insert:
                beginInsertRows(root, first, first + static_cast<int>(step.count) - 1);
                rows_.insert(rows_.begin() + offset, next.begin() + offset, next.begin() + offset + static_cast<std::ptrdiff_t>(step.count));
                endInsertRows();
                break;
            }
        }
        // Rows now stand in `next`'s order: refresh the changed ones, in contiguous runs of
        // rows whose changed roles are the same, naming exactly those roles.
        RoleRuns runs(*this);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (!changed.contains(rows_[i].id)) {
                continue;
            }
            runs.add(i, changedRoles(rows_[i], next[i]));
            rows_[i] = std::move(next[i]);
        }
    }

    /// Gathers changed rows, met top down, into one `dataChanged` per contiguous run of rows
    /// whose changed roles are the same; a row with no changed role ends a run. The last run
    /// goes out when the gatherer ends.
    class RoleRuns {
    public:
        explicit RoleRuns(IdListModel& list) : list_(list) {}
        RoleRuns(const RoleRuns&) = delete;
        RoleRuns& operator=(const RoleRuns&) = delete;
        ~RoleRuns() { flush(); }

        void add(std::size_t position, QList<int> roles)
        {
            if (runStart_ >= 0 && (position != runEnd_ || roles != runRoles_)) {
                flush();
            }
            if (runStart_ < 0 && !roles.isEmpty()) {
                runStart_ = static_cast<int>(position);
                runRoles_ = std::move(roles);
            }
            runEnd_ = position + 1;
        }

    private:
        void flush()
        {
            if (runStart_ >= 0) {
                Q_EMIT list_.dataChanged(list_.index(runStart_), list_.index(static_cast<int>(runEnd_) - 1), runRoles_);
            }
            runStart_ = -1;
            runRoles_.clear();
        }

        IdListModel& list_;
        int runStart_ = -1;
        std::size_t runEnd_ = 0;
        QList<int> runRoles_;
    };

    /// The roles whose values differ between two versions of a row.
    QList<int> changedRoles(const Row& before, const Row& after) const
    {
        QList<int> roles;
        for (std::size_t i = 0; i < roles_.size(); ++i) {
            if (roles_[i].value(before) != roles_[i].value(after)) {
                roles.append(itemIdRole + 1 + static_cast<int>(i));
            }
        }
        return roles;
    }

    std::vector<Role> roles_;
    std::vector<Row> rows_;
    std::unordered_set<std::string> ids_; // the ids of `rows_`
};

} // namespace Vantrel::Desktop
