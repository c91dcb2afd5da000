#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// What a copied cell holds.
enum class TCellKind : std::uint8_t { Null, Integer, Text };

// Rows copied out of a statement, their cells one after another: each
// cell's kind, and its value or the size of its text, whose bytes follow
// those of the text before it.
struct TRowBatch {
    std::vector<TCellKind> Kinds;
    std::vector<std::int64_t> Values;
    std::string Bytes;
    std::size_t Rows = 0;

    void AddNull() { Add(TCellKind::Null, 0); }
    void AddInteger(std::int64_t value) { Add(TCellKind::Integer, value); }
    void AddText(std::string_view text)
    {
        Add(TCellKind::Text, static_cast<std::int64_t>(text.size()));
        Bytes.append(text);
    }
    void Clear()
    {
        Kinds.clear();
        Values.clear();
        Bytes.clear();
        Rows = 0;
    }

private:
    void Add(TCellKind kind, std::int64_t value)
    {
        Kinds.push_back(kind);
        Values.push_back(value);
    }
};

// Reads a batch's cells in order.
class TCellReader {
public:
    explicit TCellReader(const TRowBatch& batch) : FBatch(batch) {}

    TCellKind Kind() const { return FBatch.Kinds[FCell]; }
    std::int64_t Value() const { return FBatch.Values[FCell]; }
    // Text cells only.
    std::string_view Text() const
    {
        return {FBatch.Bytes.data() + FTextAt, static_cast<std::size_t>(Value())};
    }
    void Next()
    {
        if (Kind() == TCellKind::Text)
            FTextAt += static_cast<std::size_t>(Value());
        ++FCell;
    }

private:
    const TRowBatch& FBatch;
    std::size_t FCell = 0;
    std::size_t FTextAt = 0;
};

// Hands the batches that one thread fills to a storing routine on a second
// thread, in order, so that stepping and storing overlap. The second thread
// starts with the second batch: a result of one batch is stored in place,
// and so is every batch when the second thread cannot start. The storing
// routine's first exception stops it and comes back from Finish.
class TRowPipe {
public:
    static constexpr std::size_t BatchRows = 4096;

    // Starts a thread that runs `run`; raises std::system_error when it cannot.
    using TStartThread = std::function<std::thread(std::function<void()> run)>;
    static std::thread NewThread(std::function<void()> run);

    explicit TRowPipe(std::function<void(const TRowBatch&)> store, TStartThread start = NewThread);
    ~TRowPipe();
    TRowPipe(const TRowPipe&) = delete;
    TRowPipe& operator=(const TRowPipe&) = delete;

    // The batch being filled.
    TRowBatch& Batch() { return FFilling; }
    // Hands the batch over once it holds BatchRows rows. False once the
    // storing routine has failed: nothing more is worth filling.
    bool EndRow()
    {
        return ++FFilling.Rows < BatchRows || Hand();
    }
    // Stores what is left and waits until every batch is stored; rethrows
    // the storing routine's exception.
    void Finish();

private:
    static constexpr std::size_t MaxWaiting = 4;

    bool Hand();
    void StartStorer();
    bool StoreInPlace();
    void StoreAll();
    void Stop();

    std::function<void(const TRowBatch&)> FStore;
    TStartThread FStart;
    bool FInPlace = false;  // the second thread could not start
    TRowBatch FFilling;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TRowBatch> FWaiting;
    std::vector<TRowBatch> FSpare;
    bool FNoMore = false;
    std::exception_ptr FFailure;
    std::thread FStorer;
};
