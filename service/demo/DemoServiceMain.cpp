// ostro-demo-service: the local demo web service for trying the capturer on a
// machine with no account anywhere. See service/demo/README.md.

#include "DemoProgramOptions.h"
#include "DemoWebService.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("ostro-demo-service"));

    DemoProgramOptions options;
    QString problem;
    if (!options.parse(application.arguments(), &problem)) {
        QTextStream(stderr) << problem << "\n";
        return 2;
    }
    DemoWebService service;
    if (!service.listen(options.httpPort)) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << options.httpPort << "\n";
        return 1;
    }
    if (!options.prepareService(&service, &problem)) {
        QTextStream(stderr) << problem << "\n";
        return 1;
    }
    QObject::connect(&service, &DemoWebService::requestReceived, [](const DemoHttpRequest &request) {
        // The path only: the query holds passwords and tokens.
        QTextStream(stdout) << request.method << ' ' << request.path
                            << (request.rawQuery.isEmpty() || request.signatureValid ? "" : " (bad signature)") << Qt::endl;
    });
    QTextStream(stdout) << "demo web service at " << service.webApiBaseUrl() << Qt::endl;
    return application.exec();
}
