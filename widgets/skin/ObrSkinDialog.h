#pragma once

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QPixmap>

class QKSkinSimulationWidget;

// The own-background dialog: shown full screen, it paints the chosen picture
// fading into its average colour under a half-transparent preview of the main
// window. Saving stores the screen area from the preview's top-left corner as a
// new background in theme/saved.
class ObrSkinDialog : public QDialog
{
    Q_OBJECT

public:
    ObrSkinDialog(const QPixmap &mainWindowPicture, const QImage &background, QWidget *parent = nullptr);
    ~ObrSkinDialog() override;

    // New pictures for a dialog used again; the preview keeps its position.
    void setImages(const QPixmap &mainWindowPicture, const QImage &background);

    QKSkinSimulationWidget *preview() const { return m_preview; }
    QColor backgroundAverage() const { return QColor(m_averageRed, m_averageGreen, m_averageBlue, 255); }

    // The name a save made at the given time gets, relative to the program folder:
    // "/theme/saved/yyyyMMddHHmmss.png", moved on by one second until no file has it.
    static QString freeSaveName(const QDateTime &when);

signals:
    void sigSavePix(QString fileName, QPixmap pix, QColor averageColor);

private slots:
    void onSave();
    void onCancel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFades(QPainter &painter, const QColor &average) const;
    QPixmap renderFrom(const QPoint &topLeft);

    QKSkinSimulationWidget *m_preview;
    QImage m_background;
    int m_averageRed;
    int m_averageGreen;
    int m_averageBlue;
    const int m_fadeOverhang;
};
