#pragma once

#include <QObject>

namespace AppUtils::Qml {

// Holder of the sign-in state enumeration that QML reads as AuthState.
namespace AuthStateNamespace {
Q_NAMESPACE

enum class AuthState {
    LoggedInState = 0,
    LoggedOutState = 1,
    LoadState = 2,
};
Q_ENUM_NS(AuthState)

} // namespace AuthStateNamespace

} // namespace AppUtils::Qml
