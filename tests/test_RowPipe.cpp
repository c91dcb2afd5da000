#include "RowPipe.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Stored {
    std::vector<std::int64_t> Numbers;
    std::string Texts;
    std::vector<std::thread::id> Threads;
};

// Starts threads as the pipe does, or, when `threads` is false, fails as a
// system out of threads does; counts the starts asked for.
TRowPipe::TStartThread CountedStart(bool threads, int& starts)
{
    return [threads, &starts](std::function<void()> run) {
        ++starts;
        if (!threads)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return TRowPipe::NewThread(std::move(run));
    };
}

// Fills `rows` rows of one integer and one text, row n holding n and the
// letter of n % 26; stops early when the pipe says so.
int Fill(TRowPipe& pipe, int rows)
{
    int filled = 0;
    while (filled < rows) {
        pipe.Batch().AddInteger(filled);
        pipe.Batch().AddText(std::string(1, static_cast<char>('a' + filled % 26)));
        ++filled;
        if (!pipe.EndRow())
            break;
    }
    return filled;
}

// A storing routine that keeps every row and the thread it ran on.
std::function<void(const TRowBatch&)> StoreInto(Stored& stored)
{
    return [&stored](const TRowBatch& rowBatch) {
        stored.Threads.push_back(std::this_thread::get_id());
        TCellReader cell(rowBatch);
        for (std::size_t row = 0; row < rowBatch.Rows; ++row) {
            ASSERT_EQ(cell.Kind(), TCellKind::Integer);
            stored.Numbers.push_back(cell.Value());
            cell.Next();
            ASSERT_EQ(cell.Kind(), TCellKind::Text);
            stored.Texts += cell.Text();
            cell.Next();
        }
    };
}

// With and without a second thread.
TEST(RowPipeTest, EveryRowIsStoredOnceInOrderWhateverTheBatches)
{
    const int batch = static_cast<int>(TRowPipe::BatchRows);
    for (const bool threads : {true, false}) {
        for (const int rows : {0, 1, batch - 1, batch, batch + 1, 10 * batch + 3}) {
            SCOPED_TRACE(::testing::Message() << rows << (threads ? " rows" : " rows, no thread"));
            Stored stored;
            int starts = 0;
            TRowPipe pipe(StoreInto(stored), CountedStart(threads, starts));
            ASSERT_EQ(Fill(pipe, rows), rows);
            pipe.Finish();
            ASSERT_EQ(stored.Numbers.size(), static_cast<std::size_t>(rows));
            for (int n = 0; n < rows; ++n) {
                ASSERT_EQ(stored.Numbers[static_cast<std::size_t>(n)], n);
                ASSERT_EQ(stored.Texts[static_cast<std::size_t>(n)], 'a' + n % 26);
            }
            // Less than a batch is stored in place, more beside the filling
            // once the second thread has started, and in place when it cannot.
            const bool inPlace = rows < batch || !threads;
            for (const std::thread::id thread : stored.Threads)
                EXPECT_EQ(thread == std::this_thread::get_id(), inPlace);
            EXPECT_EQ(starts, rows < batch ? 0 : 1);
        }
    }
}

TEST(RowPipeTest, TheStoringFailureStopsTheFillingAndComesBackFromFinish)
{
    const int batch = static_cast<int>(TRowPipe::BatchRows);
    for (const bool threads : {true, false}) {
        for (const int failing : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << "batch " << failing << (threads ? "" : ", no thread"));
            int batches = 0;
            int starts = 0;
            TRowPipe pipe(
                [&batches, failing](const TRowBatch&) {
                    if (++batches == failing)
                        throw std::runtime_error("full");
                },
                CountedStart(threads, starts));
            // The filling stops within the batches that may wait, not at the end.
            const int filled = Fill(pipe, 1000 * batch);
            EXPECT_LT(filled, 1000 * batch);
            EXPECT_THROW(
                try { pipe.Finish(); } catch (const std::runtime_error& error) {
                    EXPECT_STREQ(error.what(), "full");
                    throw;
                },
                std::runtime_error);
            EXPECT_EQ(batches, failing);
        }
    }
}

TEST(RowPipeTest, AFailureToStoreLessThanABatchIsRaisedInPlace)
{
    TRowPipe pipe([](const TRowBatch&) { throw std::runtime_error("bad"); });
    EXPECT_EQ(Fill(pipe, 10), 10);
    EXPECT_THROW(pipe.Finish(), std::runtime_error);
}

}  // namespace
