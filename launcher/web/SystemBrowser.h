#pragma once

#include <QUrl>

// Opens a web address (http or https, with a host) in the user's browser; any other address
// (file:, a custom scheme, a script) is refused. Returns whether it was handed on.
bool openInSystemBrowser(const QUrl &url);
