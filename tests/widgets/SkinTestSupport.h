#pragma once

// Shared pieces of the skin changer's tests: a stand-in for the main window (a
// themed top-level widget named as the real one, with a table view that takes the
// stylesheet's theme colour), a look into setting.ini as the file holds it, and a
// helper that answers the modal boxes the pages open.

#include "ThemedWidgetBase.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace SkinTestSupport {

// The main window as the skin changer sees it: found by its object name, themed,
// and showing the theme colour through a table view (as the real one shows it in
// its lists).
class MainWindowWidgetStandIn : public QWidget, public ThemedWidgetBase
{
public:
    MainWindowWidgetStandIn() : QWidget(nullptr), ThemedWidgetBase(this)
    {
        setObjectName("VyxMainWindow");
        setWindowFlags(Qt::FramelessWindowHint);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 40, 20, 20);
        table = new QTableView(this);
        table->setModel(new QStandardItemModel(3, 2, table));
        column->addWidget(table);
        resize(640, 400);
        topHeight = 40;
    }

    int paints = 0;
    QTableView *table = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        paintFrame(&painter);
    }
};

// The value setting.ini holds for a key of the theme group, whatever the case of
// the group and key names; invalid when the file lacks it.
inline QVariant storedThemeValue(const QString &key)
{
    QSettings file(MProgramDir::path() + "/setting.ini", QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    for (const QString &group : file.childGroups()) {
        if (group.compare("theme", Qt::CaseInsensitive) != 0)
            continue;
        file.beginGroup(group);
        for (const QString &name : file.childKeys()) {
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return file.value(name);
        }
        file.endGroup();
    }
    return QVariant();
}

inline void writeThemeValues(const QList<QPair<QString, QVariant>> &values)
{
    {
        QSettings file(MProgramDir::path() + "/setting.ini", QSettings::IniFormat);
        file.setIniCodec("UTF-8");
        for (const auto &value : values)
            file.setValue("theme/" + value.first, value.second);
    }
    MOption::instance()->reload();
}

// Empties theme/saved below the program folder (the recommended pictures stay).
inline void clearSavedFolder()
{
    QDir saved(MProgramDir::path() + "/theme/saved");
    saved.mkpath(".");
    for (const QString &name : saved.entryList(QDir::Files | QDir::Hidden | QDir::System))
        saved.remove(name);
}

// Writes a one-colour picture into theme/saved under the given name.
inline QString addSavedPicture(const QString &name, const QColor &colour, const QSize &size = QSize(32, 18))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = MProgramDir::path() + "/theme/saved/" + name;
    image.save(path, "PNG");
    return path;
}

// Runs action while a poll answers the first modal box that shows with the given
// button (or closes it when button is NoButton). Returns whether a box showed.
inline bool answerNextMessageBox(QMessageBox::StandardButton button, const std::function<void()> &action,
                                 QString *text = nullptr)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || shown || !modal->isVisible())
            return;
        auto *box = modal->findChild<QMessageBox *>();
        if (box == nullptr)
            box = qobject_cast<QMessageBox *>(modal);
        if (box == nullptr)
            return;
        shown = true;
        if (text != nullptr)
            *text = box->text();
        if (button == QMessageBox::NoButton)
            modal->close();
        else
            box->button(button)->click();
    });
    poll.start();
    action();
    return shown;
}

}  // namespace SkinTestSupport
