// A thread of the window's for work that takes time: reading the packs,
// decoding a preview. The window's thread alone touches the window, its
// lists and the run's state; the worker's thread gets requests, runs them
// with what it made for itself, and hands each answer back under a lock,
// with one bare message to the window that says answers are waiting (a
// message never carries a pointer that could be lost with it).
//
// The thread and its owner share one record, so that a thread still busy
// when the window ends (a file held by a scanner, a slow disk) touches
// nothing freed: the owner waits for it a moment and then lets the process
// end with it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win32/windows_api.h"

namespace swaplin::window {

// How long the owner waits for its thread to end, once asked to stop, before
// it lets the process end without it.
constexpr DWORD kWorkerStopMilliseconds = 500;
namespace detail {

// The part of the shared record that knows nothing of the requests.
class WorkerCore {
public:
    WorkerCore();
    virtual ~WorkerCore();
    WorkerCore(const WorkerCore&) = delete;
    WorkerCore& operator=(const WorkerCore&) = delete;

    bool ready() const { return wake_ && running_; }
    const std::atomic<bool>& stopAsked() const { return stop_; }

    // Each side, under the lock.
    void lock() { ::AcquireSRWLockExclusive(&lock_); }
    void unlock() { ::ReleaseSRWLockExclusive(&lock_); }

    // The owner's side.
    void wakeThread() { ::SetEvent(wake_); }
    void askToStop();
    // Says to `window` with `message` that answers are waiting, now if some
    // are and from then on; a null window says nothing more. Under the lock.
    void notifyTo(HWND window, UINT message, bool answersWaiting);
    // Answers were taken: the next one is said again. Under the lock.
    void answersTaken() { notified_ = false; }
    bool waitUntilRunning(DWORD milliseconds) const {
        return ::WaitForSingleObject(running_, milliseconds) == WAIT_OBJECT_0;
    }

    // The thread's side.
    void waitForWork() const { ::WaitForSingleObject(wake_, INFINITE); }
    void nowRunning() { ::SetEvent(running_); }
    // An answer was put where the owner takes it. Under the lock.
    void answerPut();
    // The thread's body: makes its task, serves requests until asked to
    // stop, and destroys its task, all on the thread.
    virtual void serve() = 0;

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    HANDLE wake_ = nullptr;     // auto-reset: a request or the stop
    HANDLE running_ = nullptr;  // manual-reset: the task is made
    std::atomic<bool> stop_{false};
    HWND window_ = nullptr;
    UINT message_ = 0;
    bool notified_ = false;  // a message is on its way and not yet answered
};

// Starts the thread that runs `core->serve()`, holding its own share of the
// record; the thread's handle, or null when no thread could be had.
HANDLE startThread(std::shared_ptr<WorkerCore> core);

}  // namespace detail

// One worker: a thread, the request it is to run next (a newer request
// replaces one it has not yet taken), and the answers it has handed back.
template <class Request, class Answer>
class Worker {
public:
    // What the thread does with each request. Made on the thread, so that
    // what it holds (an apartment, an imaging factory, a platform of its
    // own) is made, used and released there; `stop` says that the owner no
    // longer waits for the answer.
    class Task {
    public:
        virtual ~Task() = default;
        virtual Answer run(Request& request, const std::atomic<bool>& stop) = 0;
    };
    using MakeTask = std::function<std::unique_ptr<Task>()>;

    Worker() = default;
    ~Worker() { stop(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts the thread; false when no thread could be had.
    bool start(MakeTask makeTask) {
        if (shared_) return true;
        auto shared = std::make_shared<Shared>(std::move(makeTask));
        if (!shared->ready()) return false;
        thread_ = detail::startThread(shared);
        if (!thread_) return false;
        shared_ = std::move(shared);
        return true;
    }
    bool started() const { return shared_ != nullptr; }
    // Waits at most `milliseconds` until the thread has made its task; true
    // when it has. A thread runs only once no library is being loaded: a
    // caller about to load libraries of its own lets the thread in first.
    bool waitUntilRunning(DWORD milliseconds) const {
        return shared_ && shared_->waitUntilRunning(milliseconds);
    }

    // Answers are said to `window` with `message` (with no parameters):
    // at once if some wait already, as each comes in after that.
    void notifyTo(HWND window, UINT message) {
        if (!shared_) return;
        shared_->lock();
        shared_->notifyTo(window, message, !shared_->answers.empty());
        shared_->unlock();
    }

    // The next request for the thread, in place of one it has not yet taken.
    void ask(Request request) {
        if (!shared_) return;
        shared_->lock();
        shared_->pending = std::move(request);
        shared_->unlock();
        shared_->wakeThread();
    }

    // The answers handed back since the last call, the oldest first.
    std::vector<Answer> takeAnswers() {
        std::vector<Answer> answers;
        if (!shared_) return answers;
        shared_->lock();
        answers.swap(shared_->answers);
        shared_->answersTaken();
        shared_->unlock();
        return answers;
    }

    // Asks the thread to stop, says nothing more to the window, and waits
    // for the thread at most kWorkerStopMilliseconds. What the thread holds
    // it releases as it ends; if it is still busy then, it ends with the
    // process, touching only the record it shares.
    void stop() {
        if (!shared_) return;
        shared_->lock();
        shared_->notifyTo(nullptr, 0, false);
        shared_->pending.reset();
        shared_->unlock();
        shared_->askToStop();
        ::WaitForSingleObject(thread_, kWorkerStopMilliseconds);
        ::CloseHandle(thread_);
        thread_ = nullptr;
        shared_.reset();
    }

private:
    struct Shared final : detail::WorkerCore {
        explicit Shared(MakeTask makeTask) : makeTask(std::move(makeTask)) {}

        void serve() override {
            std::unique_ptr<Task> task = makeTask();
            nowRunning();
            while (!stopAsked().load()) {
                waitForWork();
                std::optional<Request> request;
                lock();
                request.swap(pending);
                unlock();
                if (!request || stopAsked().load()) continue;
                Answer answer = task->run(*request, stopAsked());
                if (stopAsked().load()) break;
                lock();
                answers.push_back(std::move(answer));
                answerPut();
                unlock();
            }
            task.reset();
        }

        const MakeTask makeTask;
        std::optional<Request> pending;  // under the lock
        std::vector<Answer> answers;     // under the lock
    };

    std::shared_ptr<Shared> shared_;
    HANDLE thread_ = nullptr;
};

}  // namespace swaplin::window
