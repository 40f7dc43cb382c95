#pragma once

#include "ThemedWidgetBase.h"

#include <QDialog>

class NcFramelessHelper;
class QVBoxLayout;
class TitleWidget;

// The chrome both dialog bases share: a frameless dialog with the kit's title bar
// (close button only) above its content, moved and resized by the mover, painted
// and registered for theme reloads by the themed base. The two bases differ only
// in how they keep their frame heights.
class FramelessDialogBase : public QDialog, public ThemedWidgetBase
{
    Q_OBJECT

public:
    void setTitle(const QString &text);
    void setMovable(bool movable);
    void setResizable(bool resizable);
    // Puts the widget under the title bar; the dialog becomes its parent.
    void setContent(QWidget *content);
    // Fixes the dialog's size at the designed one, grown where the title bar and
    // the content need more (fonts and styles larger than the design's), so that
    // no line of the content is cut or squeezed.
    void setFixedSizeAtLeast(const QSize &designed);

    TitleWidget *titleBar() const { return m_titleBar; }

    // A modal dialog being hidden leaves the window manager first, so that Qt's
    // look under the pointer as it hides the dialog meets no frame in removal.
    void setVisible(bool visible) override;

public slots:
    void onClose();

protected:
    // Builds the chrome; the derived base then sets its frame heights.
    explicit FramelessDialogBase(QWidget *parent);
    ~FramelessDialogBase() override;

    void setFrameHeights(int top, int side, int bottom);

private:
    TitleWidget *m_titleBar;
    QVBoxLayout *m_layout;
    NcFramelessHelper *m_mover;  // no parent; freed once the dialog is gone
};
