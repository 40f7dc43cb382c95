#pragma once

#include "MCustomDialog.h"

class VyxSelectRoom;

// The kit's frameless dialog around the room chooser. Accepted when the chosen
// room is free; publishUrl then names where to publish.
class VyxSelectRoomDialog : public MCustomDialog
{
    Q_OBJECT

public:
    explicit VyxSelectRoomDialog(QWidget *parent = nullptr);

    QString publishUrl() const;

private:
    VyxSelectRoom *m_content;
};
