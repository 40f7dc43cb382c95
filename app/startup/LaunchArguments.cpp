// What the capturer's command line says: the room and the user the launcher starts it for.
#include "LaunchArguments.h"

LaunchArguments LaunchArguments::scan(const QStringList &arguments)
{
    LaunchArguments result;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool isRoom = argument == QLatin1String("-r");
        const bool isUser = argument == QLatin1String("-u");
        if (!isRoom && !isUser)
            continue;
        if (i + 1 >= arguments.size()) {
            result.valueMissing = true;
            return result;
        }
        const QString &value = arguments.at(++i);
        if (isRoom) {
            result.roomId = value;
            result.roomGiven = true;
        } else {
            result.userId = value;
            result.userGiven = true;
        }
    }
    return result;
}
