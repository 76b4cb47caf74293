/*
 * Drives the sign-in panel through the private desktop by clicks at fixed window coordinates and
 * typed keys.
 */
#include "support/agent/SignInPanel.h"

#include "support/agent/AgentWait.h"

namespace orvex::testing {

namespace {

// Where the sign-in panel's first field and its button are, inside the main window.
constexpr int kFieldX = 230;
constexpr int kCompanyY = 224;
constexpr int kButtonX = 352;
constexpr int kButtonY = 394;

bool typeIntoThePanel(x11::PrivateDesktop& desktop, const QByteArray& window, const QStringList& texts) {
    // The first click focuses the company field; each later field is reached with Tab.
    if (!desktop.activate(window) || !desktop.click(window, kFieldX, kCompanyY))
        return false;
    // ctrl+a selects a field's content so that typing replaces it; any failed desktop step
    // abandons the try.
    for (const QString& text : texts)
        if (!desktop.key("ctrl+a") || !desktop.type(text) || !desktop.key("Tab"))
            return false;
    return desktop.click(window, kButtonX, kButtonY);
}

} // namespace

bool signInOnThePanel(x11::PrivateDesktop& desktop, const QByteArray& window, const QString& company,
                      const QString& login, const QString& key, const std::function<bool()>& signedIn) {
    // Makes no further tries once signedIn holds; a failed typing step returns false at once, with
    // no retry.
    for (int attempt = 0; attempt < 3 && !signedIn(); ++attempt) {
        if (!typeIntoThePanel(desktop, window, {company, login, key}))
            return false;
        waitFor(signedIn, Seconds(10));
    }
    return signedIn();
}

} // namespace orvex::testing
