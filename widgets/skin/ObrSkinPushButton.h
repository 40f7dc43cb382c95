#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

// One thumbnail of the background picture page: a recommended or saved
// background, an empty history place, or the add button. A press chooses it at
// once; a saved background shows a delete button while the mouse is over it.
class ObrSkinPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ObrSkinPushButton(QWidget *parent = nullptr);

    void setPicture(const QString &fileName, const QPixmap &picture, const QColor &colour, int thumbnailSize,
                    bool colourKnown);
    void setPictureItem(bool pictureItem) { m_pictureItem = pictureItem; }
    void setDeletable(bool deletable) { m_deletable = deletable; }
    void setIndex(int index) { m_index = index; }

    QString fileName() const { return m_fileName; }
    bool isPictureItem() const { return m_pictureItem; }
    bool isDeletable() const { return m_deletable; }
    int index() const { return m_index; }
    QPushButton *deleteButton() const { return m_deleteButton; }

signals:
    void currentPixmap(QString fileName, QPixmap pix, QColor averageColor);
    void clickResult();
    void closeNum(int num, QString fileName);
    void clickNum(int num);

private slots:
    void onClose();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_picture;
    QPixmap m_thumbnail;
    int m_side = 0;  // the thumbnail's side, 0 before the first picture
    QColor m_colour;
    bool m_hovered;
    bool m_pictureItem;
    bool m_colourKnown;
    bool m_deletable;
    int m_index;
    QString m_fileName;
    QPushButton *m_deleteButton;
};
