/*
 * Checks a diff between two lists of ids and a list model that reports each new list as row
 * signals. The diff's steps are applied to the old list and must give the new one, and where one
 * answer is wanted the steps themselves are compared. For the model, spies count the signals, and
 * where rows change Qt's model tester checks that they agree with the data. setRows follows rows
 * by id, replaceRowsInPlace keeps rows by position, and paging limits when another page is asked
 * for.
 */
#include "desktop/bridge/IdListDiff.h"
#include "desktop/bridge/IdListModel.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Vantrel::Desktop::IdListModel;
using Vantrel::Desktop::ListStep;
using Kind = ListStep::Kind;
using Ids = std::vector<std::string>;

struct DiffCase {
    const char* name;
    Ids before;
    Ids after;
    // Left empty where several step sequences would do as well; such a case is checked by its
    // result alone.
    std::optional<std::vector<ListStep>> steps; // when the exact steps matter
};

TEST(IdListDiff, TurnsEachBeforeListIntoItsAfterList)
{
    // A step holds a position and a count, and for a move also the place where the row ends up.
    // Positions refer to the list as earlier steps left it, so removals run from the bottom: from
    // a b c d e, removing row 4 and then two rows at 1 leaves a d. Moves come before insertions: b
    // x a c is reached from a b c by moving row 0 to 1, which gives b a c, and then inserting at
    // 1.
    const std::vector<DiffCase> cases{
        {"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, std::vector<ListStep>{}},
        {"appended page", {"a", "b", "c"}, {"a", "b", "c", "d", "e"}, std::vector<ListStep>{{Kind::insert, 3, 2}}},
        {"first page", {}, {"a", "b"}, std::vector<ListStep>{{Kind::insert, 0, 2}}},
        {"inserted at the top", {"b", "c"}, {"a", "b", "c"}, std::vector<ListStep>{{Kind::insert, 0, 1}}},
        {"removed in two blocks", {"a", "b", "c", "d", "e"}, {"a", "d"},
         std::vector<ListStep>{{Kind::remove, 4, 1}, {Kind::remove, 1, 2}}},
        {"emptied", {"a", "b"}, {}, std::vector<ListStep>{{Kind::remove, 0, 2}}},
        {"last moved to the top", {"a", "b", "c", "d"}, {"d", "a", "b", "c"}, std::vector<ListStep>{{Kind::move, 3, 1, 0}}},
        {"first moved to the bottom", {"a", "b", "c"}, {"b", "c", "a"}, std::vector<ListStep>{{Kind::move, 0, 1, 2}}},
        {"moved down among new rows", {"a", "b", "c"}, {"b", "x", "a", "c"}, std::vector<ListStep>{{Kind::move, 0, 1, 1}, {Kind::insert, 1, 1}}},
        {"moved between unchanged ends", {"a", "b", "c", "d", "e"}, {"a", "d", "b", "c", "e"},
         std::vector<ListStep>{{Kind::move, 3, 1, 1}}},
        {"inserted and removed between unchanged ends", {"a", "b", "x", "e"}, {"a", "b", "c", "d", "e"},
         std::vector<ListStep>{{Kind::remove, 2, 1}, {Kind::insert, 2, 2}}},
        {"reversed", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}, std::nullopt},
        {"replaced entirely", {"a", "b"}, {"c", "d"}, std::vector<ListStep>{{Kind::remove, 0, 2}, {Kind::insert, 0, 2}}},
        {"everything at once", {"a", "b", "c", "d", "e", "f"}, {"x", "f", "c", "a", "y", "e", "z"}, std::nullopt},
    };
    for (const DiffCase& c : cases) {
        const std::vector<ListStep> steps = Vantrel::Desktop::diffIds(c.before, c.after);
        Ids list = c.before;
        // Steps carry positions but no ids, so the ids of inserted rows are taken from the target
        // list.
        Vantrel::Desktop::applySteps(list, steps, c.after);
        EXPECT_EQ(list, c.after) << c.name;
        if (c.steps) {
            EXPECT_EQ(steps, *c.steps) << c.name;
        }
    }
}

struct Title {
    std::string id;
    std::string name;
    bool operator==(const Title&) const = default;
};

// The name is the first role given, so tests read it as itemIdRole + 1.
IdListModel<Title> makeTitles()
{
    return IdListModel<Title>({{"name", [](const Title& title) { return QVariant(QString::fromStdString(title.name)); }}});
}

// Reads the ids through data() as a view would, not from the stored rows, so the row count and the
// id role are checked as well.
std::vector<std::string> shownIds(const QAbstractItemModel& model)
{
    std::vector<std::string> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids.push_back(model.data(model.index(row, 0), IdListModel<Title>::itemIdRole).toString().toStdString());
    }
    return ids;
}

TEST(IdListModel, FollowsEachListWithRowSignalsTheTesterAccepts)
{
    IdListModel<Title> model = makeTitles();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.setRows({{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}});
    model.setRows({{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}, {"d", "Delta"}, {"e", "Epsilon"}});
    ASSERT_EQ(inserted.count(), 2);
    // Arguments 1 and 2 of rowsInserted are the first and last new row: the appended page takes
    // rows 3 and 4, and the three rows already there are left alone.
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 3);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 4);
    EXPECT_EQ(changed.count(), 0);

    // One renamed row is one change of that row; moves, removals and duplicates keep ids distinct.
    model.setRows({{"e", "Epsilon"}, {"a", "Alpha"}, {"b", "Beta 2"}, {"d", "Delta"}, {"a", "Again"}});
    // The second "a" is dropped and the first keeps its name, so "Again" never shows and row 1
    // counts as unchanged.
    EXPECT_EQ(shownIds(model), (std::vector<std::string>{"e", "a", "b", "d"}));
    ASSERT_EQ(changed.count(), 1);
    // The changed row is given by its place in the new list: "b" went from 1 to 2 because "e"
    // moved above it.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(model.data(model.index(2, 0), IdListModel<Title>::itemIdRole + 1).toString(), QStringLiteral("Beta 2"));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model.roleNames().value(IdListModel<Title>::itemIdRole), QByteArray("itemId"));
}

// The note takes part in equality but has no role, so a change to it alone makes two films differ
// without anything a view could show.
struct Film {
    std::string id;
    std::string name;
    int year = 0;
    std::string note; // not shown
    bool operator==(const Film&) const = default;
};

TEST(IdListModel, NamesExactlyTheRolesThatChangedPerRunOfRows)
{
    IdListModel<Film> model({{"name", [](const Film& film) { return QVariant(QString::fromStdString(film.name)); }},
                             {"year", [](const Film& film) { return QVariant(film.year); }}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Role numbers follow the order in which the roles were given, starting right after the id's.
    const int name = IdListModel<Film>::itemIdRole + 1;
    const int year = name + 1;
    model.setRows({{"a", "A", 1, ""}, {"b", "B", 2, ""}, {"c", "C", 3, ""}, {"d", "D", 4, ""}, {"e", "E", 5, ""}, {"f", "F", 6, ""}});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows({{"a", "A2", 1, ""}, {"b", "B2", 2, ""}, {"c", "C", 30, ""}, {"d", "D2", 40, ""}, {"e", "E", 5, "hidden"}, {"f", "F2", 6, ""}});

    struct Expected {
        int first;
        int last;
        QList<int> roles;
    };
    // Neighbouring rows share a signal only if the same roles changed. Rows 0 and 1 both changed
    // their name and are joined; row 2 changed its year and row 3 both, so they stay apart. Row 4
    // changed only its note and gives no signal, which also separates row 5.
    const std::vector<Expected> expected{{0, 1, {name}}, {2, 2, {year}}, {3, 3, {name, year}}, {5, 5, {name}}};
    // Stops the test on a wrong count, since the loop below would otherwise read past the recorded
    // signals.
    ASSERT_EQ(changed.count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QList<QVariant>& signal = changed.at(static_cast<int>(i));
        EXPECT_EQ(signal.at(0).toModelIndex().row(), expected[i].first) << i;
        EXPECT_EQ(signal.at(1).toModelIndex().row(), expected[i].last) << i;
        EXPECT_EQ(signal.at(2).value<QList<int>>(), expected[i].roles) << i;
    }
    EXPECT_EQ(model.rows()[4].note, "hidden"); // stored, though no shown role changed
}

TEST(IdListModel, AListReplacedInPlaceKeepsItsRowsAndChangesTheirData)
{
    IdListModel<Title> model = makeTitles();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({{"a", "A"}, {"b", "B"}, {"c", "C"}});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counted(&model, &IdListModel<Title>::countChanged);

    struct Step {
        const char* name;
        std::vector<Title> next;
        Ids shown;
        std::optional<std::pair<int, int>> changedRows; // the one data change, first and last row
        std::optional<std::pair<int, int>> insertedRows;
        std::optional<std::pair<int, int>> removedRows;
    };
    // Each step is compared with the list before it, position by position. From three rows to
    // five, rows 0 to 2 change and 3 to 4 are inserted. From d e f g h to x e, row 1 is the same,
    // so the change covers row 0 alone and rows 2 to 4 are removed. With the repeated "p" dropped,
    // two rows replace two, and nothing is inserted.
    const std::vector<Step> steps{
        {"longer", {{"d", "D"}, {"e", "E"}, {"f", "F"}, {"g", "G"}, {"h", "H"}}, {"d", "e", "f", "g", "h"},
         std::pair(0, 2), std::pair(3, 4), std::nullopt},
        {"shorter, one row the same", {{"x", "X"}, {"e", "E"}}, {"x", "e"}, std::pair(0, 0), std::nullopt, std::pair(2, 4)},
        {"a duplicate id dropped", {{"p", "P"}, {"q", "Q"}, {"p", "Again"}}, {"p", "q"}, std::pair(0, 1), std::nullopt,
         std::nullopt},
        {"unchanged", {{"p", "P"}, {"q", "Q"}}, {"p", "q"}, std::nullopt, std::nullopt, std::nullopt},
        {"emptied", {}, {}, std::nullopt, std::nullopt, std::pair(0, 1)},
        {"filled from empty", {{"a", "A"}}, {"a"}, std::nullopt, std::pair(0, 0), std::nullopt},
    };
    const auto rowsOf = [](const QList<QVariant>& signal, int first, int last) {
        return std::pair(signal.at(first).toInt(), signal.at(last).toInt());
    };
    for (const Step& step : steps) {
        // Emptied before each step, so the expected counts concern that step alone.
        inserted.clear();
        removed.clear();
        changed.clear();
        counted.clear();
        const int before = model.count();
        model.replaceRowsInPlace(step.next);
        EXPECT_EQ(shownIds(model), step.shown) << step.name;
        ASSERT_EQ(changed.count(), step.changedRows ? 1 : 0) << step.name;
        if (step.changedRows) {
            const QList<QVariant>& signal = changed.at(0);
            EXPECT_EQ(std::pair(signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row()), *step.changedRows)
                << step.name;
            EXPECT_TRUE(signal.at(2).value<QList<int>>().isEmpty()) << step.name; // every role, the id's too
        }
        ASSERT_EQ(inserted.count(), step.insertedRows ? 1 : 0) << step.name;
        if (step.insertedRows) {
            EXPECT_EQ(rowsOf(inserted.at(0), 1, 2), *step.insertedRows) << step.name;
        }
        ASSERT_EQ(removed.count(), step.removedRows ? 1 : 0) << step.name;
        if (step.removedRows) {
            EXPECT_EQ(rowsOf(removed.at(0), 1, 2), *step.removedRows) << step.name;
        }
        // The count signal follows the number of rows, not their content: replacing two rows by
        // two others must not send it.
        EXPECT_EQ(counted.count(), model.count() == before ? 0 : 1) << step.name;
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model.data(model.index(0, 0), IdListModel<Title>::itemIdRole + 1).toString(), QStringLiteral("A"));

    // Pages appended afterwards still drop the ids now shown.
    model.appendRows({{"a", "Again"}, {"b", "B"}});
    // The list now shows only "a", so that id is dropped. "b" was shown in earlier lists but is
    // accepted, so ids must be forgotten when their rows are replaced.
    EXPECT_EQ(shownIds(model), (Ids{"a", "b"}));
}

TEST(IdListModel, FetchesMoreOnlyWhileMorePagesExistAndNoneIsLoading)
{
    IdListModel<Title> model = makeTitles();
    int requests = 0;
    // Five fetches follow, but only two may get through: the first comes before any paging state
    // is set, the second while a page is loading, and the fourth repeats the third.
    model.setNextPageRequest([&] { ++requests; });
    model.fetchMore({});
    model.setPaging(true, true);
    EXPECT_FALSE(model.canFetchMore({}));
    model.fetchMore({});
    model.setPaging(true, false);
    EXPECT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    model.fetchMore({}); // asked already: not again until the paging state moves
    EXPECT_EQ(requests, 1);
    // The values are the same as before, yet setting them again ends the wait after a request, so
    // a page that brought no change of state does not block the next fetch.
    model.setPaging(true, false);
    model.fetchMore({});
    EXPECT_EQ(requests, 2);
}

TEST(IdListModel, OneRowMovedInALongListIsOneMoveEitherWay)
{
    IdListModel<Title> model = makeTitles();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<Title> rows;
    for (int i = 0; i < 10'000; ++i) {
        rows.push_back({std::to_string(i), "Title " + std::to_string(i)});
    }
    model.setRows(rows);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // Rotating by one takes the row at 10 out and puts it back at 9,000, while the 8,990 rows
    // between shift up by one.
    std::rotate(rows.begin() + 10, rows.begin() + 11, rows.begin() + 9'001); // row 10 down to 9,000
    model.setRows(rows);
    std::rotate(rows.begin() + 3, rows.begin() + 9'998, rows.begin() + 9'999); // row 9,998 up to 3
    model.setRows(rows);
    // One signal for each rotation: the thousands of rows that merely shifted must not be reported
    // as moved.
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(resets.count(), 0);
    // Compares whole rows, names included, so a move that carried the wrong data along would be
    // noticed too.
    EXPECT_EQ(model.rows(), rows);
}

} // namespace
