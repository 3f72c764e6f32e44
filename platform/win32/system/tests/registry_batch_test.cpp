// Batches: many registry calls made one transaction, seen by other connections only whole.
#include "win/system.h"
#include "win/system/transaction.h"

#include "pal/detail/registry_control.h"
#include "pal/registry.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/system_hooks.h"

#include <string>
#include <thread>

namespace {

// Each test gets HKEY_CURRENT_USER\Software\Batch opened with full access in SetUp and closed in
// TearDown.
class RegistryBatch : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Batch", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(key);
        SandboxTest::TearDown();
    }

    // Writes the four bytes of v as a REG_DWORD value.
    static LONG setDword(HKEY k, const wchar_t* name, DWORD v) {
        return RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
    static bool has(HKEY k, const wchar_t* name) {
        // Null type, buffer and size pointers make this an existence check without reading the
        // data.
        return RegQueryValueExW(k, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
    // Values in the file as another connection (another process) sees it.
    static int valuesSeenOutside() {
        // A negative count means the outside read failed; the EXPECT flags it but the value is
        // still returned.
        const int n = pal::test::registryValuesSeenOutside();
        EXPECT_GE(n, 0) << "the database could not be read from outside";
        return n;
    }

    HKEY key = nullptr;
};

TEST_F(RegistryBatch, ChangesReachOtherConnectionsOnlyWhenTheOutermostBatchEnds) {
    const int before = valuesSeenOutside();
    {
        pal::reg::Batch outer;
        ASSERT_EQ(setDword(key, L"a", 1), ERROR_SUCCESS);
        HKEY sub = nullptr;
        {
            pal::reg::Batch inner;
            ASSERT_EQ(
                RegCreateKeyExW(key, L"Made\\Deep", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
                ERROR_SUCCESS);
            ASSERT_EQ(setDword(sub, L"b", 2), ERROR_SUCCESS);
            // The inner commit succeeds but publishes nothing while the outer batch is still open.
            EXPECT_TRUE(inner.commit());
        }
        // This process reads what it wrote; nobody else sees any of it yet.
        EXPECT_TRUE(has(sub, L"b"));
        EXPECT_EQ(valuesSeenOutside(), before);
        RegCloseKey(sub);
        EXPECT_TRUE(outer.commit());
    }
    // Two more values, a and b; the keys Made and Deep are not values and are not counted.
    EXPECT_EQ(valuesSeenOutside(), before + 2);
}

TEST_F(RegistryBatch, AFailedCallUndoesItsOwnChangesOnly) {
    HKEY locked = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key, L"Locked", 0, nullptr, 0, KEY_READ, nullptr, &locked, nullptr),
              ERROR_SUCCESS);
    // The key is created first and only then made read-only, so the create inside the batch is
    // refused.
    ASSERT_EQ(pal::detail::setRegistryKeyReadOnly(key, L"Locked", true), ERROR_SUCCESS);
    {
        pal::reg::Batch batch;
        EXPECT_EQ(setDword(key, L"before", 1), ERROR_SUCCESS);
        // Fails half-way: "New" would be made under a key that is read-only.
        HKEY none = nullptr;
        // The failed create leaves no partial key behind, and it undoes none of the batch's other
        // changes, so "before" and "after" are kept.
        EXPECT_EQ(
            RegCreateKeyExW(key, L"Locked\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &none, nullptr),
            ERROR_ACCESS_DENIED);
        EXPECT_EQ(setDword(key, L"after", 2), ERROR_SUCCESS);
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_TRUE(has(key, L"before"));
    EXPECT_TRUE(has(key, L"after"));
    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key, L"Locked\\New", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    RegCloseKey(locked);
}

TEST_F(RegistryBatch, AnotherThreadsCallsJoinTheOpenBatchInsteadOfWaitingForIt) {
    const int before = valuesSeenOutside();
    pal::reg::Batch batch;
    ASSERT_EQ(setDword(key, L"main", 1), ERROR_SUCCESS);
    LONG fromThread = -1;
    // The thread is joined before the batch commits, so the join would hang if the thread's call
    // waited for the batch to end.
    std::thread([&] { fromThread = setDword(key, L"thread", 2); }).join();
    EXPECT_EQ(fromThread, ERROR_SUCCESS);
    EXPECT_EQ(valuesSeenOutside(), before);
    EXPECT_TRUE(batch.commit());
    // A second commit of an ended batch returns false.
    EXPECT_FALSE(batch.commit()) << "a batch ends once";
    EXPECT_EQ(valuesSeenOutside(), before + 2);
}

// Transactions: how a transaction ends decides what the disk keeps.
enum class End { Commit, Rollback, CloseOnly };

// name becomes the test-name suffix, end picks how the transaction ends, and kept says whether its
// writes must survive.
struct Ending {
    const char* name;
    End end;
    bool kept;
};

// Takes the same SetUp and TearDown as RegistryBatch, with one Ending as the parameter.
class RegistryTransaction : public RegistryBatch, public ::testing::WithParamInterface<Ending> {};

TEST_P(RegistryTransaction, KeepsAllOrNothingOfWhatWasWrittenWhileOpen) {
    const int before = valuesSeenOutside();
    HANDLE tx = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    ASSERT_NE(tx, INVALID_HANDLE_VALUE);
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyTransactedW(key, L"Tx\\Deep", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made,
                                      nullptr, tx, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(setDword(made, L"a", 1), ERROR_SUCCESS);
    RegCloseKey(made);
    ASSERT_EQ(setDword(key, L"b", 2), ERROR_SUCCESS) << "a call through a key of no transaction joins it";
    EXPECT_EQ(valuesSeenOutside(), before);

    switch (GetParam().end) {
    case End::Commit:
        EXPECT_TRUE(CommitTransaction(tx));
        break;
    case End::Rollback:
        EXPECT_TRUE(RollbackTransaction(tx));
        break;
    // The handle is only closed below; ending it this way must keep nothing, as kept false
    // requires.
    case End::CloseOnly:
        break;
    }
    CloseHandle(tx);

    // When kept, the two values a and b reach other connections; otherwise none do.
    EXPECT_EQ(valuesSeenOutside(), before + (GetParam().kept ? 2 : 0));
    HKEY found = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key, L"Tx\\Deep", 0, KEY_READ, &found),
              GetParam().kept ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    // found is set only when the open succeeded.
    if (found)
        RegCloseKey(found);
    EXPECT_EQ(has(key, L"b"), GetParam().kept);
}

// The lambda names each instance by its suffix: Committed, RolledBack or ClosedWithoutCommit.
INSTANTIATE_TEST_SUITE_P(Endings, RegistryTransaction,
                         ::testing::Values(Ending{"Committed", End::Commit, true},
                                           Ending{"RolledBack", End::Rollback, false},
                                           Ending{"ClosedWithoutCommit", End::CloseOnly, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryBatch, ATransactionRolledBackInsideABatchUndoesOnlyItsOwnChanges) {
    const int before = valuesSeenOutside();
    {
        pal::reg::Batch batch;
        ASSERT_EQ(setDword(key, L"outer", 1), ERROR_SUCCESS);
        HANDLE tx = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
        // With the transaction open this write joins it rather than the batch, so the rollback
        // removes "inner" and leaves "outer".
        ASSERT_EQ(setDword(key, L"inner", 2), ERROR_SUCCESS);
        EXPECT_TRUE(RollbackTransaction(tx));
        CloseHandle(tx);
        EXPECT_TRUE(has(key, L"outer"));
        EXPECT_FALSE(has(key, L"inner"));
        EXPECT_TRUE(batch.commit());
    }
    // Only "outer" survives, one value.
    EXPECT_EQ(valuesSeenOutside(), before + 1);
}

TEST_F(RegistryBatch, AnEndedTransactionTakesNoMoreKeysAndEndsOnce) {
    HANDLE tx = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    ASSERT_TRUE(CommitTransaction(tx));
    // Once committed, the transaction can be neither rolled back nor used to open keys.
    EXPECT_FALSE(RollbackTransaction(tx));
    EXPECT_EQ(GetLastError(), ERROR_TRANSACTION_NOT_ACTIVE);
    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyTransactedW(key, nullptr, 0, KEY_READ, &none, tx, nullptr),
              ERROR_TRANSACTION_NOT_ACTIVE);
    CloseHandle(tx);
    // After CloseHandle the handle itself is invalid, so the error changes from not active to
    // invalid handle.
    EXPECT_EQ(RegOpenKeyTransactedW(key, nullptr, 0, KEY_READ, &none, tx, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CommitTransaction(tx));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
