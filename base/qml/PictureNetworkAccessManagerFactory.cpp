/*
 * Makes a new network manager for each call of create, all with the same cache and time limit. The
 * shorter constructors delegate to the last one, filling in the process's cache and
 * PictureReply::timeLimit. create only reads these two members, which nothing here changes after
 * construction, so it takes no lock.
 */
#include "base/qml/PictureNetworkAccessManagerFactory.h"

#include "base/qml/PictureCache.h"
#include "base/qml/PictureNetworkAccessManager.h"
#include "base/qml/PictureReply.h"

namespace Base::Qml {

PictureNetworkAccessManagerFactory::PictureNetworkAccessManagerFactory()
    : PictureNetworkAccessManagerFactory(PictureCache::shared())
{
}

PictureNetworkAccessManagerFactory::PictureNetworkAccessManagerFactory(PictureCache& cache)
    : PictureNetworkAccessManagerFactory(cache, PictureReply::timeLimit)
{
}

PictureNetworkAccessManagerFactory::PictureNetworkAccessManagerFactory(
    PictureCache& cache, std::chrono::milliseconds timeLimit)
    : cache_(cache)
    , timeLimit_(timeLimit)
{
}

PictureNetworkAccessManagerFactory::~PictureNetworkAccessManagerFactory() = default;

QNetworkAccessManager* PictureNetworkAccessManagerFactory::create(QObject* parent)
{
    return new PictureNetworkAccessManager(cache_, timeLimit_, parent);
}

PictureNetworkAccessManagerFactory* PictureNetworkAccessManagerFactory::shared()
{
    // The constructor calls PictureCache::shared(), so the cache is complete before the factory is
    // and is destroyed after it.
    static PictureNetworkAccessManagerFactory factory;
    return &factory;
}

} // namespace Base::Qml
