#pragma once

#include "VyxSourceAbstract.h"

#include <QImage>
#include <QObject>
#include <QString>

// A scene source showing a short text, drawn in bold blue and centred on a
// transparent 100 by 30 picture. The picture changes only on the GUI thread, when
// the text is set, before the source is handed to a scene.
class VyxTextSource : public QObject, public VyxSourceAbstract
{
    Q_OBJECT

public:
    explicit VyxTextSource(QObject *parent = nullptr);

    // Stores the text and redraws the picture at once.
    void setText(const QString &text);

    QString sourceName() const override;
    QImage latestImage() override;
    // Removal from a scene: the source is deleted later on the GUI thread. The
    // caller must not use the source afterwards.
    void stopCapture() override;

public slots:
    // Redraws the picture with the stored text, on a cleared (transparent) picture.
    void onTimeout();

private:
    QString m_text;
    QImage m_image;  // no lock: written only on the GUI thread before use in a scene
};
