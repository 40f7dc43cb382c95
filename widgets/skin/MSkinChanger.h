#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class KytTabBar;
class ObrSkinDialog;
class ObrSkinPickerWidget;
class ObrSkinWidget;
class QLabel;
class QSlider;
class QStackedWidget;

// The content of the skin changer window: the picture and colour pages under a
// tab bar, and the two transparency sliders. Every change is written to
// setting.ini at once and reaches every themed window and the stylesheet.
class MSkinChanger : public QWidget
{
    Q_OBJECT

public:
    explicit MSkinChanger(QWidget *parent = nullptr);
    ~MSkinChanger() override;

    // Fits the tab bar into the given height (the band left under the window's
    // title bar), whatever the height of the installed fonts.
    void fitTabBarHeight(int heightPx);

    ObrSkinWidget *picturePage() const { return m_picturePage; }
    ObrSkinPickerWidget *colourPage() const { return m_colourPage; }
    // The own-background dialog, made on the first picture the user picks.
    ObrSkinDialog *ownBackgroundDialog() const;

signals:
    void currentColor(QColor color);
    void currentPixmap(QString fileName, QPixmap pix, QColor averageColor);

private slots:
    void onDefinePixmap();
    void onAeroTransparentValueChanged(int v);
    void onWidgetTransparentValueChanged(int v);
    void onCurrentPixmap(QString fileName, QPixmap pix, QColor averageColor);

private:
    void buildForm();
    QSlider *addSliderRow(const char *rowName, const char *captionName, const QString &caption,
                          const char *sliderName, const char *valueName, const QString &initialValue,
                          QLabel **valueLabel);
    void openOwnBackgroundDialog(const QPixmap &mainWindowPicture, const QImage &background);

    KytTabBar *m_tabBar;
    QStackedWidget *m_stack;
    QSlider *m_aeroSlider;
    QSlider *m_widgetSlider;
    QLabel *m_aeroLabel;
    QLabel *m_widgetLabel;
    ObrSkinWidget *m_picturePage;
    ObrSkinPickerWidget *m_colourPage;
    // No parent: a full-screen window of its own, kept for the next pick.
    QPointer<ObrSkinDialog> m_ownBackgroundDialog;
};
