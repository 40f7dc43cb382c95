#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class VyxImageProcess;

// Holds a scene's layout editor at the output's aspect ratio, centred across the
// holder's width and 4 pixels below its top, as large as fits whole below that.
class VyxImageProcessProxy : public QWidget
{
    Q_OBJECT

public:
    explicit VyxImageProcessProxy(QWidget *parent = nullptr);

    void setImageProcess(VyxImageProcess *editor);
    void fitImageProcess(int w, int h);

    // The editor size for a holder of w x h and the output size: the largest size
    // of the output's aspect ratio inside it; the whole holder when the output size
    // has a side of zero or less.
    static QSize fittedEditorSize(int w, int h, const QSize &outputSize);

public slots:
    void onSizeChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<VyxImageProcess> editor;
};
