#include "platform/gnome/GnomeShellDesktop.h"

#include "platform/gnome/FocusedWindowClient.h"
#include "platform/gnome/MutterIdleWatch.h"
#include "platform/linux/ProcessExecutable.h"
#include "platform/qt/PresencePulse.h"

namespace orvex::platform::gnome {

GnomeShellDesktop::GnomeShellDesktop(QDBusConnection bus) : GnomeShellDesktop(std::move(bus), Options{}) {}

GnomeShellDesktop::GnomeShellDesktop(QDBusConnection bus, Options options)
    : bus_(std::move(bus)), options_(options),
      client_(std::make_unique<FocusedWindowClient>(
          bus_, [this](const FocusedWindow& window) { reported(window); },
          [this](bool answering) { this->answering(answering); })) {}

GnomeShellDesktop::~GnomeShellDesktop() = default;

bool GnomeShellDesktop::extensionAnswers() {
    return client_->askNow(options_.answerTimeout);
}

void GnomeShellDesktop::onExtensionChange(std::function<void(bool answering)> onChange) {
    onExtensionChange_ = std::move(onChange);
}

void GnomeShellDesktop::answering(bool answering) {
    if (answering == extensionAnswering_)
        return;
    extensionAnswering_ = answering;
    if (onExtensionChange_)
        onExtensionChange_(answering);
}

ForegroundFacts GnomeShellDesktop::foreground() {
    factsRead_ = true;
    return facts_;
}

bool GnomeShellDesktop::foregroundUnchanged() {
    return factsRead_;
}

void GnomeShellDesktop::onForegroundChange(std::function<void()> onChange) {
    onForegroundChange_ = std::move(onChange);
}

bool GnomeShellDesktop::cursorPos(Point&) {
    return false;
}

bool GnomeShellDesktop::installKeyDownHook(std::function<void()> onKeyDown) {
    if (presence_ || !onKeyDown)
        return false;
    auto presence = std::make_unique<qt::PresencePulse>(std::move(onKeyDown));
    idleWatch_ = MutterIdleWatch::start(bus_, options_.idleThreshold, [pulse = presence.get()](bool idle) {
        if (idle)
            pulse->userIdle();
        else
            pulse->userActive();
    });
    if (!idleWatch_)
        return false;
    presence_ = std::move(presence);
    // Until Mutter first reports the user idle (after one threshold without input) the user is present.
    presence_->userActive();
    return true;
}

bool GnomeShellDesktop::isKeyDown(LiveKey) {
    return false;
}

void GnomeShellDesktop::reported(const FocusedWindow& window) {
    ForegroundFacts facts;
    if (window.hasWindow) {
        facts.hasWindow = true;
        facts.title = window.title;
        facts.executablePath = linux_session::executableOfProcess(window.pid);
        facts.appId = window.wmClass;
    }
    if (facts == facts_)
        return;
    facts_ = std::move(facts);
    factsRead_ = false;
    if (onForegroundChange_)
        onForegroundChange_();
}

} // namespace orvex::platform::gnome
