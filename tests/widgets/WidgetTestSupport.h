#pragma once

// Shared set-up of the kit's tests: the application object on the offscreen
// platform, a clean setting.ini, and events sent as the window system sends them.
// The delivered theme files are copied next to the test program, where the kit
// looks for them, with TestEnvironment::copyDelivered().

#include "MOption.h"
#include "MProgramDir.h"
#include "PrivateUserFolders.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QtTest>

namespace WidgetTestSupport {

// Empties setting.ini next to the test program and makes the store read it again.
inline void resetSettings()
{
    QFile file(MProgramDir::path() + "/setting.ini");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
    MOption::instance()->reload();
}

// Qt 5's QTest::mouseMove sends no move event; the mover needs real ones.
inline void sendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    const QPoint local = target->mapFromGlobal(global);
    QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void press(QWidget *w, const QPoint &global, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, global, button, button);
}

inline void dragTo(QWidget *w, const QPoint &global, Qt::MouseButtons buttons = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseMove, global, Qt::NoButton, buttons);
}

inline void release(QWidget *w, const QPoint &global, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, global, button, Qt::NoButton);
}

// Hover as the window system reports it: an enter event just inside the widget.
inline void sendEnter(QWidget *w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &enter);
}

inline void sendLeave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

}  // namespace WidgetTestSupport

// A test main that puts the application on the offscreen platform (unless the test
// asks for the real display) before the application object is made.
#define OSTRO_WIDGET_TEST_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                         \
    {                                                                       \
        qputenv("QT_QPA_PLATFORM", "offscreen");                            \
        QApplication app(argc, argv);                                       \
        TestClass test;                                                     \
        return QTest::qExec(&test, argc, argv);                             \
    }

// A test main for what must be seen as users see it: the test session's real X
// display when there is one (else offscreen), and Qt's own file dialog, which a
// test can fill in whatever desktop is installed. That dialog remembers its
// folders in the user's configuration (QtProject.conf): the test's is private.
#define OSTRO_WIDGET_DISPLAY_TEST_MAIN(TestClass)                           \
    int main(int argc, char **argv)                                         \
    {                                                                       \
        if (qEnvironmentVariableIsEmpty("DISPLAY"))                         \
            qputenv("QT_QPA_PLATFORM", "offscreen");                        \
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);        \
        PrivateUserFolders userFolders;                                     \
        QApplication app(argc, argv);                                       \
        TestClass test;                                                     \
        return QTest::qExec(&test, argc, argv);                             \
    }
