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

// One cell as the engine handed it over.
struct TCell {
    enum class TKind : std::uint8_t { Null, Integer, Text };

    std::int64_t Value;  // Integer: the value; Text: where its bytes start
    std::uint32_t Size;  // Text: its bytes
    TKind Kind;
};

// Rows copied out of a statement, their cells one after another.
struct TRowBatch {
    std::vector<TCell> Cells;
    std::string Bytes;
    std::size_t Rows = 0;

    void AddNull() { Cells.push_back({0, 0, TCell::TKind::Null}); }
    void AddInteger(std::int64_t value) { Cells.push_back({value, 0, TCell::TKind::Integer}); }
    void AddText(std::string_view text)
    {
        Cells.push_back({static_cast<std::int64_t>(Bytes.size()), static_cast<std::uint32_t>(text.size()), TCell::TKind::Text});
        Bytes.append(text);
    }
    std::string_view Text(const TCell& cell) const
    {
        return {Bytes.data() + cell.Value, cell.Size};
    }
    void Clear()
    {
        Cells.clear();
        Bytes.clear();
        Rows = 0;
    }
};

// Hands the batches that one thread fills to a storing routine on a second
// thread, in order, so that stepping and storing overlap. The second thread
// starts with the second batch: a result of one batch is stored in place.
// The storing routine's first exception stops it and comes back from Finish.
class TRowPipe {
public:
    static constexpr std::size_t BatchRows = 4096;

    explicit TRowPipe(std::function<void(const TRowBatch&)> store);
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
    void StoreAll();
    void Stop();

    std::function<void(const TRowBatch&)> FStore;
    TRowBatch FFilling;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TRowBatch> FWaiting;
    std::vector<TRowBatch> FSpare;
    bool FNoMore = false;
    std::exception_ptr FFailure;
    std::thread FStorer;
};
