#include "SampleScreen.h"

#include "TestHosts.h"
#include "support/quick/QuickHarness.h"

#include "architecture/presentation/Identifiers.h"
#include "shell/window/MacFeatureStore.h"

#include <QtQuick/QQuickItem>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Architecture;
using sample::SampleCatalog;
using sample::SampleCatalogKey;
using sample::SampleCatalogPage;
using sample::SampleRow;
using sample::SampleViewModel;

using TestHosts::stackHost;

/// Three pages: two titles, then a title and one without an id, then one title.
class FakeCatalog final : public SampleCatalog {
public:
    Task<SampleCatalogPage> page(int number) override
    {
        requested.push_back(number);
        std::vector<SampleRow> rows;
        if (number == 1) {
            rows = {{ids[0], "Arrival"}, {ids[1], "Blade Runner"}};
        } else if (number == 2) {
            rows = {{ids[2], "Contact"}, {std::nullopt, "Untitled"}};
        } else {
            rows = {{ids[3], "Dune"}};
        }
        co_return SampleCatalogPage{std::move(rows), number < 3};
    }
    std::vector<boost::uuids::uuid> ids{presentation::newUUID(), presentation::newUUID(), presentation::newUUID(), presentation::newUUID()};
    std::vector<int> requested;
};

TEST(SampleScreen, TakesItsUseCaseFromTheWindowsScopeAndPagesItsListIntoOneInsertionEach)
{
    // The window's composition, with the sample's use case swapped for a fake.
    auto catalog = std::make_shared<FakeCatalog>();
    DependencyContext window = DependencyContext().overriding([&](DependencyValues& values) { values.set<SampleCatalogKey>(catalog); });
    Vantrel::MacFeatureStore store(window, 12);
    auto model = store.model<SampleViewModel>("sample", [] {
        auto made = std::make_shared<SampleViewModel>();
        made->paging.set({true, false});
        return made;
    });
    EXPECT_EQ(model->catalog(), catalog);
    SampleScreen screen(model, Vantrel::Desktop::ModelOwnership::shared);
    QAbstractItemModel* titles = screen.titles();
    QAbstractItemModelTester tester(titles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(titles, &QAbstractItemModel::rowsInserted);

    // The list view asks for the first page when it gets the list, and for the next one each
    // time its last row shows, until the model has no more.
    QuickTest::QuickHarness harness;
    QQuickItem* host = harness.load(stackHost);
    ASSERT_NE(host, nullptr);
    QVariant page;
    QMetaObject::invokeMethod(host, "pushPage", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue<QObject*>(&screen)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return titles->rowCount() == 5; }));
    QuickTest::pumpEvents();
    EXPECT_EQ(catalog->requested, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(titles->canFetchMore({})); // the last page
    // Each page the model appended is one insertion of its rows.
    ASSERT_EQ(inserted.count(), 3);
    const std::vector<std::pair<int, int>> insertions{{0, 1}, {2, 3}, {4, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inserted.at(i).at(1).toInt(), insertions[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(inserted.at(i).at(2).toInt(), insertions[static_cast<std::size_t>(i)].second) << i;
    }
    const int itemId = Vantrel::Desktop::IdListModelBase::itemIdRole;
    EXPECT_EQ(titles->data(titles->index(0, 0), itemId).toString().toStdString(), presentation::lowercaseText(catalog->ids[0]));
    EXPECT_EQ(titles->data(titles->index(3, 0), itemId).toString(), QStringLiteral("#3")); // no id: keyed by position
    harness.grab(QStringLiteral("sample_page_list"));

    // A row's action takes its id.
    QQuickItem* row = harness.findItem(QStringLiteral("sample.row.") + QString::fromStdString(presentation::lowercaseText(catalog->ids[1])));
    ASSERT_NE(row, nullptr);
    harness.click(row);
    ASSERT_TRUE(QuickTest::waitFor([&] { return *model->selected == catalog->ids[1]; }));
}

TEST(SampleScreen, APageTheModelAppendsIsOneInsertionWithoutADiff)
{
    auto model = std::make_shared<SampleViewModel>();
    const std::vector<boost::uuids::uuid> ids{presentation::newUUID(), presentation::newUUID(), presentation::newUUID()};
    model->rows.set({{ids[0], "Arrival"}, {ids[1], "Blade Runner"}});
    SampleScreen screen(model);
    QAbstractItemModel* titles = screen.titles();
    QAbstractItemModelTester tester(titles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(titles, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(titles, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(titles, &QAbstractItemModel::modelReset);

    // A title shown already is dropped, as a later duplicate always is; a row without an id is
    // keyed by its position in the model's list.
    model->rows.append({{ids[2], "Contact"}, {ids[0], "Arrival again"}, {std::nullopt, "Untitled"}});
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    const int itemId = Vantrel::Desktop::IdListModelBase::itemIdRole;
    EXPECT_EQ(titles->data(titles->index(2, 0), itemId).toString().toStdString(), presentation::lowercaseText(ids[2]));
    EXPECT_EQ(titles->data(titles->index(3, 0), itemId).toString(), QStringLiteral("#4"));

    // A page 1 that replaces the list still goes through the diff.
    model->rows.set({{ids[1], "Blade Runner"}});
    EXPECT_EQ(titles->rowCount(), 1);
    model->rows.append({{ids[0], "Arrival"}});
    EXPECT_EQ(titles->rowCount(), 2);
}

TEST(SampleScreen, RowsTheModelReplacesInPlaceAreOneChangeEachWithoutADiff)
{
    auto model = std::make_shared<SampleViewModel>();
    std::vector<boost::uuids::uuid> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(presentation::newUUID());
    }
    model->rows.set({{ids[0], "Arrival"}, {ids[1], "Blade Runner"}, {ids[2], "Contact"}, {std::nullopt, "Untitled"}});
    SampleScreen screen(model);
    QAbstractItemModel* titles = screen.titles();
    QAbstractItemModelTester tester(titles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(titles, &QAbstractItemModel::dataChanged);
    QSignalSpy structure(titles, &QAbstractItemModel::layoutChanged);
    QSignalSpy moved(titles, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(titles, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(titles, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(titles, &QAbstractItemModel::modelReset);
    const auto shown = [titles] {
        std::vector<std::string> rows;
        for (int row = 0; row < titles->rowCount(); ++row) {
            const QModelIndex index = titles->index(row, 0);
            rows.push_back(titles->data(index, Vantrel::Desktop::IdListModelBase::itemIdRole).toString().toStdString() +
                           " " + titles->data(index, Vantrel::Desktop::IdListModelBase::itemIdRole + 1).toString().toStdString());
        }
        return rows;
    };
    const auto key = [&](int i) { return presentation::lowercaseText(ids[static_cast<std::size_t>(i)]); };
    using Changes = std::vector<std::pair<std::size_t, SampleRow>>;

    // Two neighbours and the row without an id, each keeping its key: one change per run.
    model->rows.replaceAt(Changes{{1, {ids[1], "Blade Runner 2049"}}, {2, {ids[2], "Contact (1997)"}}, {3, {std::nullopt, "Unnamed"}}});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 3);
    EXPECT_EQ(shown(), (std::vector<std::string>{key(0) + " Arrival", key(1) + " Blade Runner 2049", key(2) + " Contact (1997)", "#3 Unnamed"}));
    EXPECT_EQ(moved.count() + inserted.count() + removed.count() + reset.count() + structure.count(), 0);

    // A replacement under another id is not a change in place: the list follows the model's.
    model->rows.replaceAt(Changes{{0, {ids[3], "Dune"}}});
    EXPECT_EQ(shown(), (std::vector<std::string>{key(3) + " Dune", key(1) + " Blade Runner 2049", key(2) + " Contact (1997)", "#3 Unnamed"}));

    // A list that repeats an id shows one row less than the model lists: a replacement after
    // the repeat lands on the row that shows the model's element at that position.
    model->rows.set({{ids[0], "Arrival"}, {ids[0], "Arrival again"}, {ids[1], "Blade Runner"}, {ids[4], "Eraserhead"}});
    ASSERT_EQ(titles->rowCount(), 3);
    model->rows.replaceAt(Changes{{2, {ids[1], "Blade Runner (Final Cut)"}}});
    EXPECT_EQ(shown(), (std::vector<std::string>{key(0) + " Arrival", key(1) + " Blade Runner (Final Cut)", key(4) + " Eraserhead"}));
}

} // namespace
