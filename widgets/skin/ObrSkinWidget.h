#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>

class ObrSkinPushButton;
class QHBoxLayout;

// The background picture page of the skin changer: four recommended backgrounds,
// a history of saved backgrounds (newest first: eight in the second row, seven in
// the third before the add button) and the add button that starts the
// own-background flow.
class ObrSkinWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ObrSkinWidget(QWidget *parent = nullptr);
    ~ObrSkinWidget() override;

    // The history places, newest first, as the page shows them.
    const QList<ObrSkinPushButton *> &historyItems() const { return m_history; }
    // The history place of the current background, -1 for none.
    int currentIndex() const { return m_current; }

signals:
    void currentPixmap(QString fileName, QPixmap pix, QColor averageColor);
    void definePixmapResult();

public slots:
    // A background the own-background dialog saved: put first and made current.
    void onSavePix(QString fileName, QPixmap pix, QColor average);

private slots:
    void addItem(QString fileName, QPixmap pix, QColor average, bool isColor, bool isSkin);
    void getRgb();
    void onCloseNum(int num, QString fileName);
    void onClickNum(int num);

private:
    void buildForm();
    void addRecommended();
    void addAddButton();
    void addSavedHistory();
    void markStoredBackgroundCurrent();
    ObrSkinPushButton *newEmptyPlace();
    void removeFromRows(ObrSkinPushButton *item);
    void renumber();

    QHBoxLayout *m_defaultRow;
    QHBoxLayout *m_historyRow;        // the eight newest history places
    QHBoxLayout *m_historyBottomRow;  // the seven older places, then the add button
    QList<ObrSkinPushButton *> m_history;
    QPixmap m_defaultPicture;
    QColor m_defaultColour;
    QString m_defaultFileName;
    int m_current;
};
