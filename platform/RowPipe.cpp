/*
 * Moves filled batches from the caller's thread to a storing thread through the bounded queue
 * FWaiting, and brings emptied ones back through FSpare for refilling. FLock guards both lists,
 * FNoMore and FFailure while the two threads run, and FChanged signals a change in either
 * direction. Finish or the destructor ends the run through Stop, which joins the storer.
 */
#include "RowPipe.h"

#include <system_error>

std::thread TRowPipe::NewThread(std::function<void()> run)
{
    return std::thread(std::move(run));
}

TRowPipe::TRowPipe(std::function<void(const TRowBatch&)> store, TStartThread start)
    : FStore(std::move(store)), FStart(std::move(start))
{
}

TRowPipe::~TRowPipe()
{
    Stop();
}

bool TRowPipe::Hand()
{
    if (!FStorer.joinable() && !FInPlace)
        StartStorer();
    if (FInPlace)
        return !FFailure && StoreInPlace();
    std::unique_lock lock(FLock);
    // With four batches queued the caller sleeps here, which bounds memory when storing is slower
    // than filling. A failure must wake it too, since the storer has then ended and frees no more
    // places.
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
    return true;
}

void TRowPipe::StartStorer()
{
    try {
        FStorer = FStart([this] { StoreAll(); });
    } catch (const std::system_error&) {
        FInPlace = true;
    }
}

// Stores the batch being filled on the caller's thread; false when the
// storing routine fails.
bool TRowPipe::StoreInPlace()
{
    try {
        FStore(FFilling);
    } catch (...) {
        FFailure = std::current_exception();
        return false;
    }
    FFilling.Clear();
    return true;
}

void TRowPipe::StoreAll()
{
    std::unique_lock lock(FLock);
    for (;;) {
        // Waiting batches go before FNoMore: the storer leaves only with an empty queue, so the
        // last batch pushed by Finish is still stored.
        FChanged.wait(lock, [this] { return !FWaiting.empty() || FNoMore; });
        if (FWaiting.empty())
            return;
        TRowBatch batch = std::move(FWaiting.front());
        FWaiting.pop_front();
        // Storing runs unlocked, so the caller can queue further batches meanwhile.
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
    if (FStorer.joinable()) {
        {
            const std::lock_guard lock(FLock);
            if (!FFailure)
                FWaiting.push_back(std::move(FFilling));
        }
        Stop();
    } else if (!FFailure) {
        StoreInPlace();
    }
    // Read without the lock: the storer is joined by now or never ran.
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
