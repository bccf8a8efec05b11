/*
 * Keeps one shared version object per requested song in step with the watched art rows. Each
 * delivery replaces the current refs and is passed to the versions handed out so far, while a
 * version requested later starts from those same refs. Separately, a task resolves the art folder
 * and then wakes the versions that have art. Disposal cuts off both paths.
 */
#include "data/art/song_art_service.h"

#include "common/async/fire_and_forget.h"

namespace {
// The store's directory() touches nothing of the store once started, so the service may go first.
Task<> warmDirectory(Task<QString> resolving, LifeToken alive, std::function<void()> onResolved)
{
    co_await std::move(resolving);
    if (alive)
        onResolved();
}
} // namespace

SongArtService::SongArtService(SongArtRepository &repository, DirectoryProvider directory)
    : m_store(repository, std::move(directory)), m_watched(repository.watchAll())
{
    m_subscription = m_watched->subscribe([this](const SongArtRefs &refs) { apply(refs); });
    // Views built before the folder was known got no file; tell those with art to look again.
    fireAndForget(warmDirectory(m_store.directory(), m_life.token(),
                                [this] {
                                    // The stamps have not changed, and set() would stay silent on
                                    // an equal value, so the listeners are called directly.
                                    for (const auto &version : std::as_const(m_versions)) {
                                        if (version->value())
                                            version->notifyListeners();
                                    }
                                }),
                  QStringLiteral("song art directory"));
}

SongArtService::~SongArtService()
{
    dispose();
}

std::shared_ptr<SongArtVersion> SongArtService::versionFor(const QString &songId)
{
    auto found = m_versions.constFind(songId);
    if (found != m_versions.constEnd())
        return *found;
    // A song without art gets a version too, holding nothing, so its views hear of a later attach.
    auto version = std::make_shared<SongArtVersion>(valueIn(m_currentRefs, songId));
    m_versions.insert(songId, version);
    return version;
}

void SongArtService::dispose()
{
    // A folder resolution that finishes after this finds its token ended and leaves the versions
    // alone.
    m_life.end();
    m_subscription.release();
    for (const auto &version : std::as_const(m_versions))
        version->dispose();
}

void SongArtService::apply(const SongArtRefs &refs)
{
    m_currentRefs = refs;
    // A song missing from the new refs is set to nothing, which is how removed art reaches its
    // views.
    for (auto it = m_versions.constBegin(); it != m_versions.constEnd(); ++it)
        it.value()->set(valueIn(m_currentRefs, it.key()));
}

SongArtVersion::Value SongArtService::valueIn(const SongArtRefs &refs, const QString &songId)
{
    const auto found = refs.find(songId);
    if (found == refs.end())
        return std::nullopt;
    return SongArtStamp{found->second.byteSize(), found->second.updatedAt()};
}
