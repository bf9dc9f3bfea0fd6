#include "base/qml/PictureNetworkAccessManagerFactory.h"

#include "base/qml/PictureCache.h"
#include "base/qml/PictureNetworkAccessManager.h"

namespace Base::Qml {

PictureNetworkAccessManagerFactory::PictureNetworkAccessManagerFactory()
    : PictureNetworkAccessManagerFactory(PictureCache::shared())
{
}

PictureNetworkAccessManagerFactory::PictureNetworkAccessManagerFactory(PictureCache& cache)
    : cache_(cache)
{
}

PictureNetworkAccessManagerFactory::~PictureNetworkAccessManagerFactory() = default;

QNetworkAccessManager* PictureNetworkAccessManagerFactory::create(QObject* parent)
{
    return new PictureNetworkAccessManager(cache_, parent);
}

PictureNetworkAccessManagerFactory* PictureNetworkAccessManagerFactory::shared()
{
    static PictureNetworkAccessManagerFactory factory;
    return &factory;
}

} // namespace Base::Qml
