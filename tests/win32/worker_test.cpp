// The window's worker threads, under Wine: a thread asked to stop while it
// works or while it waits ends within the bound, having released what it
// made on itself; one that cannot stop in time is left to end on its own,
// touching nothing freed; and every answer is handed over once, in order,
// with a bare message.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "win32/worker.h"

namespace swaplin::window {
namespace {

constexpr UINT kAnswersMessage = WM_APP + 7;

// What the test's tasks tell of themselves.
struct Probe {
    std::atomic<DWORD> madeOn{0};
    std::atomic<DWORD> releasedOn{0};
    std::atomic<int> runs{0};
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);  // lets a stubborn request end
    ~Probe() { ::CloseHandle(release); }
};

using TestWorker = Worker<int, int>;

// Answers n with 10 n. A request of -1 works until asked to stop; -2 works
// until the probe's release, whatever it is asked.
class Echo final : public TestWorker::Task {
public:
    explicit Echo(std::shared_ptr<Probe> probe) : probe_(std::move(probe)) { probe_->madeOn = ::GetCurrentThreadId(); }
    ~Echo() override { probe_->releasedOn = ::GetCurrentThreadId(); }
    int run(int& request, const std::atomic<bool>& stop) override {
        ++probe_->runs;
        if (request == -1)
            while (!stop.load()) ::Sleep(5);
        if (request == -2) ::WaitForSingleObject(probe_->release, INFINITE);
        return request * 10;
    }

private:
    std::shared_ptr<Probe> probe_;
};

TestWorker::MakeTask echo(const std::shared_ptr<Probe>& probe) {
    return [probe] { return std::make_unique<Echo>(probe); };
}

// A message-only window the worker tells of its answers.
class Listener {
public:
    Listener() : window_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~Listener() { ::DestroyWindow(window_); }
    HWND window() const { return window_; }

    // Takes the answers said by message until `last` is among them or five
    // seconds pass; counts the messages.
    std::vector<int> answersUntil(TestWorker& worker, int last) {
        std::vector<int> answers;
        const ULONGLONG end = ::GetTickCount64() + 5000;
        while (::GetTickCount64() < end && (answers.empty() || answers.back() != last)) {
            MSG message;
            if (!::PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
                continue;
            }
            if (message.message != kAnswersMessage) continue;
            ++messages;
            for (int answer : worker.takeAnswers()) answers.push_back(answer);
        }
        return answers;
    }

    int messages = 0;

private:
    HWND window_;
};

bool waitFor(const std::atomic<int>& value, int wanted) {
    for (int i = 0; i < 500 && value.load() < wanted; ++i) ::Sleep(10);
    return value.load() >= wanted;
}

TEST(Worker, StoppedWhileItWorksOrWaitsItEndsHavingReleasedItsTaskOnItself) {
    for (const bool working : {true, false}) {
        SCOPED_TRACE(working ? "asked to stop while it works" : "asked to stop while it waits");
        auto probe = std::make_shared<Probe>();
        TestWorker worker;
        ASSERT_TRUE(worker.start(echo(probe)));
        ASSERT_TRUE(worker.waitUntilRunning(5000));
        EXPECT_NE(probe->madeOn.load(), 0u);
        EXPECT_NE(probe->madeOn.load(), ::GetCurrentThreadId());
        if (working) {
            worker.ask(-1);
            ASSERT_TRUE(waitFor(probe->runs, 1));
        }
        worker.stop();
        // stop() waits for the thread's end: by then the task was released, on its own thread.
        EXPECT_EQ(probe->releasedOn.load(), probe->madeOn.load());
        EXPECT_FALSE(worker.started());
    }
}

TEST(Worker, AThreadThatCannotStopInTimeIsLeftToEndOnItsOwn) {
    auto probe = std::make_shared<Probe>();
    {
        TestWorker worker;
        Listener listener;
        ASSERT_TRUE(worker.start(echo(probe)));
        worker.notifyTo(listener.window(), kAnswersMessage);
        worker.ask(-2);
        ASSERT_TRUE(waitFor(probe->runs, 1));
        const ULONGLONG before = ::GetTickCount64();
        worker.stop();
        EXPECT_LT(::GetTickCount64() - before, 5000u) << "the owner does not wait for a thread that does not end";
        EXPECT_EQ(probe->releasedOn.load(), 0u) << "still running its request";
    }  // the worker and its window are gone; the thread holds its share of the record
    ::SetEvent(probe->release);
    for (int i = 0; i < 500 && probe->releasedOn.load() == 0; ++i) ::Sleep(10);
    EXPECT_EQ(probe->releasedOn.load(), probe->madeOn.load()) << "it ends, releasing its task on itself";
}

TEST(Worker, EveryAnswerIsHandedOverOnceInOrder) {
    auto probe = std::make_shared<Probe>();
    TestWorker worker;
    Listener listener;
    ASSERT_TRUE(worker.start(echo(probe)));
    worker.notifyTo(listener.window(), kAnswersMessage);

    // Asked one at a time: each answered once.
    std::vector<int> oneByOne;
    for (int n = 1; n <= 20; ++n) {
        worker.ask(n);
        for (int answer : listener.answersUntil(worker, n * 10)) oneByOne.push_back(answer);
    }
    std::vector<int> expected;
    for (int n = 1; n <= 20; ++n) expected.push_back(n * 10);
    EXPECT_EQ(oneByOne, expected);

    // Asked faster than it answers: a request not yet taken gives way to the
    // next, but the last is always answered, and nothing twice.
    for (int n = 21; n <= 300; ++n) worker.ask(n);
    const std::vector<int> burst = listener.answersUntil(worker, 3000);
    ASSERT_FALSE(burst.empty());
    EXPECT_EQ(burst.back(), 3000);
    for (std::size_t i = 1; i < burst.size(); ++i) EXPECT_LT(burst[i - 1], burst[i]);
    EXPECT_LE(listener.messages, static_cast<int>(burst.size()) + 1) << "one message may say several answers";
    EXPECT_TRUE(worker.takeAnswers().empty());
    worker.stop();
}

TEST(Worker, AnswersGivenBeforeThereIsAWindowAreSaidOnceThereIsOne) {
    auto probe = std::make_shared<Probe>();
    TestWorker worker;
    ASSERT_TRUE(worker.start(echo(probe)));
    worker.ask(4);
    ASSERT_TRUE(waitFor(probe->runs, 1));
    ::Sleep(50);
    Listener listener;
    worker.notifyTo(listener.window(), kAnswersMessage);
    EXPECT_EQ(listener.answersUntil(worker, 40), std::vector<int>{40});
    EXPECT_EQ(listener.messages, 1);
    worker.stop();
}

}  // namespace
}  // namespace swaplin::window
