#pragma once

#include <QPixmap>
#include <QPushButton>

// One scene thumbnail: a button that paints the scene's latest frame (a dark
// placeholder until there is one) and, when it is the checked one, a red outline.
// Checking one item unchecks every other live item.
class VyxPixmapItem : public QPushButton
{
    Q_OBJECT

public:
    explicit VyxPixmapItem(QWidget *parent = nullptr);
    ~VyxPixmapItem() override;

    void setPixmap(const QPixmap &picture);
    bool isItemChecked() const { return checked; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onPressed();

private:
    bool checked = false;
    QPixmap picture;
};
