#pragma once

#include <QWidget>

class QLineEdit;

// The network-address dialog's form: one address field with the keyboard focus, and
// OK and Cancel relayed as the signals ok() and cancel().
class VyxMediaSelector : public QWidget
{
    Q_OBJECT

public:
    explicit VyxMediaSelector(QWidget *parent = nullptr);

    // The address as typed, blanks included (the caller trims it).
    QString url() const;

signals:
    void ok();
    void cancel();

private:
    void buildForm();

    QLineEdit *m_address = nullptr;
};
