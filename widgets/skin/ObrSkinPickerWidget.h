#pragma once

#include <QColor>
#include <QWidget>

class QColorLuminancePicker;
class QColorPickerWidget;

// The background colour page of the skin changer: a hue and saturation field and
// a value strip. Every colour the user picks becomes the theme's background colour
// at once; a colour arriving through PixColor only moves the field and the strip.
class ObrSkinPickerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ObrSkinPickerWidget(QWidget *parent = nullptr);
    ~ObrSkinPickerWidget() override;

    QColorPickerWidget *field() const { return m_field; }
    QColorLuminancePicker *strip() const { return m_strip; }

signals:
    void PixColor(QColor c);

private slots:
    void onCurrentColorChanged(QColor c);

private:
    void buildForm();
    void showStoredColour();

    QColorPickerWidget *m_field;
    QColorLuminancePicker *m_strip;
};
