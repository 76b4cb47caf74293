#pragma once

#include "support/x11/PrivateDesktop.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace orvex::testing {

// Signs in on the agent's sign-in panel as a user would: types the company code, login and personal key
// into its fields (replacing what they hold) and clicks its button. A try made while the splash panel was
// still up goes nowhere, so one that `signedIn` does not confirm within 10 s is made again, three times
// at most. Whether `signedIn` held in the end.
bool signInOnThePanel(x11::PrivateDesktop& desktop, const QByteArray& window, const QString& company,
                      const QString& login, const QString& key, const std::function<bool()>& signedIn);

} // namespace orvex::testing
