// The launcher: shows the service's portal and starts the capturer for a room.

#include "CrashHandler.h"
#include "LauncherStartup.h"
#include "Tamsel.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>

int main(int argc, char *argv[])
{
    installCrashHandler();
    // A peer that closes a connection or a pipe must not end the launcher.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication app(argc, argv);
    applyLauncherLook();
    if (!installQtTranslation()) {
        QMessageBox::critical(nullptr, QObject::tr("Error"), QObject::tr("Language file load failed!"), QMessageBox::Ok);
        return 1;
    }
    applyWebSettings();

    Tamsel window;
    window.show();
    return app.exec();
}
