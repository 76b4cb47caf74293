// wayland_test_window: a small Qt window on the Wayland platform for the desktop tests.
// Arguments: the app id, then one or more titles. The window shows the first title; each SIGUSR1 moves it
// to the next one, after the last back to the first. It prints "shown" once the window is exposed.
#include <QGuiApplication>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: wayland_test_window APP_ID TITLE [TITLE ...]\n");
        return 2;
    }
    // SIGUSR1 is read from a descriptor, in the event loop.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);

    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    QGuiApplication application(argc, argv);
    QStringList titles;
    for (int i = 2; i < argc; ++i)
        titles << QString::fromUtf8(argv[i]);

    QRasterWindow window;
    window.resize(320, 200);
    window.setTitle(titles.first());
    window.show();
    qsizetype shown = 0;
    QSocketNotifier notifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &window, [&] {
        signalfd_siginfo info{};
        while (read(signalFd, &info, sizeof info) == sizeof info) {
            shown = (shown + 1) % titles.size();
            window.setTitle(titles.at(shown));
        }
    });
    std::printf("shown\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
