/*
 * Turns each request made on this manager into a PictureReply, which does its transfers through
 * the inner manager transport_. The two must stay apart: a transfer started on this manager would
 * come back to createRequest and make another PictureReply, without end. Outgoing data is ignored,
 * as the reply fails anything but a GET.
 */
#include "base/qml/PictureNetworkAccessManager.h"

#include "base/qml/PictureCache.h"
#include "base/qml/PictureReply.h"

namespace Base::Qml {

PictureNetworkAccessManager::PictureNetworkAccessManager(
    PictureCache& cache, std::chrono::milliseconds timeLimit, QObject* parent)
    : QNetworkAccessManager(parent)
    , cache_(cache)
    , timeLimit_(timeLimit)
    , transport_(new QNetworkAccessManager(this))
{
    transport_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

PictureNetworkAccessManager::~PictureNetworkAccessManager() = default;

void PictureNetworkAccessManager::forget(const QUrl& url, const QByteArray& bytes)
{
    cache_.remove(url, bytes);
}

QNetworkReply* PictureNetworkAccessManager::createRequest(
    Operation operation, const QNetworkRequest& request, QIODevice* /*outgoingData*/)
{
    return new PictureReply(transport_, cache_, operation, request, timeLimit_, this);
}

} // namespace Base::Qml
