/*
 * Plays scripted installs, undos and replacements against DependencyStorage, with plain numbers in
 * place of running tasks. The small helper functions build the steps of a Case, and
 * InstallationRules runs each case in order on a fresh storage, remembering what a scoped install
 * returned so that a later undo can refer to it. A sees() step compares both keys in the snapshot
 * of one identity. Two further tests cover the numbering of installs and the independence of a
 * snapshot already taken.
 */
#include "architecture/di/DependencyStorage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Architecture;
using detail::DependencyStorage;
using detail::TaskIdentity;

namespace DiStorageTests {

struct XKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};
struct YKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};

constexpr TaskIdentity root = 0, A = 1, B = 2, C = 3;
// Marks a key that a step leaves out, so -1 itself cannot be used as an installed value.
constexpr int unset = -1;

enum class Op { install, scoped, undo, replace, expect };

struct Step {
    Op op;
    TaskIdentity who = root;
    int x = unset;
    int y = unset;
    int handle = 0; // slot of a scoped install, for `undo`
};

Step install(TaskIdentity who, int x, int y = unset) { return {Op::install, who, x, y}; }
Step scoped(int handle, TaskIdentity who, int x, int y = unset) { return {Op::scoped, who, x, y, handle}; }
// The identity given here is a filler: the replay takes the installing identity from the handle
// slot.
Step undo(int handle) { return {Op::undo, root, unset, unset, handle}; }
Step replace(TaskIdentity who, int x, int y = unset) { return {Op::replace, who, x, y}; }
// y falls back to 0, not to unset, because a snapshot without the key answers with the key's
// default.
Step sees(TaskIdentity who, int x, int y = 0) { return {Op::expect, who, x, y}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// An unset key is left out instead of being stored. That is why install(B, unset, 2) over a shared
// X = 1 shows (1, 2) and does not hide X.
DependencyValues values(int x, int y)
{
    DependencyValues v;
    if (x != unset) {
        v.set<XKey>(x);
    }
    if (y != unset) {
        v.set<YKey>(y);
    }
    return v;
}

// Identities stand for tasks: B's child task has an identity of its own (C here).
const std::vector<Case> cases{
    {"the first installer owns the shared values",
     {install(root, 1), sees(root, 1), sees(A, 1), sees(B, 1)}},
    {"a second identity's install is its own override, not seen by others or its children",
     {install(A, 1), install(B, unset, 2), sees(B, 1, 2), sees(A, 1, 0), sees(C, 1, 0),
      install(A, 3), sees(A, 3, 0), sees(B, 1, 2)}},
    {"scoped installs of one identity stack and unwind",
     {scoped(1, A, 1), scoped(2, A, 2, 7), sees(A, 2, 7), undo(2), sees(A, 1), undo(1), sees(A, 0)}},
    {"undoing an older install first only marks it",
     {scoped(1, A, 1), scoped(2, A, 2), undo(1), sees(A, 2), sees(B, 2), undo(2), sees(A, 0), sees(B, 0), undo(1),
      sees(A, 0)}},
    {"undoing twice does nothing the second time",
     {scoped(1, A, 1), undo(1), install(A, 4), undo(1), sees(A, 4)}},
    {"undoing the first shared install gives ownership back",
     {scoped(1, A, 1), undo(1), sees(A, 0), install(B, 5), sees(A, 5), sees(B, 5), sees(C, 5)}},
    {"an override install restores the override it replaced",
     {install(A, 1), install(B, unset, 2), scoped(1, B, unset, 3), sees(B, 1, 3), undo(1), sees(B, 1, 2)}},
    {"an override install without an earlier override removes it",
     {install(A, 1), scoped(1, B, 9), sees(B, 9), undo(1), sees(B, 1), install(A, 6), sees(B, 6)}},
    {"an undo discards unscoped installs made after it",
     {scoped(1, A, 1), install(A, unset, 5), sees(A, 1, 5), undo(1), sees(A, 0, 0)}},
    {"undo acts on the installing identity only",
     {install(A, 1), scoped(1, B, 2), scoped(2, C, 3), undo(1), sees(B, 1), sees(C, 3)}},
    {"replacing the shared values drops overrides and makes handles inert",
     {scoped(1, A, 1), install(B, unset, 2), replace(C, 7), sees(A, 7), sees(B, 7), sees(C, 7), undo(1), sees(A, 7),
      install(C, 8), sees(A, 8)}},
};

TEST(DependencyStorageTest, InstallationRules)
{
    for (const Case& c : cases) {
        DependencyStorage storage{DependencyValues()};
        // Maps a slot number of the script to the identity and install id, since undoing takes
        // both.
        std::map<int, std::pair<TaskIdentity, std::uint64_t>> handles;
        int index = 0;
        for (const Step& step : c.steps) {
            ++index;
            switch (step.op) {
            case Op::install:
                storage.merge(values(step.x, step.y), step.who);
                break;
            case Op::scoped:
                handles[step.handle] = {step.who, storage.pushInstall(values(step.x, step.y), step.who)};
                break;
            case Op::undo:
                // A slot that was not filled makes at() throw, which exposes a mistake in the
                // script. Undo order is free: with x = 1 in slot 1 and x = 2 in slot 2, undo(1)
                // leaves 2 visible, and undo(2) then leads to 0, not back to 1.
                storage.uninstallInstall(handles.at(step.handle).first, handles.at(step.handle).second);
                break;
            case Op::replace:
                // The identity counts for what follows: after C replaces the values with 7, its
                // plain install of 8 is seen by A, so it was a shared write.
                storage.replaceShared(values(step.x, step.y), step.who);
                break;
            case Op::expect: {
                const DependencyValues seen = storage.snapshot(step.who);
                // The index counts from 1 and, with the case name, points to the failing step in
                // the table.
                EXPECT_EQ(seen.get<XKey>(), step.x) << c.name << ", step " << index;
                EXPECT_EQ(seen.get<YKey>(), step.y) << c.name << ", step " << index;
                break;
            }
            }
        }
    }
}

TEST(DependencyStorageTest, InstallIdsStartAtOneAndIncrease)
{
    DependencyStorage storage{DependencyValues()};
    EXPECT_EQ(storage.pushInstall(values(1, unset), A), 1u);
    // Identities share one sequence of ids: A received 1, so B gets 2.
    EXPECT_EQ(storage.pushInstall(values(2, unset), B), 2u);
    // Replacing the values must not restart the numbering. If ids were reused, a handle from
    // before the replacement could match a later install.
    storage.replaceShared(DependencyValues(), A);
    EXPECT_EQ(storage.pushInstall(values(3, unset), A), 3u);
}

TEST(DependencyStorageTest, SnapshotKeepsItsContentsWhateverHappensLater)
{
    DependencyStorage storage{values(1, unset)};
    const DependencyValues before = storage.snapshot(A);
    storage.merge(values(2, 3), A);
    // By now a new snapshot would show X = 4 and Y = 0, whereas the one taken first has to keep X
    // = 1 and has not seen the merged Y = 3 either.
    storage.replaceShared(values(4, unset), B);
    EXPECT_EQ(before.get<XKey>(), 1);
    EXPECT_EQ(before.get<YKey>(), 0);
}

} // namespace DiStorageTests
