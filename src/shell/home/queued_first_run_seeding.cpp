#include "shell/home/queued_first_run_seeding.h"

#include "common/async/serial_queue.h"

#include <memory>
#include <optional>

namespace {

// Runs the work on the queue and answers its value once the piece has ended.
template<typename T, typename Work>
Task<T> queued(SerialQueue &queue, Work work)
{
    auto value = std::make_shared<std::optional<T>>();
    Task<> piece = queue.run([work = std::move(work), value]() -> Task<> { value->emplace(co_await work()); });
    co_await piece;
    co_return std::move(**value);
}

} // namespace

Task<FirstRunBands> QueuedFirstRunSeeding::seedFirstRunBands(QString updatedBy)
{
    return queued<FirstRunBands>(m_queue, [this, updatedBy] { return m_seeding.seedFirstRunBands(updatedBy); });
}

Task<int> QueuedFirstRunSeeding::backfillFirstRunTourArt()
{
    return queued<int>(m_queue, [this] { return m_seeding.backfillFirstRunTourArt(); });
}
