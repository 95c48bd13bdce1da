/*
 * Starts the worker's thread and posts its notices to the window. startThread passes a heap-held
 * share of the core to runWorker, which serves until told to stop; the share keeps the core alive
 * even after the owner drops its own.
 */
#include "win32/worker.h"

namespace swaplin::window::detail {
namespace {

DWORD WINAPI runWorker(LPVOID parameter) {
    // The thread's own share of the record, handed over once.
    std::unique_ptr<std::shared_ptr<WorkerCore>> handedOver(static_cast<std::shared_ptr<WorkerCore>*>(parameter));
    std::shared_ptr<WorkerCore> core = std::move(*handedOver);
    handedOver.reset();
    core->serve();
    return 0;
}

}  // namespace

WorkerCore::WorkerCore()
    : wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)), running_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WorkerCore::~WorkerCore() {
    if (wake_) ::CloseHandle(wake_);
    if (running_) ::CloseHandle(running_);
}

void WorkerCore::askToStop() {
    stop_.store(true);
    ::SetEvent(wake_);
}

void WorkerCore::notifyTo(HWND window, UINT message, bool answersWaiting) {
    window_ = window;
    message_ = message;
    // Cleared so that answers already waiting are said to the new window too.
    notified_ = false;
    if (answersWaiting) answerPut();
}

void WorkerCore::answerPut() {
    // One message says every answer put before the owner takes them.
    if (notified_ || !window_) return;
    // A failed post leaves this false, so the next answer tries again.
    notified_ = ::PostMessageW(window_, message_, 0, 0) != FALSE;
}

HANDLE startThread(std::shared_ptr<WorkerCore> core) {
    auto* handOver = new std::shared_ptr<WorkerCore>(std::move(core));
    HANDLE thread = ::CreateThread(nullptr, 0, runWorker, handOver, 0, nullptr);
    // No thread will take the share over, so it is freed here.
    if (!thread) delete handOver;
    return thread;
}

}  // namespace swaplin::window::detail
