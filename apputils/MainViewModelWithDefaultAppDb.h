#pragma once

#include "apputils/MainViewModel.h"

namespace AppUtils::Qml {

// The main view model whose database is "app.db" in the application's
// writable data folder.
class MainViewModelWithDefaultAppDb : public MainViewModel {
    Q_OBJECT

public:
    MainViewModelWithDefaultAppDb(QSharedPointer<SoftwareUpdate::Manager> updateManager,
        std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter, const QString& stage);
    ~MainViewModelWithDefaultAppDb() override;

    void createAppDb() override;
    void releaseAppDb() override;
    boost::shared_ptr<ApplicationDatabase> appDb() const override;

private:
    boost::shared_ptr<ApplicationDatabase> database_;
};

} // namespace AppUtils::Qml
