#include "RowPipe.h"

TRowPipe::TRowPipe(std::function<void(const TRowBatch&)> store) : FStore(std::move(store)) {}

TRowPipe::~TRowPipe()
{
    Stop();
}

bool TRowPipe::Hand()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FWaiting.size() < MaxWaiting || FFailure; });
    if (FFailure)
        return false;
    FWaiting.push_back(std::move(FFilling));
    if (FSpare.empty()) {
        FFilling = TRowBatch();
    } else {
        FFilling = std::move(FSpare.back());
        FSpare.pop_back();
    }
    FFilling.Clear();
    lock.unlock();
    FChanged.notify_all();
    if (!FStorer.joinable())
        FStorer = std::thread(&TRowPipe::StoreAll, this);
    return true;
}

void TRowPipe::StoreAll()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return !FWaiting.empty() || FNoMore; });
        if (FWaiting.empty())
            return;
        TRowBatch batch = std::move(FWaiting.front());
        FWaiting.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            FStore(batch);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        FSpare.push_back(std::move(batch));
        if (failure) {
            FFailure = failure;
            FWaiting.clear();
        }
        FChanged.notify_all();
        if (failure)
            return;
    }
}

void TRowPipe::Finish()
{
    if (!FStorer.joinable()) {
        FStore(FFilling);
        return;
    }
    {
        const std::lock_guard lock(FLock);
        if (!FFailure)
            FWaiting.push_back(std::move(FFilling));
    }
    Stop();
    if (FFailure)
        std::rethrow_exception(FFailure);
}

void TRowPipe::Stop()
{
    if (!FStorer.joinable())
        return;
    {
        const std::lock_guard lock(FLock);
        FNoMore = true;
    }
    FChanged.notify_all();
    FStorer.join();
}
