// The wait for a short hold: which failures are waited for, how long, and
// what the operation answers in the end; and the host layer's ways of
// making operations fail and files held, through which the rest of the
// tests reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/hold_retry.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

class RecordedPauses final : public HoldPauses {
public:
    std::vector<std::uint32_t> pauses;
    void pause(std::uint32_t milliseconds) override { pauses.push_back(milliseconds); }
    std::uint32_t total() const { return std::accumulate(pauses.begin(), pauses.end(), 0u); }
};

constexpr std::uint32_t kBefore = 4242;  // the code from an earlier failure
constexpr std::uint32_t kDenied = kErrorAccessDenied;
constexpr std::uint32_t kSharing = kErrorSharingViolation;
constexpr std::uint32_t kLock = kErrorLockViolation;

struct PolicyCase {
    const char* what;
    // The answers of the attempts in turn, 0 for a success; the last one
    // repeats.
    std::vector<std::uint32_t> answers;
    HoldTarget target;
    TargetState state;
    unsigned attempts;
    std::uint32_t paused;
    bool succeeded;
    std::uint32_t lastError;
};

// The whole wait for one that never ends: 14 attempts, 2 s of pauses.
constexpr unsigned kAllAttempts = 14;

const PolicyCase kPolicyCases[] = {
    {"a success at once", {0}, HoldTarget::Existing, TargetState::Present, 1, 0, true, kBefore},
    {"a sharing violation for a moment", {kSharing, kSharing, 0}, HoldTarget::Existing, TargetState::Present, 3, 10,
     true, kBefore},
    {"a lock violation for a moment", {kLock, 0}, HoldTarget::Existing, TargetState::Present, 2, 0, true, kBefore},
    {"access denied for a moment", {kDenied, kDenied, kDenied, 0}, HoldTarget::Existing, TargetState::Present, 4, 30,
     true, kBefore},
    {"a hold that outlasts the wait", {kSharing}, HoldTarget::Existing, TargetState::Present, kAllAttempts, 2000,
     false, kSharing},
    {"access denied that outlasts the wait", {kDenied}, HoldTarget::Existing, TargetState::Present, kAllAttempts,
     2000, false, kDenied},
    {"access denied on a read-only target", {kDenied, 0}, HoldTarget::Existing, TargetState::ReadOnly, 1, 0, false,
     kDenied},
    {"access denied on a folder taken for a file", {kDenied, 0}, HoldTarget::Existing, TargetState::Folder, 1, 0,
     false, kDenied},
    {"a read-only target held for a moment", {kSharing, kSharing, 0}, HoldTarget::Existing, TargetState::ReadOnly, 3,
     10, true, kBefore},
    {"a hold, then the read-only refusal", {kSharing, kDenied}, HoldTarget::Existing, TargetState::ReadOnly, 2, 0,
     false, kDenied},
    {"access denied on a name being taken", {kDenied, kDenied, 0}, HoldTarget::Existing, TargetState::Absent, 3, 10,
     true, kBefore},
    {"creating: access denied is no permission", {kDenied, 0}, HoldTarget::New, TargetState::Present, 1, 0, false,
     kDenied},
    {"creating: a sharing violation is a hold", {kSharing, 0}, HoldTarget::New, TargetState::Absent, 2, 0, true,
     kBefore},
    {"writing a new file: access denied is no permission", {kDenied, 0}, HoldTarget::NewWhenAbsent,
     TargetState::Absent, 1, 0, false, kDenied},
    {"writing over a file: access denied may be a hold", {kDenied, 0}, HoldTarget::NewWhenAbsent,
     TargetState::Present, 2, 0, true, kBefore},
    {"a file not found", {kErrorFileNotFound, 0}, HoldTarget::Existing, TargetState::Present, 1, 0, false,
     kErrorFileNotFound},
    {"a full disk", {kErrorDiskFull, 0}, HoldTarget::NewWhenAbsent, TargetState::Present, 1, 0, false,
     kErrorDiskFull},
    {"a hold, then a missing path", {kSharing, kSharing, kErrorPathNotFound}, HoldTarget::Existing,
     TargetState::Present, 3, 10, false, kErrorPathNotFound},
};

class HoldPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(HoldPolicy, AttemptsPausesAndAnswer) {
    const PolicyCase& c = GetParam();
    RecordedPauses pauses;
    std::uint32_t lastError = kBefore;
    unsigned attempts = 0;
    unsigned looks = 0;
    const bool succeeded = retryWhileHeld(
        pauses, lastError, c.target,
        [&] {
            const std::uint32_t answer = c.answers[std::min<std::size_t>(attempts++, c.answers.size() - 1)];
            if (answer == 0) return true;
            lastError = answer;
            return false;
        },
        [&] {
            ++looks;
            return c.state;
        });
    EXPECT_EQ(succeeded, c.succeeded);
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(pauses.total(), c.paused);
    EXPECT_EQ(lastError, c.lastError);
    // The target is looked at only when an attempt was denied.
    const bool denied = std::find(c.answers.begin(), c.answers.end(), kDenied) != c.answers.end();
    if (!denied) {
        EXPECT_EQ(looks, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HoldPolicy, ::testing::ValuesIn(kPolicyCases));

TEST(HoldPauses, GrowFromNothingAndAddUpToTwoSeconds) {
    std::vector<std::uint32_t> pauses;
    for (unsigned retry = 1; auto pause = holdPause(retry); ++retry) pauses.push_back(*pause);
    ASSERT_EQ(pauses.size(), kAllAttempts - 1);
    EXPECT_EQ(pauses[0], 0u);  // the first retry at once
    EXPECT_EQ(pauses[1], 10u);
    for (std::size_t i = 2; i + 1 < pauses.size(); ++i) {
        EXPECT_GE(pauses[i], pauses[i - 1]) << i;
        EXPECT_LE(pauses[i], 250u) << i;  // a hold that ends costs at most that much more
    }
    EXPECT_EQ(std::accumulate(pauses.begin(), pauses.end(), 0u), kHoldWaitMilliseconds);
}

// ---- the host layer's failures and holds ----

class HostHolds : public HostFixture {
protected:
    HostHolds() {
        writeFile(kDtd, "old");
        writeFile(kNew, "new");
    }
    host::HostFileSystem& files = host.files;
    const std::wstring kDtd = L"C:\\Trillian\\stixe\\trillian.dtd";
    const std::wstring kNew = L"C:\\Trillian\\stixe\\SWt1.tmp";
};

TEST_F(HostHolds, AnOperationFailsTheTimesAskedThenSucceeds) {
    const std::uint32_t before = files.lastError();
    files.failNext(host::FileOperation::ReplaceFile, 3, kErrorSharingViolation, L"TRILLIAN.DTD");
    EXPECT_TRUE(files.replaceFile(kNew, kDtd));
    EXPECT_EQ(readFile(kDtd), "new");
    EXPECT_EQ(files.pausedMilliseconds, 0u + 10 + 20);
    EXPECT_EQ(files.clockMilliseconds, 30u);
    EXPECT_EQ(files.lastError(), before);  // the success leaves it
    // Used up: the next replace goes through at once.
    writeFile(kNew, "newer");
    EXPECT_TRUE(files.replaceFile(kNew, kDtd));
    EXPECT_EQ(files.pausedMilliseconds, 30u);
}

TEST_F(HostHolds, AFailureMatchesItsOperationAndTheEndOfAPath) {
    files.failNext(host::FileOperation::ReplaceFile, host::HostFileSystem::kEveryTime, kErrorDiskFull, L".bak");
    files.failNext(host::FileOperation::DeleteFile, 1, kErrorWriteProtect);
    EXPECT_TRUE(files.replaceFile(kNew, kDtd));  // another path
    writeFile(kNew, "new");
    EXPECT_FALSE(files.replaceFile(kNew, kDtd + L".bak"));
    EXPECT_EQ(files.lastError(), kErrorDiskFull);
    EXPECT_FALSE(files.replaceFile(kNew, kDtd + L".bak"));  // for good
    EXPECT_EQ(files.pausedMilliseconds, 0u);                // no hold: no wait
    EXPECT_FALSE(files.deleteFile(kNew));
    EXPECT_EQ(files.lastError(), kErrorWriteProtect);
    EXPECT_TRUE(files.deleteFile(kNew));
    files.releaseHolds();
    writeFile(kNew, "new");
    EXPECT_TRUE(files.replaceFile(kNew, kDtd + L".bak"));
}

TEST_F(HostHolds, CreatingIsNotWaitedForOnAccessDenied) {
    files.failNext(host::FileOperation::CreateTemporaryFile, 1, kErrorAccessDenied);
    EXPECT_FALSE(files.createTemporaryFile(L"C:\\Trillian\\stixe", L"SWt"));
    EXPECT_EQ(files.lastError(), kErrorAccessDenied);
    EXPECT_EQ(files.pausedMilliseconds, 0u);
    files.failNext(host::FileOperation::CreateDirectory, 2, kErrorSharingViolation);
    EXPECT_EQ(files.createDirectory(L"C:\\Trillian\\new"), kErrorSuccess);
    EXPECT_EQ(files.pausedMilliseconds, 10u);
}

TEST_F(HostHolds, AHeldFileIsReplacedOnceTheHoldEnds) {
    files.holdFile(kDtd, 300);
    EXPECT_EQ(readFile(kDtd), "old");  // others may read it
    std::vector<std::uint32_t> pauses;
    files.onPause = [&](std::uint32_t milliseconds) { pauses.push_back(milliseconds); };
    EXPECT_TRUE(files.replaceFile(kNew, kDtd));
    EXPECT_EQ(readFile(kDtd), "new");
    EXPECT_EQ(pauses, (std::vector<std::uint32_t>{0, 10, 20, 40, 80, 160}));
}

TEST_F(HostHolds, AHeldFileRefusesUntilItsRefusalsAreUsed) {
    files.holdFile(kDtd, 60000, 2);
    EXPECT_TRUE(files.deleteFile(kDtd));
    EXPECT_EQ(files.pausedMilliseconds, 10u);
    files.holdFile(kNew, 60000);
    EXPECT_FALSE(files.moveFileNoReplace(kNew, kDtd));
    EXPECT_EQ(files.lastError(), kErrorSharingViolation);
    EXPECT_EQ(files.pausedMilliseconds, 10u + kHoldWaitMilliseconds);
    EXPECT_EQ(readFile(kNew), "new");
}

TEST_F(HostHolds, ErrnoBecomesTheSystemsCode) {
    makeFolder(L"C:\\Trillian\\full");
    writeFile(L"C:\\Trillian\\full\\a", "a");
    EXPECT_FALSE(files.removeFolder(L"C:\\Trillian\\full"));
    EXPECT_EQ(files.lastError(), kErrorDirectoryNotEmpty);
    EXPECT_FALSE(files.replaceFile(L"C:\\Trillian\\none\\x", kDtd));
    EXPECT_EQ(files.lastError(), kErrorPathNotFound);
    EXPECT_FALSE(files.replaceFile(L"C:\\Trillian\\x", kDtd));
    EXPECT_EQ(files.lastError(), kErrorFileNotFound);
    EXPECT_FALSE(files.readFile(L"D:\\unmapped"));
    EXPECT_EQ(files.lastError(), kErrorPathNotFound);
}

}  // namespace
}  // namespace swaplin::testing
