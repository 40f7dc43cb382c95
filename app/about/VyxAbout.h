#pragma once

#include <QWidget>

#include <memory>

class VyxAboutForm;

// The About box's body: logo, product name, version, vendor and the support link
// (opened in the system browser), with OK.
class VyxAbout : public QWidget
{
    Q_OBJECT

public:
    explicit VyxAbout(QWidget *parent);
    ~VyxAbout() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void okClicked();

private:
    std::unique_ptr<VyxAboutForm> m_form;
};
