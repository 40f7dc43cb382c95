#pragma once

#include "DemoAccount.h"
#include "DemoRoom.h"

#include <QList>

class DemoWebService;

// The portal pages of the demo service, as the launcher shows them: the start
// page lists the demo account's rooms, and a chosen room where the account holds
// the primary microphone is reported to the launcher's script object every half
// second, so the launcher offers its publish button. About, Help, Update and More
// are short pages of their own.
namespace DemoPortal {

void addTo(DemoWebService *service, const DemoAccount &account, const QList<DemoRoom> &rooms);

// The start page alone, for a given build and edition type as the launcher sent them.
QByteArray startPage(const DemoAccount &account, const QList<DemoRoom> &rooms, const QString &build,
                     const QString &type);

}  // namespace DemoPortal
