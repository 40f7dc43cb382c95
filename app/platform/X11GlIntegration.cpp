/*
 * Sets QT_XCB_GL_INTEGRATION to "none" unless the environment already gives it a non-empty value.
 */
#include "X11GlIntegration.h"

#include <QByteArray>
#include <QtGlobal>

void X11GlIntegration::leaveUnloaded()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
}
