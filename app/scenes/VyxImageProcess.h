#pragma once

#include "VyxSourceItem.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class VyxImageProcessThread;
class VyxSourceAbstract;

// The layout editor of one scene: a preview that paints each source's latest image
// into its rectangle and lets the user select, move, resize, nudge and delete
// sources with the mouse and the keyboard. After every change it hands the list,
// mapped to the output resolution, to the scene's composition thread. While
// publishing is paused it shows a frozen picture and ignores editing.
class VyxImageProcess : public QWidget
{
    Q_OBJECT

public:
    explicit VyxImageProcess(QWidget *parent = nullptr);
    ~VyxImageProcess() override;

    void setImageProcessThread(VyxImageProcessThread *thread);

    // Appends the source with the rectangle (x, y, w, h) in editor pixels; the first
    // item of the list becomes the selected one.
    void addSource(VyxSourceAbstract *source, int x, int y, int w, int h);
    // Stops the source and removes every item that holds it.
    void removeSource(VyxSourceAbstract *source);

    // The name shown on the source's item while it has no picture (a file name, an
    // address, a camera); "Source" when none was given.
    void setSourceLabel(VyxSourceAbstract *source, const QString &label);
    QString sourceLabel(VyxSourceAbstract *source) const;
    // Whether an item of the editor shows the source.
    bool holds(VyxSourceAbstract *source) const;

    // Hands the composition thread the items mapped to the output resolution.
    void updateMapping();

    // The rectangles in output pixels that the editor size and the output size give;
    // empty rectangles when either size has a side of zero or less.
    static QRect mapToOutput(const QRect &editorRect, const QSize &editorSize, const QSize &outputSize);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onIncBtnClicked();
    void onDecBtnClicked();
    void onUpBtnClicked();
    void onDownBtnClicked();
    void onLeftBtnClicked();
    void onRightBtnClicked();
    void onRefreshTimeout();
    void onSettingChanged();

private:
    void drawScene(QPainter &painter);
    void drawPlaceholder(QPainter &painter, const VyxSourceItem &item);
    // Moves the rectangle back until a part of it lies inside the preview.
    void keepVisible(QRect &rect) const;
    VyxSourceItem *itemAt(const QPoint &point) const;
    // Removes (and frees) every item holding source; true when there was one.
    bool removeItemsOf(VyxSourceAbstract *source);
    // Returns once the composition thread uses no list that held a removed source.
    void waitUntilCompositionLetGo();
    // Moves the selected rectangle's edges by the given amounts when it is valid.
    void nudge(int dLeft, int dTop, int dRight, int dBottom);

    // Heap items, so an item keeps its address while it is in the list and the
    // selection can point at one; removal clears the selection first.
    std::vector<std::unique_ptr<VyxSourceItem>> items;
    VyxSourceItem *selected = nullptr;
    std::map<VyxSourceAbstract *, QString> labels;
    bool moving = false;
    bool resizing = false;
    bool topLeft = false;
    bool bottomRight = false;
    QPoint lastPosition;
    std::unique_ptr<QImage> frozenPicture;
    QTimer refreshTimer;
    VyxImageProcessThread *processThread = nullptr;  // the scene's; not owned
};
