// The capturer's start-up: from the process start to the main window's event loop.
#include "AppStyleSheet.h"
#include "LaunchArguments.h"
#include "MOption.h"
#include "MProgramDir.h"
#include "QtOwnCatalogue.h"
#include "SingleInstanceGuard.h"
#include "StandardInputLine.h"
#include "TerminationSignals.h"
#include "VyxLog.h"
#include "VyxLoginDialog.h"
#include "VyxMainWindow.h"
#include "VyxProcessSetup.h"
#include "WebApi.h"
#include "X11GlIntegration.h"

#include <QApplication>
#include <QTranslator>

#include <unistd.h>


namespace {

// The log writes to standard output only; its folder next to the program is made
// anyway, for the later switch to a file.
void setUpLog()
{
    VyxLog *log = VyxLog::instance();
    log->setColor(false);
    log->setLogDir(MProgramDir::path() + QStringLiteral("/logs"));
    log->setLogToFile(false);
}

// The credentials of a launch by the launcher. The password is only held here until
// it is handed to the web-API client.
struct LaunchCredentials
{
    QString roomId;
    QString userId;
    QString password;

    bool complete() const { return !roomId.isEmpty() && !userId.isEmpty() && !password.isEmpty(); }
    void forget()
    {
        roomId.clear();
        userId.clear();
        password.fill(QChar(0));
        password.clear();
    }
};

void handOverToWebApi(LaunchCredentials &credentials)
{
    setApiUserId(credentials.userId);
    setApiPassword(credentials.password);
    credentials.password.fill(QChar(0));
    credentials.password.clear();
}

// A missing or unreadable catalogue leaves the program untranslated, silently. Qt's
// own catalogue for the same language translates Qt's buttons and dialogs.
void loadTranslation(QApplication &application, QTranslator &translator, QTranslator &qtTranslator)
{
    const QString fileName =
        MOption::instance()->getOption(QStringLiteral("qm"), QStringLiteral("language")).toString();
    if (fileName.isEmpty())
        return;
    if (loadQtOwnCatalogue(qtTranslator, fileName))
        application.installTranslator(&qtTranslator);
    if (translator.load(MProgramDir::path() + QStringLiteral("/locale/") + fileName))
        application.installTranslator(&translator);
}

// False when the user leaves the login dialog without logging in.
bool runLogin()
{
    VyxLoginDialog dialog;
    return dialog.exec() == QDialog::Accepted;
}

int runMainWindow(QApplication &application)
{
    VyxMainWindow window;
    window.show();
    return application.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    VyxProcessSetup::apply();
    X11GlIntegration::leaveUnloaded();
    QApplication application(argc, argv);
    setUpLog();

    const LaunchArguments arguments = LaunchArguments::scan(QApplication::arguments());
    if (arguments.valueMissing)
        return 0;
    LaunchCredentials credentials{arguments.roomId, arguments.userId, QString()};
    if (arguments.bothGiven())
        credentials.password = readStandardInputLine(STDIN_FILENO);

    // The key is formed before the credentials are judged: a launch whose password
    // line was empty is still guarded per room and user while it shows the login.
    SingleInstanceGuard guard(credentials.roomId, credentials.userId);
    if (!guard.acquire())
        return 0;

    const bool loggedInByLauncher = credentials.complete();
    if (loggedInByLauncher)
        handOverToWebApi(credentials);
    else
        credentials.forget();

    quitEventLoopOnTerminationSignals();
    QTranslator translator;
    QTranslator qtTranslator;
    loadTranslation(application, translator, qtTranslator);
    rebuildStyleSheet();

    if (!loggedInByLauncher && !runLogin())
        return 0;
    return runMainWindow(application);
}
