// The lazy grid's rows: how many rows a list makes as it changes, and the cells of one row
// following the list, the row's place and the row's width.

#include "desktop/components/GridRows.h"

#include <QtCore/QPointer>
#include <QtCore/QStringListModel>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Vantrel::Desktop::GridRow;
using Vantrel::Desktop::GridRowsModel;

// names(3) gives t0, t1 and t2, so an item's text still tells its original place after rows before
// it are removed.
QStringList names(int count, const QString& prefix = QStringLiteral("t"))
{
    QStringList list;
    for (int index = 0; index < count; ++index) {
        list << prefix + QString::number(index);
    }
    return list;
}

TEST(GridRows, RowsFollowTheListAndTheColumnsWithoutResettingTheView)
{
    QStringListModel list(names(7));
    GridRowsModel rows;
    // With fatal reporting the tester aborts the run as soon as the model's signals and row counts
    // disagree, so it guards each step below beyond the step's own check.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rows.setColumns(3);
    rows.setSource(QVariant::fromValue(static_cast<QObject*>(&list)));
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.itemCount(), 7);
    // The user role gives the index of the row's first item: row 2 of three columns starts at 2 *
    // 3 = 6, the last of the seven items.
    EXPECT_EQ(rows.data(rows.index(2, 0), Qt::UserRole).toInt(), 6);

    // The spies start after the first source is set, so the reset that source causes is not in
    // their counts.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    struct Step {
        const char* name;
        std::function<void()> change;
        int rows;
    };
    // Each step starts from what the one before left, so their order matters. The rows are the
    // items divided by the columns, rounded up: 9 by 3 is 3, 10 by 3 is 4, 5 by 3 is 2, then 5 by
    // 5 is 1, 5 by 2 is 3, 3 by 2 is 2 and 11 by 2 is 6.
    for (const Step& step : {
             Step{"two more fill the last row", [&] { list.insertRows(7, 2); }, 3},
             Step{"one more starts a row", [&] { list.insertRows(9, 1); }, 4},
             Step{"five out of the middle", [&] { list.removeRows(2, 5); }, 2},
             Step{"wider rows", [&] { rows.setColumns(5); }, 1},
             Step{"narrower rows", [&] { rows.setColumns(2); }, 3},
             Step{"a list of values", [&] { rows.setSource(QVariantList{1, 2, 3}); }, 2},
             Step{"a number of items", [&] { rows.setSource(11); }, 6},
             Step{"nothing", [&] { rows.setSource({}); }, 0},
         }) {
        step.change();
        EXPECT_EQ(rows.rowCount(), step.rows) << step.name;
    }
    // Only a new source resets the rows; the list's own changes insert and remove them.
    EXPECT_EQ(resets.count(), 3);
    // Growing from 3 to 4 rows and from 1 to 3 gives one insertion signal apiece; falling from 4
    // to 2 and from 2 to 1 gives one removal apiece. Filling up the last row gives neither.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 2);
}

class GridRowCells : public ::testing::Test {
protected:
    // Leaves the row begun but not completed, so a test can still change its properties before it
    // calls complete().
    void SetUp() override
    {
        // The object name joins index and text, so one comparison in shown() checks both, and a
        // cell that missed a change is seen by its stale name.
        delegate.setData(R"(
            import QtQuick
            Item {
                required property int index
                required property string display
                property var modelData
                objectName: "cell." + index + "." + display
                width: 40
                height: 20
            })",
                         QUrl());
        ASSERT_TRUE(delegate.isReady()) << delegate.errorString().toStdString();
        // As QML makes it: its properties first, then complete.
        static_cast<QQmlParserStatus*>(&row)->classBegin();
        row.setDelegate(&delegate);
        row.setColumns(3);
        row.setCellWidth(50);
        row.setSource(QVariant::fromValue(static_cast<QObject*>(&list)));
    }
    void complete() { static_cast<QQmlParserStatus*>(&row)->componentComplete(); }
    /// The cells' object names, in column order.
    QStringList shown() const
    {
        QStringList cells;
        for (int column = 0; column < row.cellCount(); ++column) {
            cells << row.cellAt(column)->objectName();
        }
        return cells;
    }

    // Members are destroyed in reverse order: the row goes before the list and the components it
    // was given pointers to, and the components go before their engine.
    QQmlEngine engine;
    QQmlComponent delegate{&engine};
    QQmlComponent plain{&engine};
    QStringListModel list{names(7)};
    GridRow row;
};

TEST_F(GridRowCells, CellsFollowTheRowsPlaceAndTheList)
{
    row.setFirst(3);
    EXPECT_EQ(row.cellCount(), 0); // nothing before the row is complete
    complete();
    EXPECT_EQ(shown(), (QStringList{"cell.3.t3", "cell.4.t4", "cell.5.t5"}));
    // The third cell starts after two cell widths: 2 * 50.
    EXPECT_EQ(row.cellAt(2)->x(), 100);
    // This pointer turns null if its cell is destroyed, so the later comparison tells a kept cell
    // from a rebuilt one.
    QPointer<QQuickItem> kept = row.cellAt(0);

    list.setData(list.index(4, 0), QStringLiteral("renamed"));
    EXPECT_EQ(shown(), (QStringList{"cell.3.t3", "cell.4.renamed", "cell.5.t5"}));
    list.removeRows(0, 1); // every item moves up one
    EXPECT_EQ(shown(), (QStringList{"cell.3.renamed", "cell.4.t5", "cell.5.t6"}));
    // A reused row keeps its cells and gives them the new place's values; the end is shorter.
    row.setFirst(5);
    // Six items are left after the removal, so a row starting at item 5 has one cell instead of
    // three.
    EXPECT_EQ(shown(), (QStringList{"cell.5.t6"}));
    EXPECT_EQ(row.cellAt(0), kept.data());
    row.setFirst(0);
    EXPECT_EQ(shown(), (QStringList{"cell.0.t1", "cell.1.t2", "cell.2.t3"}));
    // A row the view took out shows nothing.
    row.setFirst(-3);
    EXPECT_EQ(row.cellCount(), 0);
    row.setFirst(0);
    row.setColumns(2);
    EXPECT_EQ(shown(), (QStringList{"cell.0.t1", "cell.1.t2"}));
    row.setCellWidth(60);
    EXPECT_EQ(row.cellAt(1)->x(), 60);
}

TEST_F(GridRowCells, ValuesAndNumbersGiveModelData)
{
    plain.setData("import QtQuick\nItem { required property int index; required property var modelData }", QUrl());
    row.setDelegate(&plain);
    row.setSource(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
    complete();
    ASSERT_EQ(row.cellCount(), 2);
    EXPECT_EQ(row.cellAt(1)->property("modelData").toString(), QStringLiteral("b"));
    // A number stands for that many items, each with its own index as its value. Five items fill
    // all three columns, where the two values filled only two.
    row.setSource(5);
    ASSERT_EQ(row.cellCount(), 3);
    EXPECT_EQ(row.cellAt(2)->property("modelData").toInt(), 2);
    EXPECT_EQ(row.cellAt(2)->property("index").toInt(), 2);
}

} // namespace
