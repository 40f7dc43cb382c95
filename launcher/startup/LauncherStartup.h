#pragma once

// Start-up steps of the launcher that do not need its window.

// Font and style sheet of every widget.
void applyLauncherLook();

// Qt's own Simplified Chinese texts, compiled in; false when they do not load.
bool installQtTranslation();

// The web engine's global settings the portal relies on.
void applyWebSettings();
